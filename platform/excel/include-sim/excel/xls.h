#pragma once
// Legacy workbook files: the binary format of the program's older versions
// (.xls, BIFF in a compound file), read through FreeXL. Never written.
#include <string>
#include <string_view>

#include "excel/export.h"
#include "excel/xlsx.h"

namespace excel {

// Whether the file begins as a compound file does: an .xls whatever its name.
CB_EXCEL_API bool isCompoundFile(const std::string& hostPath);

// Reads the sheets in order with their names, and their cells' values:
// numbers, texts, and dates and times to the second as serial numbers of the
// file's date system. The file's number formats are not available: numbers
// show under General, dates under m/d/yyyy, dates with a time under
// m/d/yyyy h:mm and times under h:mm:ss; columns have the default width.
// Formulas and their values, Booleans and errors are not read (their cells are
// empty). A damaged or encrypted file is refused whole, with what is wrong.
// The workbook's path is set to hostPath.
CB_EXCEL_API ReadResult readXls(const std::string& hostPath);

// Whether the file name ends in ".xls" (any case): a format the program does not save.
CB_EXCEL_API bool isXlsName(std::string_view hostPath);

}  // namespace excel
