/*
 * Checks the wording FormatMessageW gives for system codes, how it refuses codes and requests it
 * cannot serve, and what LocalAlloc and LocalFree do with memory. The first two tests read system
 * texts through one helper, which asks for an allocated buffer, copies it and releases it. The
 * third passes a buffer of its own, where the size limit counts. The tests share no state but the
 * thread's last error.
 */
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

constexpr DWORD kSystemText =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// The text as a caller asking for an allocated buffer receives it.
std::wstring systemText(DWORD id, DWORD* length = nullptr) {
  LPWSTR text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer
  // that the call fills in, hence the cast. The size then means the least to allocate, so 0 will
  // do.
  const DWORD n = FormatMessageW(kSystemText, nullptr, id, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                 reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // Stored before the early return, so that a failure replaces the caller's 99 with 0 as well.
  if (length) *length = n;
  if (n == 0) return L"(none)";
  std::wstring result(text);
  EXPECT_EQ(LocalFree(text), nullptr);
  return result;
}

TEST(FormatMessage, SystemTextsAsWindowsWordsThem) {
  const struct {
    DWORD id;
    const wchar_t* text;
  } cases[] = {
      {0x80070002, L"The system cannot find the file specified.\r\n"},
      {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified.\r\n"},
      {0x80004002, L"No such interface supported\r\n"},
      {0x80004005, L"Unspecified error\r\n"},
      {0x8000FFFF, L"Catastrophic failure\r\n"},
      {0x80070057, L"The parameter is incorrect.\r\n"},
      {0x8007000E, L"Not enough memory resources are available to complete this operation.\r\n"},
      {0x80020003, L"Member not found.\r\n"},
      {0x80020004, L"Parameter not found.\r\n"},
      {0x80020005, L"Type mismatch.\r\n"},
      {0x80020009, L"Exception occurred.\r\n"},
      {0x8002000B, L"Invalid index.\r\n"},
      {0x80010108, L"The object invoked has disconnected from its clients.\r\n"},
      {0x8002000E, L"Invalid number of parameters.\r\n"},
      {0x800401F3, L"Invalid class string\r\n"},
      {0x800401E3, L"Operation unavailable\r\n"},
      {0x80040154, L"Class not registered\r\n"},
  };
  for (const auto& c : cases) {
    DWORD length = 0;
    EXPECT_EQ(systemText(c.id, &length), c.text) << std::hex << c.id;
    EXPECT_EQ(length, std::wcslen(c.text));
  }
}

TEST(FormatMessage, CodesWithoutTextAndRefusedRequests) {
  for (DWORD id : {0x80040205u, 0x80040200u, 0x800A03ECu, 12345u}) {
    // Cleared on each pass, or the error left by the previous code would satisfy the check below.
    SetLastError(0);
    DWORD length = 99;
    EXPECT_EQ(systemText(id, &length), L"(none)") << std::hex << id;
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  }

  // Stays null through both refused calls, which the last line of the test checks.
  LPWSTR text = nullptr;
  EXPECT_EQ(FormatMessageW(kSystemText, nullptr, 2, MAKELANGID(0x07, 0x01), reinterpret_cast<LPWSTR>(&text), 0,
                           nullptr),
            0u);  // German is not installed
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, L"text", 0, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(text, nullptr);
}

TEST(FormatMessage, IntoTheCallersBuffer) {
  wchar_t buffer[32];
  // The 17 characters of the words and the CR LF make 19, and the count leaves out the NUL. A
  // buffer of 19 is therefore one short, while 20 would do.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80004005, 0, buffer, 32, nullptr), 19u);
  EXPECT_STREQ(buffer, L"Unspecified error\r\n");
  // The text and its NUL must fit.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80004005, 0, buffer, 19, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(LocalMemory, AllocatesZeroedAndFrees) {
  auto* bytes = static_cast<unsigned char*>(LocalAlloc(LPTR, 16));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(LocalFree(bytes), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

}  // namespace
