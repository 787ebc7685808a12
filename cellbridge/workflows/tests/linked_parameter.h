// A constraint parameter of the current space, linked to a cell when a link
// text is given: what the update tests start from.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "ArxUtils/ArxUtils.h"
#include "links/LinkStorage.h"
#include "params/ADNAssocSampleUtils.h"

namespace workflowtest {

inline AcDbObjectId linkedParameter(const wchar_t* name, const wchar_t* expression, const std::wstring& link = L"") {
  AcDbObjectId networkId, id;
  EXPECT_EQ(getCurrentSpaceNetwork(networkId), Acad::eOk);
  EXPECT_EQ(createVariable(networkId, name, expression, id), Acad::eOk);
  if (!link.empty()) {
    EXPECT_TRUE(appendXDataText(id, kParameterLinkApp, link.c_str()));
  }
  return id;
}

}  // namespace workflowtest
