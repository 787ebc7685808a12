// Resources of a library whose resource script (testdll/resources.rc) the
// resource compiler compiled at build time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cbtest/dialog_header.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

// Checks the Win32 resource calls against a test library built beforehand: finding and reading raw
// resources, dialog templates, bitmaps and string tables. The suite maps drive X to the directory
// named by CB_BIN_DIR, loads the library from it once, and shares that one module handle among its
// tests. A test that loads a library must free it again, and the test that frees the shared one
// must store a fresh handle for the tests and teardown that follow. Failures are checked through
// the last error as well as the return value.
class Resources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* bin = std::getenv("CB_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "run through ctest";
    // The drive has to be mapped first, since the library's path below begins with X:.
    sim::win32::mapDrive(L'X', bin);
    module = LoadLibraryW(L"X:\\win32_testdll_resources.dll");
    ASSERT_NE(module, nullptr) << sim::win32::lastLoadError();
  }
  static void TearDownTestSuite() {
    FreeLibrary(module);
    sim::win32::resetDrives();
  }

  // Finds, loads and locks a resource, then copies SizeofResource bytes, because resource data
  // carries no terminator. A failed step gives a marker text instead, so the caller's comparison
  // fails with a readable value rather than reading through null.
  static std::string bytesOf(HMODULE from, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(from, name, type);
    if (!found) return "(none)";
    const auto* data = static_cast<const char*>(LockResource(LoadResource(from, found)));
    return data ? std::string(data, SizeofResource(from, found)) : "(not loaded)";
  }

  // Blue, green, red, 0 for each pixel, rows top-down.
  static std::vector<DWORD> pixelsOf(HBITMAP bitmap) {
    // The dimensions come from the bitmap itself, and a handle that is not a bitmap gives an empty
    // vector. Each pixel takes one DWORD, so this suits 32-bit bitmaps only: 5 by 3 makes 15
    // pixels and 60 bytes.
    BITMAP bm{};
    if (GetObjectW(bitmap, sizeof bm, &bm) != sizeof bm) return {};
    std::vector<DWORD> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    const LONG bytes = static_cast<LONG>(pixels.size() * 4);
    EXPECT_EQ(GetBitmapBits(bitmap, bytes, pixels.data()), bytes);
    return pixels;
  }

  // Static because the suite's setup and teardown are static and run once, outside any one test's
  // object.
  static HMODULE module;
};
HMODULE Resources::module = nullptr;

TEST_F(Resources, FoundByIdOrStringInAnyCase) {
  struct Case {
    LPCWSTR name, type;
    const char* bytes;
  } cases[] = {
      {L"Config", L"SETTINGS", "config data"},
      {L"CONFIG", L"settings", "config data"},
      {MAKEINTRESOURCEW(7), L"Settings", "seventh"},
      {L"#7", L"SETTINGS", "seventh"},
      {L"#007", L"SETTINGS", "seventh"},
      {L"greeting", RT_RCDATA, "neutral"},
      {L"Greeting", L"#10", "neutral"},
      {L"Salute", RT_RCDATA, "english"},
      {L"GRUSS", RT_RCDATA, "nur deutsch"},
  };
  for (const Case& c : cases) {
    // An integer id is stored in the pointer value itself, so it must not be read as text. Id 7 is
    // shown as "#7".
    const std::string name = IS_INTRESOURCE(c.name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(c.name))
                                                    : sim::win32::toUtf8(c.name);
    EXPECT_EQ(bytesOf(module, c.name, c.type), c.bytes) << name;
  }
}

