#pragma once
// Workbook files: Office Open XML spreadsheets (.xlsx), read and written.
#include <cstddef>
#include <memory>
#include <string>

#include "excel/export.h"
#include "excel/workbook.h"

namespace excel {

// How much a file may expand to while it is read: a part whose declared or
// actual uncompressed size passes partBytes, or parts that together pass
// totalBytes, refuse the file (a zip bomb stops there).
struct ReadLimits {
  size_t partBytes = size_t{256} << 20;
  size_t totalBytes = size_t{1} << 30;
};

struct ReadResult {
  std::unique_ptr<Workbook> workbook;  // null when the file was refused
  std::wstring error;                  // what is wrong, naming the file
  std::wstring reason;                 // what is wrong, without the file's name
};

// Reads a workbook: its worksheets in order with their states (chart sheets
// are passed over), protection, column widths and cells (shared, inline and
// rich texts, numbers, Booleans, errors, dates, formulas with their cached
// values, shared formulas translated to each cell), number formats resolved to
// their codes, the 1904 date system and the defined names. A file that is not
// a workbook, is damaged or passes the limits is refused whole, with the part
// that made it fail. Parts with a document type declaration are refused, so no
// entity is ever expanded. A workbook whose worksheets are all hidden opens
// with the first one shown, as the program repairs it. The workbook's path is
// set to hostPath.
CB_EXCEL_API ReadResult readXlsx(const std::string& hostPath, const ReadLimits& limits = {});

// Writes the workbook so that the spreadsheet program and other readers open
// it: texts as shared strings, number formats as styles, widths, sheet states,
// protection and names. The file is written beside the target and renamed over
// it, so a failure leaves the old file whole; a read-only target is refused.
// Returns an empty string on success, otherwise why it failed.
CB_EXCEL_API std::wstring writeXlsx(const Workbook& workbook, const std::string& hostPath);

// Whether the file at hostPath is there and marked read-only (its owner may
// not write it), whoever asks: root is not stopped by the bits themselves.
bool isReadOnlyFile(const std::string& hostPath);

}  // namespace excel
