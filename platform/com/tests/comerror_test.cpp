/*
 * Checks the texts and codes that _com_error derives from an HRESULT, and that they survive
 * throwing, copying and assignment.
 */
#include <gtest/gtest.h>

#include <comdef.h>

namespace {

TEST(ComError, MessageTexts) {
  // The dispatch numbers are offsets from 0x80040200: 0xFFFF - 0x200 = 65023. Offset 0 and codes
  // outside that range, such as 0x800A03EC, fall back to the unknown text.
  const struct {
    HRESULT hr;
    const wchar_t* text;
  } cases[] = {
      {static_cast<HRESULT>(0x80070002), L"The system cannot find the file specified."},  // line break gone
      {E_UNEXPECTED, L"Catastrophic failure"},
      {CO_E_CLASSSTRING, L"Invalid class string"},
      {static_cast<HRESULT>(0x80040205), L"IDispatch error #5"},
      {static_cast<HRESULT>(0x80040201), L"IDispatch error #1"},
      {static_cast<HRESULT>(0x8004FFFF), L"IDispatch error #65023"},
      {static_cast<HRESULT>(0x80040200), L"Unknown error 0x80040200"},
      {static_cast<HRESULT>(0x800A03EC), L"Unknown error 0x800A03EC"},
  };
  for (const auto& c : cases) {
    const _com_error error(c.hr);
    EXPECT_EQ(error.Error(), c.hr);
    EXPECT_STREQ(error.ErrorMessage(), c.text);
    EXPECT_EQ(error.ErrorMessage(), error.ErrorMessage());  // made once
  }
}

TEST(ComError, ThrownAndCopied) {
  try {
    _com_issue_error(0x80040205);
    ADD_FAILURE();
  } catch (const _com_error& e) {
    EXPECT_EQ(e.WCode(), 5);
    _com_error copy = e;
    EXPECT_STREQ(copy.ErrorMessage(), L"IDispatch error #5");
    // The copy has already made its message, so assignment must replace that text along with the
    // code.
    copy = _com_error(E_FAIL);
    EXPECT_STREQ(copy.ErrorMessage(), L"Unspecified error");
  }
  EXPECT_EQ(_com_error(S_OK).WCode(), 0);
}

}  // namespace