TEST_F(Resources, WhatIsNotThereIsNotFound) {
  HMODULE plain = LoadLibraryW(L"X:\\win32_testdll_plain.dll");
  ASSERT_NE(plain, nullptr) << sim::win32::lastLoadError();
  HMODULE damaged = LoadLibraryW(L"X:\\win32_testdll_damaged.dll");
  ASSERT_NE(damaged, nullptr) << sim::win32::lastLoadError();
  // Its address is a handle that is neither null, which would mean the program, nor a loaded
  // module.
  int notModule = 0;
  struct Case {
    const char* what;
    HMODULE from;
    LPCWSTR name, type;
    DWORD error;
  } cases[] = {
      {"another name", module, L"Other", L"SETTINGS", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"another id", module, MAKEINTRESOURCEW(8), L"SETTINGS", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"the id's text without #", module, L"7", L"SETTINGS", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"a type it lacks", module, L"Config", RT_MENU, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"a library without resources", plain, MAKEINTRESOURCEW(200), RT_DIALOG, ERROR_RESOURCE_DATA_NOT_FOUND},
      {"damaged resources", damaged, MAKEINTRESOURCEW(200), RT_DIALOG, ERROR_RESOURCE_DATA_NOT_FOUND},
      {"the program, which has none", nullptr, MAKEINTRESOURCEW(200), RT_DIALOG, ERROR_RESOURCE_DATA_NOT_FOUND},
      {"no module", reinterpret_cast<HMODULE>(&notModule), MAKEINTRESOURCEW(200), RT_DIALOG, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Several rows expect the same code, so the error is cleared to keep one row's value from
    // passing for the next one's.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FindResourceW(c.from, c.name, c.type), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // A resource handle is its own module's.
  HRSRC dialog = FindResourceW(module, MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  // The handle is valid, but only together with the module it was found in. The next line tries it
  // with null, which stands for the program.
  EXPECT_EQ(LoadResource(plain, dialog), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, dialog), 0u);
  EXPECT_TRUE(FreeLibrary(damaged));
  EXPECT_TRUE(FreeLibrary(plain));
}

TEST_F(Resources, DialogTemplatesAreTheCompiledBytes) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  HGLOBAL loaded = LoadResource(module, found);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(LockResource(loaded), loaded) << "the bytes stay where the module holds them";
  auto header = cbtest::readDialogHeader(LockResource(loaded), SizeofResource(module, found));
  ASSERT_TRUE(header);
  // Version 1 with signature 0xFFFF marks the extended template, DLGTEMPLATEEX.
  EXPECT_EQ(header->dlgVer, 1);
  EXPECT_EQ(header->signature, 0xFFFF);
  // DS_SETFONT has to be among the styles for the template to hold the point size and typeface
  // checked below.
  EXPECT_EQ(header->style, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(header->items, 4);
  EXPECT_EQ(header->x, 10);
  EXPECT_EQ(header->y, 20);
  EXPECT_EQ(header->cx, 180);
  EXPECT_EQ(header->cy, 90);
  EXPECT_EQ(header->title, L"Sample");
  EXPECT_EQ(header->pointSize, 8);
  EXPECT_EQ(header->typeface, L"Microsoft Sans Serif");

  // The older template (DLGTEMPLATE) starts with its style.
  HRSRC plain = FindResourceW(module, L"plain", RT_DIALOG);
  ASSERT_NE(plain, nullptr);
  DWORD style = 0;
  // Guards the copy below, which reads four bytes whatever the resource's size.
  ASSERT_GE(SizeofResource(module, plain), sizeof style);
  std::memcpy(&style, LockResource(LoadResource(module, plain)), sizeof style);
  EXPECT_EQ(style, static_cast<DWORD>(WS_POPUP | WS_CAPTION));
}

TEST_F(Resources, BitmapsOfEachLayoutBecomeScreenBitmaps) {
  // Packs a colour as the DWORD whose little-endian bytes are blue, green, red, 0: bgr(0x12, 0x34,
  // 0x56) is 0x00123456.
  auto bgr = [](int r, int g, int b) { return static_cast<DWORD>(b | g << 8 | r << 16); };
  std::vector<DWORD> fourBit;  // colour (x + 5 y) % 16 of make_test_bitmaps.py's palette
  // Here i is x + 5 y, running along the rows of the 5 by 3 bitmap. The last pixel, x 4 and y 2,
  // has i = 14 and so red 224, green 31, blue 42.
  for (int i = 0; i < 15; ++i) fourBit.push_back(bgr(16 * (i % 16), 255 - 16 * (i % 16), 3 * (i % 16)));
  struct Case {
    LPCWSTR name;
    LONG width, height;
    std::vector<DWORD> pixels;
  } cases[] = {
      {MAKEINTRESOURCEW(300), 5, 3, fourBit},
      {L"top_down", 3, 2,
       {bgr(255, 0, 0), bgr(0, 255, 0), bgr(0, 0, 255), bgr(255, 255, 255), bgr(0, 0, 0), bgr(0x12, 0x34, 0x56)}},
      {L"Bit_Fields", 2, 2, {bgr(255, 0, 0), bgr(0, 255, 0), bgr(0, 0, 255), bgr(255, 255, 255)}},
      {L"FULL_MASK", 2, 1, {bgr(0x12, 0x56, 0x78), bgr(0xFF, 0, 0)}},
  };
  for (const Case& c : cases) {
    // 300 is the only integer id in the table, so its label is fixed; another id row would need
    // its own.
    const std::string name = sim::win32::toUtf8(IS_INTRESOURCE(c.name) ? L"#300" : c.name);
    HBITMAP bitmap = LoadBitmapW(module, c.name);
    ASSERT_NE(bitmap, nullptr) << name << " error " << GetLastError();
    // With a null buffer GetObjectW returns the size it needs.
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm)) << name;
    EXPECT_EQ(bm.bmWidth, c.width) << name;
    EXPECT_EQ(bm.bmHeight, c.height) << name;
    EXPECT_EQ(bm.bmBitsPixel, 32) << name;
    EXPECT_EQ(bm.bmPlanes, 1) << name;
    EXPECT_EQ(bm.bmWidthBytes, c.width * 4) << name;
    // The bits are not exposed by pointer, which is why pixelsOf copies them out with
    // GetBitmapBits.
    EXPECT_EQ(bm.bmBits, nullptr) << name;
    EXPECT_EQ(pixelsOf(bitmap), c.pixels) << name;
    EXPECT_TRUE(DeleteObject(bitmap)) << name;
    EXPECT_FALSE(DeleteObject(bitmap)) << name << ": deleted once";
    EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), 0) << name;
  }

  // The first element names the pair type, and the braced one after it takes the same type.
  for (auto [name, why] : {std::pair{L"SHORT_BITS", "its rows run past its data"},
                           {L"SPLIT_MASK", "a colour mask's bits are not contiguous"}}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadBitmapW(module, name), nullptr) << why;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << why;
  }
  // The error is not cleared here, but the loop above leaves ERROR_INVALID_DATA, which differs
  // from the code expected next.
  EXPECT_EQ(LoadBitmapW(module, L"Config"), nullptr) << "a resource of another type";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// A string table is stored in blocks of 16: id n is in block n / 16 + 1, at place n % 16. So 15
