// Legacy .xls workbooks through FreeXL, which reads the compound file and its
// BIFF records and hands out each cell's value; the file's number formats
// stay inside it, so only what a cell's kind implies (a date, a time) is kept.
#include <freexl.h>
#include <sim/win32.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "excel/numfmt.h"
#include "excel/xls.h"
#include "read_refusal.h"

namespace excel {

namespace {

using sim::win32::fromUtf8;

// The eight bytes a compound file begins with; isCompoundFile() compares a file's head with them.
constexpr std::array<unsigned char, 8> kCompoundSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// What FreeXL found wrong, in words for the user.
std::wstring reasonOf(int code) {
  // Each phrase is worded to follow a colon, because run() puts it behind the workbook's path. A
  // code without a case of its own keeps its number in the text, so that it can still be looked
  // up.
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return L"the file cannot be read";
    case FREEXL_INSUFFICIENT_MEMORY: return L"there is not enough memory to read it";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return L"its compound file header is damaged";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return L"the compound file ends before its sectors do (the file is truncated)";
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return L"its compound file allocation table is damaged";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return L"the compound file holds no workbook stream";
    case FREEXL_BIFF_INVALID_BOF: return L"its workbook stream does not begin as a workbook does";
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return L"its shared strings are damaged";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return L"its texts are in a character set that cannot be read";
    case FREEXL_ILLEGAL_RK_VALUE: return L"a number in it is damaged";
    case FREEXL_CRAFTED_FILE: return L"its records are damaged";
    default: return L"it cannot be read (FreeXL error " + std::to_wstring(code) + L")";
  }
}

// Days since 0000-03-01 of a date of the proleptic Gregorian calendar.
long civilDays(long y, long m, long d) {
  // Counting years from March puts the leap day last, so January and February belong to the year
  // before. An era is 400 years or 146097 days, and (153 * month + 2) / 5 gives the days before a
  // month, March being 0. For 1 March 1900: era 4, yoe 300, doy 0, so 584388 + 109500 + 75 - 3 =
  // 693960.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

// "YYYY-MM-DD" as a serial number. The 1900 system counts a 29 February 1900
// that never was, so days before 1 March 1900 are one fewer.
std::optional<double> dateSerial(const char* text, bool date1904) {
  int y = 0, m = 0, d = 0;
  // The scan ends after the day, so a text with a time behind its date is accepted too; the
  // date-and-time case in readSheet() relies on that.
  if (std::sscanf(text, "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const long days = civilDays(y, m, d);
  if (date1904) return static_cast<double>(days - civilDays(1904, 1, 1));
  // 1 March 1900 lies 61 days after 30 December 1899 and keeps 61. 28 February 1900 lies 60 days
  // after and becomes 59, which leaves 60 to the day that never was; 1 January 1900 comes out as
  // 1.
  const long serial = days - civilDays(1899, 12, 30);
  return static_cast<double>(serial < 61 ? serial - 1 : serial);
}

// "HH:MM:SS" as a fraction of a day.
std::optional<double> timeFraction(const char* text) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(text, "%2d:%2d:%2d", &h, &m, &s) != 3 || h > 23 || m > 59 || s > 59 || h < 0 || m < 0 || s < 0)
    return std::nullopt;
  // 18:00:00 gives 64800 / 86400 = 0.75. The range check keeps the result below 1, so adding it to
  // a date's serial never reaches the next day.
  return (h * 3600 + m * 60 + s) / 86400.0;
}

// Closes the FreeXL handle however read() is left, by a return or an exception; null means there
// is nothing to close.
struct Handle {
  const void* xls = nullptr;
  ~Handle() {
    if (xls) freexl_close(xls);
  }
};

// Reads one file: read() settles what holds for the whole workbook, then readSheet() copies the
// cells of each sheet. A step that fails stores its phrase through fail() and returns false, which
// is passed up to run(), where the full message is built.
class Reader {
 public:
  explicit Reader(const std::string& hostPath) : path_(hostPath) {}

  ReadResult run() {
    ReadResult result;
    auto workbook = std::make_unique<Workbook>();
    workbook->setPath(path_);
    // The workbook is handed over only after a complete read; on failure the half-filled one is
    // destroyed on return and the result carries just the texts.
    if (!read(*workbook)) {
      result.reason = reason_;
      result.error = L"Cannot read the workbook '" + fromUtf8(path_) + L"': " + reason_;
      return result;
    }
    result.workbook = std::move(workbook);
    return result;
  }

 private:
  bool fail(std::wstring reason) {
    reason_ = std::move(reason);
    return false;
  }

  bool read(Workbook& workbook) {
    Handle handle;
    if (int code = freexl_open(path_.c_str(), &handle.xls); code != FREEXL_OK) {
      handle.xls = nullptr;
      return fail(reasonOf(code));
    }
    unsigned int password = 0, sheets = 0, dateMode = 0;
    // Only a clear answer that the file is encrypted refuses it here. If this query itself fails,
    // reading goes on, unlike the two queries below.
    if (freexl_get_info(handle.xls, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
      return fail(L"it is encrypted with a password");
    if (int code = freexl_get_info(handle.xls, FREEXL_BIFF_SHEET_COUNT, &sheets); code != FREEXL_OK)
      return fail(reasonOf(code));
    if (int code = freexl_get_info(handle.xls, FREEXL_BIFF_DATEMODE, &dateMode); code != FREEXL_OK)
      return fail(reasonOf(code));
    // This must precede the sheets: readSheet() takes the date system from the workbook to turn
    // dates into serials.
    workbook.setDate1904(dateMode == FREEXL_BIFF_DATEMODE_1904);
    if (sheets == 0) return fail(L"it has no worksheet");
    for (unsigned int index = 0; index < sheets; ++index)
      if (!readSheet(handle.xls, index, workbook)) return false;
    return true;
  }

  bool readSheet(const void* xls, unsigned int index, Workbook& workbook) {
    const char* utf8 = nullptr;
    if (int code = freexl_get_worksheet_name(xls, static_cast<unsigned short>(index), &utf8); code != FREEXL_OK)
      return fail(reasonOf(code));
    const std::wstring name = fromUtf8(utf8 ? utf8 : "");
    Sheet* sheet = workbook.addSheet(name);
    // A null sheet does not say why the name was refused, so a lookup decides: if the name is
    // already there, it is a duplicate.
    if (!sheet)
      return fail(workbook.findSheet(name) ? L"two worksheets are named '" + name + L"'"
                                           : L"the worksheet name '" + name + L"' is not valid");
    // The dimension and cell calls below take no sheet index; they work on the active worksheet,
    // so it has to be selected first.
    if (int code = freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)); code != FREEXL_OK)
      return fail(reasonOf(code));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (int code = freexl_worksheet_dimensions(xls, &rows, &columns); code != FREEXL_OK) return fail(reasonOf(code));
    if (rows > static_cast<unsigned int>(kMaxRow) || columns > kMaxColumn)
      return fail(L"the worksheet '" + name + L"' is larger than a sheet can be");

    const NumberFormat general, date(builtinFormatCode(14)), dateTime(builtinFormatCode(22)),
        time(builtinFormatCode(21));
    const bool date1904 = workbook.date1904();
    for (unsigned int row = 0; row < rows; ++row) {
      for (unsigned int column = 0; column < columns; ++column) {
        FreeXL_CellValue value;
        if (int code = freexl_get_cell_value(xls, row, static_cast<unsigned short>(column), &value); code != FREEXL_OK)
          return fail(reasonOf(code));
        Cell cell;
        std::optional<double> serial;
        switch (value.type) {
          case FREEXL_CELL_INT: cell.value = CellValue::ofNumber(value.value.int_value); break;
          case FREEXL_CELL_DOUBLE: cell.value = CellValue::ofNumber(value.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT: cell.value = CellValue::ofText(fromUtf8(value.value.text_value)); break;
          case FREEXL_CELL_DATE:
            serial = dateSerial(value.value.text_value, date1904);
            cell.numberFormat = date;
            break;
          case FREEXL_CELL_DATETIME: {
            // The text is a date, a space and a time: "2024-01-01 18:00:00" becomes 45292 + 0.75 =
            // 45292.75 in the 1900 system. If either half does not parse, serial stays empty and
            // the check after the switch refuses the file.
            const char* clock = std::strchr(value.value.text_value, ' ');
            const std::optional<double> day = dateSerial(value.value.text_value, date1904);
            const std::optional<double> fraction = clock ? timeFraction(clock + 1) : std::nullopt;
            if (day && fraction) serial = *day + *fraction;
            cell.numberFormat = dateTime;
            break;
          }
          case FREEXL_CELL_TIME:
            serial = timeFraction(value.value.text_value);
            cell.numberFormat = time;
            break;
          // This continues the column loop, not the switch, so setCell() is skipped and no cell is
          // stored.
          default: continue;  // empty, or what FreeXL does not read
        }
        if (value.type == FREEXL_CELL_DATE || value.type == FREEXL_CELL_DATETIME || value.type == FREEXL_CELL_TIME) {
          if (!serial)
            return fail(L"the worksheet '" + name + L"' holds a date FreeXL read as '" + fromUtf8(value.value.text_value) +
                        L"'");
          cell.value = CellValue::ofNumber(*serial);
        }
        // FreeXL counts rows and columns from 0, the sheet from 1: its cell (0, 0) is stored as
        // (1, 1).
        sheet->setCell(static_cast<int>(row) + 1, static_cast<int>(column) + 1, cell);
      }
    }
    return true;
  }

  std::string path_;
  std::wstring reason_;
};

}  // namespace

bool isCompoundFile(const std::string& hostPath) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath.c_str(), "rb"), std::fclose);
  if (!file) return false;
  std::array<unsigned char, 8> head{};
  // A file shorter than eight bytes fails the length test and is no compound file.
  return std::fread(head.data(), 1, head.size(), file.get()) == head.size() && head == kCompoundSignature;
}

bool isXlsName(std::string_view hostPath) {
  if (hostPath.size() < 4) return false;
  const std::string_view tail = hostPath.substr(hostPath.size() - 4);
  // Setting bit 0x20 turns an ASCII capital into its small letter, so ".XLS" matches as well. For
  // "book.xlsx" the last four characters are "xlsx", which do not start with a point.
  return tail[0] == '.' && (tail[1] | 0x20) == 'x' && (tail[2] | 0x20) == 'l' && (tail[3] | 0x20) == 's';
}

ReadResult readXls(const std::string& hostPath) {
  try {
    // Running out of memory anywhere in the read ends up here as an ordinary refusal; by then
    // unwinding has closed the FreeXL handle and freed the partial workbook.
    return Reader(hostPath).run();
  } catch (const std::bad_alloc&) {
    return notEnoughMemory(hostPath);
  }
}

}  // namespace excel
