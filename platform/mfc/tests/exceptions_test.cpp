/*
 * Checks the message texts of MFC exceptions thrown by pointer or built on the stack, and that
 * ReportError shows them in a message box, which a scripted driver answers.
 */
#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"
#include "sim/ui.h"
#include "support.h"

namespace {

TEST(Exceptions, ThrownByPointerWithTheirMessages) {
  const struct {
    void (*thrower)();
    const wchar_t* message;
  } cases[] = {
      {AfxThrowInvalidArgException, L"Encountered an improper argument."},
      {AfxThrowMemoryException, L"Out of memory."},
      {AfxThrowNotSupportedException, L"Attempted an unsupported operation."},
  };
  for (const auto& c : cases) {
    try {
      c.thrower();
      ADD_FAILURE() << "did not throw";
    } catch (CException* e) {
      wchar_t text[64];
      // Starts at 99 so that the 0 read back proves the help context was written.
      UINT help = 99;
      EXPECT_TRUE(e->GetErrorMessage(text, 64, &help));
      EXPECT_STREQ(text, c.message);
      EXPECT_EQ(help, 0u);
      e->Delete();
    }
  }
}

TEST(Exceptions, MessageTruncationAndStackExceptions) {
  CInvalidArgException onStack(FALSE);
  // Room for five characters and the terminator: the message is cut to "Encou" and the call still
  // succeeds.
  wchar_t text[6];
  EXPECT_TRUE(onStack.GetErrorMessage(text, 6));
  EXPECT_STREQ(text, L"Encou");
  onStack.Delete();  // not allocated: left alone

  CException plain(FALSE);
  // Dirties the buffer, so the empty string below shows that a failed call clears it.
  text[0] = L'x';
  EXPECT_FALSE(plain.GetErrorMessage(text, 6));
  EXPECT_STREQ(text, L"");
}

TEST(Exceptions, ReportErrorShowsTheMessage) {
  sim::ui::ScriptedDriver ui;
  sim::ui::setDriver(&ui);
  CNotSupportedException e(FALSE);
  EXPECT_EQ(e.ReportError(), IDOK);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, L"Attempted an unsupported operation.");
  sim::ui::setDriver(nullptr);
}

}  // namespace