// ends block 1 and 16 begins block 2, while 0, 2 and 17 are empty places in blocks that exist.
// 5000 falls in block 313, which is absent.
TEST_F(Resources, StringsOfTheTablesBlocks) {
  struct Case {
    UINT id;
    const wchar_t* text;
  } cases[] = {
      {1, L"One"},   {15, L"Fifteen"}, {16, L"Sixteen"}, {100, L"caf\u00e9 \U0001F600"},
      {4000, L"A string long enough to be cut"},
      {0, L""},      {2, L""},         {17, L""},        {5000, L""},
  };
  for (const Case& c : cases) {
    wchar_t buffer[64];
    // Shows that an empty result was written by the call: without a terminator there the
    // comparison would still see the question mark.
    buffer[0] = L'?';
    EXPECT_EQ(LoadStringW(module, c.id, buffer, 64), static_cast<int>(std::wcslen(c.text))) << c.id;
    EXPECT_STREQ(buffer, c.text) << c.id;
  }
  SetLastError(ERROR_SUCCESS);
  wchar_t buffer[8];
  EXPECT_EQ(LoadStringW(module, 5000, buffer, 8), 0) << "a block the table lacks";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 8), 0) << "the program has none";

  // Cut to the buffer, terminated.
  EXPECT_EQ(LoadStringW(module, 4000, buffer, 8), 7);
  EXPECT_STREQ(buffer, L"A strin");
  EXPECT_EQ(LoadStringW(module, 4000, buffer, 1), 0);
  EXPECT_STREQ(buffer, L"");

  // Size 0: a read-only pointer to the text in the module, and its length.
  const wchar_t* text = nullptr;
  // With size 0 the buffer argument is really the address of a pointer to fill in. The length 6
  // counts the emoji as one wchar_t, so the test relies on wchar_t holding a whole code point; in
  // UTF-16 units it would be 7.
  EXPECT_EQ(LoadStringW(module, 100, reinterpret_cast<LPWSTR>(&text), 0), 6);
  ASSERT_NE(text, nullptr);
  // Built with an explicit length, so the text need not be terminated.
  EXPECT_EQ(std::wstring(text, 6), L"caf\u00e9 \U0001F600");
  const wchar_t* again = nullptr;
  LoadStringW(module, 100, reinterpret_cast<LPWSTR>(&again), 0);
  EXPECT_EQ(again, text) << "the same text each time";
}

TEST_F(Resources, AFreedLibraryLoadedAgainIsReadAgain) {
  // This drops the suite's only reference, so the library unloads only if the other tests have
  // balanced their own loads.
  ASSERT_TRUE(FreeLibrary(module));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(FindResourceW(module, L"Config", L"SETTINGS"), nullptr) << "a freed module";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Stored in the shared field, because later tests and the teardown use it.
  module = LoadLibraryW(L"X:\\win32_testdll_resources.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(bytesOf(module, L"Config", L"SETTINGS"), "config data");
  // Another handle of a loaded library is the same module, resources and all.
  HMODULE same = LoadLibraryW(L"X:\\win32_testdll_resources.dll");
  EXPECT_EQ(same, module);
  // Gives back only the second load's reference, so the module must still answer afterwards.
  EXPECT_TRUE(FreeLibrary(same));
  EXPECT_EQ(bytesOf(module, L"Config", L"SETTINGS"), "config data");
}

TEST_F(Resources, BitmapsMadeFromBits) {
  // The second value has its top byte set, and is expected back as 0x0000FF00.
  const DWORD bits[] = {0x00FF0000, 0xFF00FF00, 0x000000FF, 0x00123456, 0x00000000, 0x00FFFFFF};
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, bits);
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(pixelsOf(bitmap), (std::vector<DWORD>{0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456, 0, 0x00FFFFFF}))
      << "the unused byte is dropped";
  EXPECT_TRUE(DeleteObject(bitmap));
  HBITMAP black = CreateBitmap(2, 1, 1, 32, nullptr);
  EXPECT_EQ(pixelsOf(black), (std::vector<DWORD>{0, 0}));
  DeleteObject(black);
  // Each row breaks one rule: a width of zero, two planes, then 8 bits per pixel.
  for (auto [width, height, planes, bitCount] : {std::tuple{0, 2, 1u, 32u}, {2, 2, 2u, 32u}, {2, 2, 1u, 8u}}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateBitmap(width, height, planes, bitCount, bits), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

}  // namespace
