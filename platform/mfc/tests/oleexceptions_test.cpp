/*
 * Checks the OLE exceptions and the helpers around them: Process turns an exception into a status,
 * the throw functions turn a status or text into an exception, and AfxCheckError throws only for
 * failure codes. Exceptions caught by pointer are freed with Delete, while those on the stack are
 * not.
 */
#include <gtest/gtest.h>

#include <afxdisp.h>

#include "sim/ui.h"

namespace {

// A COleException gives its own m_sc, and memory and unsupported-operation exceptions have fixed
// codes. The rest give E_UNEXPECTED, even the dispatch exception, whose m_scError is set here to
// show that it is ignored.
TEST(OleExceptions, ProcessGivesEachExceptionsStatus) {
  COleException ole;
  ole.m_sc = 0x80070002;
  CMemoryException memory(FALSE);
  CNotSupportedException notSupported(FALSE);
  CInvalidArgException invalid(FALSE);
  COleDispatchException dispatch(L"Member failed", 0, 0);
  dispatch.m_scError = 0x800A03EC;
  CException plain(FALSE);
  const struct {
    const CException* e;
    SCODE sc;
  } cases[] = {
      {&ole, static_cast<SCODE>(0x80070002)}, {&memory, E_OUTOFMEMORY}, {&notSupported, E_NOTIMPL},
      {&invalid, E_UNEXPECTED},              {&dispatch, E_UNEXPECTED}, {&plain, E_UNEXPECTED},
  };
  for (const auto& c : cases) EXPECT_EQ(COleException::Process(c.e), c.sc);
}

TEST(OleExceptions, ThrownByPointerWithTheirTexts) {
  try {
    AfxThrowOleException(0x80070002);
  } catch (CException* e) {
    auto* ole = dynamic_cast<COleException*>(e);
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(ole->m_sc, static_cast<SCODE>(0x80070002));
    wchar_t text[64];
    EXPECT_TRUE(e->GetErrorMessage(text, 64));
    // The system text keeps its trailing line break, which code joining it to other text must
    // allow for.
    EXPECT_STREQ(text, L"The system cannot find the file specified.\r\n");
    e->Delete();
  }
  try {
    AfxThrowOleException(0x80040205);  // the system has no text
  } catch (COleException* e) {
    wchar_t text[8] = L"x";
    EXPECT_FALSE(e->GetErrorMessage(text, 8));
    EXPECT_STREQ(text, L"");
    e->Delete();
  }
  try {
    AfxThrowOleDispatchException(1001, L"Cannot do that.", 7);
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_wCode, 1001);
    wchar_t text[64];
    UINT help = 0;
    EXPECT_TRUE(e->GetErrorMessage(text, 64, &help));
    EXPECT_STREQ(text, L"Cannot do that.");
    EXPECT_EQ(help, 7u);
    sim::ui::ScriptedDriver ui;
    sim::ui::setDriver(&ui);
    e->ReportError();
    // Unset before the assertion, which may return early and would leave the driver pointing at a
    // destroyed local.
    sim::ui::setDriver(nullptr);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, L"Cannot do that.");
    e->Delete();
  }
}

TEST(OleExceptions, CheckErrorThrowsOnlyFailures) {
  AfxCheckError(S_OK);
  // S_FALSE is not zero but is still a success code, so a test against S_OK alone would be wrong.
  AfxCheckError(S_FALSE);
  try {
    AfxCheckError(E_OUTOFMEMORY);
    ADD_FAILURE();
  } catch (CMemoryException* e) {
    e->Delete();
  }
  try {
    AfxCheckError(DISP_E_BADINDEX);
    ADD_FAILURE();
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_BADINDEX);
    e->Delete();
  }
}

}  // namespace
