// The About box as its command shows it: the module's template, the
// product's texts, and its button that opens the web site.
#include "app/Commands.h"
#include "app/HostInfo.h"
#include "app/Product.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

// The shell requests are taken and dropped before and after each test, so that a page opened
// elsewhere is not counted here. The host is determined in advance because the box names it.
struct AboutBox : ManagerTest {
  void SetUp() override {
    ManagerTest::SetUp();
    sim::win32::takeShellRequests();
    DetermineHostIdentity();
  }
  void TearDown() override {
    sim::win32::takeShellRequests();
    ManagerTest::TearDown();
  }
};

TEST_F(AboutBox, ShowsTheProductAndOpensTheWebSite) {
  // Both lines are queued before the command runs, since a modal box does not return until it is
  // closed.
  ui.pushDialogLine(L"click Visit Web Site");
  ui.pushDialogLine(L"click OK");
  CmdAbout();
  ASSERT_EQ(ui.dialogs().size(), 1u);
  const std::wstring shown = ui.dialogs()[0];
  // The title is the first line of the recorded dialog text, so everything before the first line
  // break is compared.
  EXPECT_EQ(shown.substr(0, shown.find(L'\n')), L"About Cellbridge");
  for (const std::wstring& part : {std::wstring(L"Norvale Cellbridge"), std::wstring(L"Version 2.79"),
                                   std::wstring(L"Running in Unknown CAD"), std::wstring(Product::kWebsite)})
    EXPECT_NE(shown.find(part), std::wstring::npos) << utf8(part) << " in\n" << utf8(shown);
  EXPECT_EQ(ui.pendingDialogLines(), 0u) << "both lines acted";

  const auto requests = sim::win32::takeShellRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].verb, L"open");
  EXPECT_EQ(requests[0].file, Product::kWebsite);
  EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle()) << "the resources are switched back";
  EXPECT_TRUE(sim::acad::commandLineText().empty()) << "nothing on the command line";
}

}  // namespace
