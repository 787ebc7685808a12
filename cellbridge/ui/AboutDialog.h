#pragma once
#include "StdAfx.h"

#include "resources/resource.h"

// The About box: the product's name and version, the host it runs in and
// the maker's web site, which its button opens.
class CAboutDialog : public CDialog {
 public:
  enum { IDD = IDD_ABOUT };

  explicit CAboutDialog(CWnd* pParent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void OnVisitWebsite();

  DECLARE_MESSAGE_MAP()
};
