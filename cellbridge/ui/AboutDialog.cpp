/*
 * Fills the About box from the product's constants while it opens, and passes its one handled
 * button on to the help command that opens the web site. No data exchange is involved: the texts
 * go straight to the controls.
 */
#include "ui/AboutDialog.h"

#include "app/HelpCommands.h"
#include "app/Product.h"

CAboutDialog::CAboutDialog(CWnd* pParent) : CDialog(CAboutDialog::IDD, pParent) {}

BEGIN_MESSAGE_MAP(CAboutDialog, CDialog)
ON_BN_CLICKED(IDC_VISIT_WEBSITE, &CAboutDialog::OnVisitWebsite)
END_MESSAGE_MAP()

BOOL CAboutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CString text;
  text.Format(L"About %s", Product::kName);
  SetWindowText(text);
  text.Format(L"%s %s", Product::kCompany, Product::kName);
  SetDlgItemText(IDC_ABOUT_PRODUCT, text);
  text.Format(L"Version %s", Product::kVersion);
  SetDlgItemText(IDC_ABOUT_VERSION, text);
  text.Format(L"Running in %s", Product::HostName());
  SetDlgItemText(IDC_ABOUT_HOST, text);
  SetDlgItemText(IDC_ABOUT_WEBSITE, Product::kWebsite);
  return TRUE;
}

void CAboutDialog::OnVisitWebsite() { OpenWebsite(); }
