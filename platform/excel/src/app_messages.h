#pragma once
// The messages the spreadsheet application shows or reports for what it
// refuses, shared by the user's actions and the automation objects.
#include <string>
#include <string_view>

namespace excel::app::messages {

inline std::wstring notFound(std::wstring_view shownPath) {
  return L"Sorry, we couldn't find " + std::wstring(shownPath) + L". Is it possible it was moved, renamed or deleted?";
}

// A file the user may not read.
inline std::wstring cannotAccess(std::wstring_view shownPath) {
  return L"Microsoft Excel cannot access the file '" + std::wstring(shownPath) +
         L"'. There are several possible reasons:\n\n\u2022 The file name or path does not exist.\n\u2022 The file "
         L"is being used by another program.\n\u2022 The workbook you are trying to save has the same name as a "
         L"currently open workbook.";
}

inline std::wstring notAWorkbook(std::wstring_view fileName) {
  return L"Excel cannot open the file '" + std::wstring(fileName) +
         L"' because the file format or file extension is not valid. Verify that the file has not "
         L"been corrupted and that the file extension matches the format of the file.";
}

inline std::wstring sameNameOpen(std::wstring_view fileName) {
  return L"A document with the name '" + std::wstring(fileName) +
         L"' is already open. You cannot open two documents with the same name, even if the "
         L"documents are in different folders. To open the second document, either close the "
         L"document that's currently open, or rename one of the documents.";
}

inline std::wstring readOnly(std::wstring_view fileName) {
  return L"We can't save '" + std::wstring(fileName) +
         L"' because the file is read-only. To save a copy, give the workbook a new name.";
}

// Saving over a file that is marked read-only.
inline std::wstring readOnlyDocument(std::wstring_view fileName) {
  return L"Cannot access read-only document '" + std::wstring(fileName) + L"'.";
}

// Saving in the legacy .xls format, which the program reads but never writes.
inline constexpr const wchar_t* kFormatNotSaved = L"This file format is not supported for saving.";

inline constexpr const wchar_t* kProtectedSheet =
    L"The cell or chart you're trying to change is on a protected sheet. To make a change, "
    L"unprotect the sheet. You might be requested to enter a password.";

inline constexpr const wchar_t* kObjectError = L"Application-defined or object-defined error";

inline constexpr const wchar_t* kTooLarge = L"Excel cannot complete this task with available resources.";

}  // namespace excel::app::messages
