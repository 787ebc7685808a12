/*
 * Keeps one connection to Excel in static handles for the application, workbook and worksheet, and
 * moves cell texts through it in both directions. A connection starts by attaching to a running
 * instance or creating one; then a workbook and a sheet are chosen, and the range functions work
 * on s_worksheet. Most calls run inside guarded, which turns exceptions into a plain result.
 * Exports are collected in a static array first and written to the sheet in one call.
 * ExcelInstanceGuard ties connecting and releasing to a scope.
 */
#include "ArxUtils/ExcelUtils.h"

#include <comdef.h>

#include <cwctype>

#include "ArxUtils/ExcelDispatch.h"

namespace {

using namespace ExcelDispatch;

// Excel's Range interface: what a selection must offer to have an address.
const IID kIID_Range = {0x00020846, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Stands for an optional argument left out: automation recognises a VT_ERROR variant holding
// DISP_E_PARAMNOTFOUND. It is static, so its address stays valid for every call that passes it.
const COleVariant& missing() {
  static const COleVariant value(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);
  return value;
}

// Runs body; a failure of its calls is reported as every operation here
// reports it (an MFC exception shown, a COM error object silently). False then.
template <class Body>
bool guarded(Body body) {
  try {
    // An early return inside body still counts as success; only an exception gives false. Callers
    // that need to tell the two apart set a flag of their own.
    body();
    return true;
  } catch (const _com_error&) {
    return false;
  } catch (CException* e) {
    ExcelUtils::ShowOleError(COleException::Process(e));
    // MFC exceptions are caught by pointer and must be freed with Delete.
    e->Delete();
    return false;
  }
}

// An object handed back in a VARIANT, taken over by a handle.
void attachFromVariant(VARIANT& v, COleDispatchDriver& into) {
  LPDISPATCH object = nullptr;
  if (v.vt == VT_DISPATCH) {
    object = v.pdispVal;
    v.vt = VT_EMPTY;  // the reference moves to the handle
  }
  // Frees any other content, such as a string; the handle is then left empty.
  VariantClear(&v);
  into.AttachDispatch(object, TRUE);
}
// The displayed text of a range, without white space around it.
CString textOf(COleDispatchDriver& range) {
  COleVariant text;
  range.InvokeHelper(dispid::kText, DISPATCH_PROPERTYGET, VT_VARIANT, &text, nullptr);
  CString result;
  // Text is Null when the cells of a range show different texts; the result is then empty.
  if (text.vt == VT_BSTR && text.bstrVal) result = text.bstrVal;
  result.Trim();
  return result;
}
void rangeOf(COleDispatchDriver& sheet, const COleVariant& cell1, const COleVariant& cell2, COleDispatchDriver& into) {
  static const BYTE kParams[] = VTS_VARIANT VTS_VARIANT;
  LPDISPATCH object = nullptr;
  sheet.InvokeHelper(dispid::kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, kParams, &cell1, &cell2);
  into.AttachDispatch(object, TRUE);
}

// Steps of attaching shared by both forms: the running program, visible.
bool attachApplication() {
  // The program is looked up before the old connection is dropped, so when Excel is not registered
  // the current handles survive. From ReleaseExcel on, a failure leaves the earlier connection
  // gone.
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid))) return false;
  ExcelUtils::ReleaseExcel();
  IUnknown* running = nullptr;
  if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return false;
  IDispatch* dispatch = nullptr;
  const HRESULT hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  // QueryInterface took a reference of its own, so this one is given back whether or not it
  // succeeded.
  running->Release();
  if (FAILED(hr) || !dispatch) return false;
  ExcelUtils::s_application.AttachDispatch(dispatch, TRUE);
  return guarded([] {
    if (!getBool(ExcelUtils::s_application, dispid::kVisible)) putBool(ExcelUtils::s_application, dispid::kVisible, TRUE);
  });
}

// ---- addresses -------------------------------------------------------------

bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
// A is 1 and Z is 26, in either case, so "b" gives 2.
long letterValue(wchar_t c) { return static_cast<long>(std::towupper(c) - L'A' + 1); }

// The integer starting at text[at], up to the first non-digit; 0 without digits.
long leadingNumber(const CString& text, int at) {
  long value = 0;
  for (int i = at; i < text.GetLength() && std::iswdigit(text[i]); ++i) value = value * 10 + (text[i] - L'0');
  return value;
}

// The cell of an absolute reference whose text starts at text[at], right
// after its first "$": "B$4", "AB$12", or "3" for a whole row. False for
// anything else. Columns beyond two letters give row 0.
bool cellAt(const CString& text, int at, long& row, long& column) {
  // Both are cleared first, so a part the text lacks reads as 0, which ReadRange rejects. "3"
  // gives row 3 and column 0.
  row = column = 0;
  if (at >= text.GetLength()) return false;
  const wchar_t first = text[at];
  if (std::iswdigit(first)) {
    row = leadingNumber(text, at);
    return true;
  }
  if (!isLetter(first)) return false;
  const wchar_t next = at + 1 < text.GetLength() ? text[at + 1] : L'\0';
  if (next == L'$') {
    column = letterValue(first);
    row = leadingNumber(text, at + 2);
    return true;
  }
  if (!isLetter(next)) return false;
  // Two letters count in base 26 without a zero digit: "AB$12" gives 26 * 1 + 2 = 28, and row 12.
  column = 26 * letterValue(first) + letterValue(next);
  if (at + 2 < text.GetLength() && text[at + 2] == L'$') row = leadingNumber(text, at + 3);
  return true;
}

// Shows the meter for the read and restores the status bar however the read ends.
class ProgressMeter {
 public:
  explicit ProgressMeter(int last) { acedSetStatusBarProgressMeter(L"Reading Excel data ...", 0, last); }
  ~ProgressMeter() { acedRestoreStatusBar(); }
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;
};

}  // namespace

// ---- the table of cell texts ------------------------------------------------------

CStringTable::~CStringTable() = default;

// The table grows by an empty row, which then takes a copy of the texts, so the caller's row may
// go out of scope afterwards.
void CStringTable::AppendRow(const CStringArrayEx& row) {
  const INT_PTR last = GetSize();
  SetSize(last + 1);
  ElementAt(last).Copy(row);
}

// ---- the connection ------------------------------------------------------------

COleDispatchDriver ExcelUtils::s_application;
COleDispatchDriver ExcelUtils::s_workbook;
COleDispatchDriver ExcelUtils::s_worksheet;
long ExcelUtils::s_majorVersion = 0;
COleSafeArray ExcelUtils::s_exportBuffer;

ExcelUtils::~ExcelUtils() = default;

// With no workbook open this still succeeds, with only the application attached; EnsureActiveSheet
// can then supply a workbook and sheet.
BOOL ExcelUtils::AttachToRunningExcel() {
  if (!attachApplication()) return FALSE;
  return guarded([] {
    COleDispatchDriver workbooks;
    getObject(s_application, dispid::kWorkbooks, workbooks);
    if (getLong(workbooks, dispid::kCount) > 0) {
      getObject(s_application, dispid::kActiveWorkbook, s_workbook);
      getObject(s_workbook, dispid::kActiveSheet, s_worksheet);
    }
  }) ? TRUE : FALSE;
}

BOOL ExcelUtils::CreateExcel() {
  ReleaseExcel();
  try {
    // CreateDispatch fills this object with the reason for a failure. Throwing it sends that case
    // through the same handler as a failed property call; on success it has to be deleted here.
    auto* error = new COleException;
    if (!s_application.CreateDispatch(L"Excel.Application", error)) throw error;
    error->Delete();
    if (getBool(s_application, dispid::kVisible)) return TRUE;
    putBool(s_application, dispid::kVisible, TRUE);
    const CString version = getString(s_application, dispid::kVersion);
    // Only the digits before the point count: "12.0" gives 12.
    s_majorVersion = leadingNumber(version, 0);
    if (s_majorVersion >= 12) {
      const long hwnd = getLong(s_application, dispid::kHwnd);
      // The handle arrives as a long and is widened to pointer size before the cast.
      if (hwnd != 0) SetForegroundWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(hwnd)));
    }
    return TRUE;
  } catch (const _com_error& e) {
    AfxMessageBox(e.ErrorMessage(), MB_OK);
    return FALSE;
  } catch (CException* e) {
    ShowOleError(COleException::Process(e));
    e->Delete();
    return FALSE;
  }
}

// Lets go of the sheet, then the workbook, then the application. DetachDispatch empties each
// handle without releasing it, hence the explicit Release; a second call finds empty handles and
// does nothing. Excel itself is not told to quit, which is QuitExcel's task and has to come
// earlier, while s_application is still attached.
void ExcelUtils::ReleaseExcel() {
  if (LPDISPATCH sheet = s_worksheet.DetachDispatch()) sheet->Release();
  if (LPDISPATCH book = s_workbook.DetachDispatch()) book->Release();
  s_majorVersion = 0;
  if (LPDISPATCH app = s_application.DetachDispatch()) app->Release();
}

// Shows the system's text for the code, or the bare code in hexadecimal when the system has none.
// FormatMessageW allocates the text, so it is freed with LocalFree.
void ExcelUtils::ShowOleError(SCODE sc) {
  LPWSTR text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(sc), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                     reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  if (length != 0 && text) {
    AfxMessageBox(text, MB_ICONINFORMATION);
    LocalFree(text);
    return;
  }
  CString message;
  message.Format(L"\n%s(%d): OLE Execption caught: SCODE = %x", L"ExcelUtils", __LINE__, static_cast<unsigned>(sc));
  AfxMessageBox(message, MB_ICONINFORMATION);
}

// ---- workbooks and worksheets -----------------------------------------------------

BOOL ExcelUtils::AttachToWorkbook(const CString& path) {
  if (!attachApplication()) return FALSE;
  OpenWorkbook(path, 0);
  guarded([] {
    // Attaching emptied the handles, so a workbook found here is the one OpenWorkbook has just
    // set.
    if (s_workbook.m_lpDispatch) getObject(s_workbook, dispid::kActiveSheet, s_worksheet);
  });
  return TRUE;
}

// Makes the workbook at path the current one, reusing it when it is already open; readOnly matters
// only when it is opened here. s_worksheet is not touched, so a sheet has to be chosen before
// cells are read.
BOOL ExcelUtils::OpenWorkbook(const CString& path, int readOnly) {
  if (path.IsEmpty()) return FALSE;
  wchar_t name[_MAX_FNAME] = {}, extension[_MAX_EXT] = {};
  _wsplitpath(path, nullptr, nullptr, name, extension);
  const CString bareName = CString(name) + extension;
  BOOL opened = FALSE;
  guarded([&] {
    COleDispatchDriver workbooks;
    getObject(s_application, dispid::kWorkbooks, workbooks);
    const long count = getLong(workbooks, dispid::kCount);
    for (long i = 1; i <= count; ++i) {
      COleDispatchDriver book;
      getItem(workbooks, i, book);
      // The full path is tested before the bare name, because a workbook that is already open
      // matches both. With C:\a\x.xlsx open, asking for C:\b\x.xlsx matches by name only, which
      // ends in the message and FALSE.
      if (getString(book, dispid::kFullName).CompareNoCase(path) == 0) {
        // Fetched again because the local handle releases its own reference at the end of the
        // pass.
        getItem(workbooks, i, s_workbook);
        opened = TRUE;
        return;
      }
      if (getString(book, dispid::kName).CompareNoCase(bareName) == 0) {
        CString message;
        message.Format(
            L"A document with the name '%s' is already open. You cannot open two documents with the same name, even "
            L"if the documents are in different folders.\nTo open the second document, either close the document "
            L"that's currently open, or rename one of the documents.",
            bareName.GetString());
        AfxMessageBox(message, MB_OK);
        return;
      }
    }
    // One entry for each argument of Open: the path and twelve variants, of which two are given
    // and ten left out. InvokeHelper takes variable arguments, so the compiler does not check this
    // list against the call.
    static const BYTE kParams[] = VTS_BSTR VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
        VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT;
    const COleVariant updateLinks(1L), readOnlyFlag(static_cast<long>(readOnly));
    const COleVariant& m = missing();
    LPDISPATCH book = nullptr;
    workbooks.InvokeHelper(dispid::kOpen, DISPATCH_METHOD, VT_DISPATCH, &book, kParams, path.GetString(), &updateLinks,
                           &readOnlyFlag, &m, &m, &m, &m, &m, &m, &m, &m, &m, &m);
    s_workbook.AttachDispatch(book, TRUE);
    opened = TRUE;
  });
  return opened;
}

// A failure has been shown by guarded and leaves s_workbook as it was; the result is TRUE either
// way.
BOOL ExcelUtils::AddWorkbook() {
  guarded([] {
    COleDispatchDriver workbooks;
    getObject(s_application, dispid::kWorkbooks, workbooks);
    static const BYTE kParams[] = VTS_VARIANT;
    LPDISPATCH book = nullptr;
    workbooks.InvokeHelper(dispid::kAdd, DISPATCH_METHOD, VT_DISPATCH, &book, kParams, &missing());
    s_workbook.AttachDispatch(book, TRUE);
  });
  return TRUE;
}

BOOL ExcelUtils::EnsureActiveSheet() {
  if (!s_application.m_lpDispatch) {
    AfxMessageBox(L"Failed to get an instance of Excel!", MB_OK);
    return FALSE;
  }
  return guarded([] {
    COleDispatchDriver workbooks;
    getObject(s_application, dispid::kWorkbooks, workbooks);
    if (getLong(workbooks, dispid::kCount) < 1) {
      static const BYTE kParams[] = VTS_VARIANT;
      LPDISPATCH added = nullptr;
      workbooks.InvokeHelper(dispid::kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, kParams, &missing());
      // The new workbook becomes the active one and is fetched as such below, so this reference is
      // not needed.
      if (added) added->Release();
    }
    // A workbook already chosen is kept, and the sheet taken is that workbook's active one, even
    // if another workbook is in front.
    if (!s_workbook.m_lpDispatch) getObject(s_application, dispid::kActiveWorkbook, s_workbook);
    getObject(s_workbook, dispid::kActiveSheet, s_worksheet);
  }) ? TRUE : FALSE;
}

BOOL ExcelUtils::ActivateWorksheet(const CString& name) {
  if (name.IsEmpty()) return FALSE;
  BOOL found = FALSE;
  guarded([&] {
    COleDispatchDriver book, sheets;
    // The search covers the workbook active in Excel, which need not be s_workbook.
    getObject(s_application, dispid::kActiveWorkbook, book);
    getObject(book, dispid::kWorksheets, sheets);
    for (long i = 1; i <= getLong(sheets, dispid::kCount); ++i) {
      COleDispatchDriver sheet;
      getItem(sheets, i, sheet);
      if (getString(sheet, dispid::kName).CompareNoCase(name) != 0) continue;
      getItem(sheets, i, s_worksheet);
      static const BYTE kParams[] = VTS_I4;
      // Excel does not activate a hidden sheet, so it is made visible first. The value goes as a
      // long, since a sheet's Visible is not a plain flag.
      s_worksheet.InvokeHelper(dispid::kVisible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kParams, 1L);
      s_worksheet.InvokeHelper(dispid::kActivate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
      found = TRUE;
      return;
    }
  });
  return found;
}

CString ExcelUtils::GetSelectionAddress() {
  CString address;
  guarded([&] {
    COleDispatchDriver selection;
    getObject(s_application, dispid::kSelection, selection);
    if (!selection.m_lpDispatch) return;
    LPUNKNOWN range = nullptr;
    // Asks only whether the selection is a range; a selected chart or shape ends here with an
    // empty address. The reference gained is dropped at once, as selection holds its own.
    if (FAILED(selection.m_lpDispatch->QueryInterface(kIID_Range, reinterpret_cast<void**>(&range))) || !range) return;
    range->Release();
    address = RangeAddress(selection);
  });
  return address;
}

// The omitted row and column arguments default to absolute, giving addresses such as "$B$4", the
// form cellAt reads. Exceptions pass to the caller, so call this inside guarded or a try block.
CString ExcelUtils::RangeAddress(COleDispatchDriver& range) {
  static const BYTE kParams[] = VTS_VARIANT VTS_VARIANT VTS_I4 VTS_VARIANT VTS_VARIANT;
  const COleVariant& m = missing();
  CString address;
  range.InvokeHelper(dispid::kAddress, DISPATCH_PROPERTYGET, VT_BSTR, &address, kParams, &m, &m, 1L, &m, &m);
  return address;
}

// Appends the displayed texts of address to table, one table row for each sheet row. Without a
// colon the address goes to Excel as it stands and adds one row with one text. Rows read before a
// failure stay in the table.
BOOL ExcelUtils::ReadRange(CStringTable& table, const CString& address) {
  table.m_sourceAddress = address;
  const int colon = address.Find(L':');
  if (colon <= 0) {
    return guarded([&] {
      COleDispatchDriver cell;
      rangeOf(s_worksheet, COleVariant(address), missing(), cell);
      CStringArrayEx row;
      row.Add(textOf(cell));
      table.AppendRow(row);
    }) ? TRUE : FALSE;
  }
  long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  const int dollar = address.Find(L'$');
  // Parsing starts after the "$": "$B$2:$D$5" gives row 2, column 2 and row 5, column 4.
  if (dollar >= 0) cellAt(address, dollar + 1, r1, c1);
  if (colon + 1 < address.GetLength() && address[colon + 1] == L'$') cellAt(address, colon + 2, r2, c2);
  return guarded([&] {
    COleDispatchDriver cells;
    getObject(s_worksheet, dispid::kCells, cells);
    // The range B2:D5 has 3 * 4 = 12 cells, so the meter runs to 13.
    ProgressMeter meter(static_cast<int>((c2 - c1 + 1) * (r2 - r1 + 1) + 1));
    // Whole rows such as "$3:$5" have no columns and end here: the table gains no row, yet the
    // result is TRUE.
    if (r1 <= 0 || c1 <= 0 || r2 <= 0 || c2 <= 0) return;
    int done = 0;
    static const BYTE kParams[] = VTS_VARIANT VTS_VARIANT;
    for (long r = r1; r <= r2; ++r) {
      CStringArrayEx row;
      for (long c = c1; c <= c2; ++c) {
        VARIANT item;
        VariantInit(&item);
        const COleVariant rowIndex(r), columnIndex(c);
        cells.InvokeHelper(dispid::kItem, DISPATCH_PROPERTYGET, VT_VARIANT, &item, kParams, &rowIndex, &columnIndex);
        COleDispatchDriver cell;
        attachFromVariant(item, cell);
        row.Add(textOf(cell));
        acedSetStatusBarProgressMeterPos(++done);
      }
      table.AppendRow(row);
    }
  }) ? TRUE : FALSE;
}

// Reads one text without the trimming that ReadRange applies. It has its own handlers instead of
// guarded so that a failure shows no box; text is then unchanged.
BOOL ExcelUtils::ReadCellText(const CString& cell, CString& text) {
  try {
    COleDispatchDriver range;
    rangeOf(s_worksheet, COleVariant(cell), missing(), range);
    COleVariant shown;
    range.InvokeHelper(dispid::kText, DISPATCH_PROPERTYGET, VT_VARIANT, &shown, nullptr);
    // A range whose cells show different texts gives Null, which is no text.
    if (shown.vt != VT_BSTR) return FALSE;
    text = shown.bstrVal ? shown.bstrVal : L"";
    return TRUE;
  } catch (const _com_error&) {
    return FALSE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

// ---- the export buffer --------------------------------------------------------------

void ExcelUtils::CreateExportBuffer(long rows, long columns) {
  DWORD elements[2] = {static_cast<DWORD>(rows), static_cast<DWORD>(columns)};
  s_exportBuffer.Create(VT_BSTR, 2, elements);
}

void ExcelUtils::PutExportCell(const CString& text, long row, long column) {
  // An element size of 0 is taken as no buffer. Without one, or with a position outside it, the
  // text is dropped without a report.
  if (s_exportBuffer.GetElemSize() == 0 || row < 0 || column < 0) return;
  long lastRow = 0, lastColumn = 0;
  s_exportBuffer.GetUBound(1, &lastRow);
  s_exportBuffer.GetUBound(2, &lastColumn);
  if (row > lastRow || column > lastColumn) return;
  long at[2] = {row, column};
  BSTR copy = SysAllocString(text);
  // The array stores its own copy of the string, so the local one is freed afterwards.
  s_exportBuffer.PutElement(at, copy);
  SysFreeString(copy);
}

// Writes the whole buffer with its top left corner at address, in a single Value call instead of
// one call per cell.
void ExcelUtils::WriteExportBuffer(const CString& address) {
  if (s_exportBuffer.GetElemSize() == 0) return;
  guarded([&] {
    long lastRow = 0, lastColumn = 0;
    s_exportBuffer.GetUBound(1, &lastRow);
    s_exportBuffer.GetUBound(2, &lastColumn);
    COleDispatchDriver corner, target;
    const COleVariant cell(address);
    rangeOf(s_worksheet, cell, cell, corner);
    static const BYTE kResize[] = VTS_VARIANT VTS_VARIANT;
    // Upper bounds become counts: 2 and 1 resize the corner cell to 3 rows by 2 columns.
    const COleVariant rows(lastRow + 1), columns(lastColumn + 1);
    LPDISPATCH resized = nullptr;
    corner.InvokeHelper(dispid::kResize, DISPATCH_PROPERTYGET, VT_DISPATCH, &resized, kResize, &rows, &columns);
    target.AttachDispatch(resized, TRUE);
    static const BYTE kValue[] = VTS_VARIANT;
    target.InvokeHelper(dispid::kValue, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kValue,
                        static_cast<const VARIANT*>(&s_exportBuffer));
  });
  // Cleared after a failure too, so a further export has to begin with CreateExportBuffer.
  s_exportBuffer.Clear();
}

BOOL ExcelUtils::AutoFitUsedColumns() {
  guarded([] {
    COleDispatchDriver used, columns;
    getObject(s_worksheet, dispid::kUsedRange, used);
    getObject(used, dispid::kColumns, columns);
    // AutoFit returns a variant; this one receives it and frees it.
    COleVariant ignored;
    columns.InvokeHelper(dispid::kAutoFit, DISPATCH_METHOD, VT_VARIANT, &ignored, nullptr);
  });
  return TRUE;
}

// Only asks Excel to quit; the handles stay attached until ReleaseExcel.
void ExcelUtils::QuitExcel() {
  guarded([] { s_application.InvokeHelper(dispid::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); });
}

// FALSE can also mean that the property could not be read.
BOOL ExcelUtils::GetDisplayAlerts() {
  BOOL on = FALSE;
  guarded([&] { on = getBool(s_application, dispid::kDisplayAlerts); });
  return on;
}
void ExcelUtils::SetDisplayAlerts(BOOL on) {
  guarded([&] { putBool(s_application, dispid::kDisplayAlerts, on); });
}
BOOL ExcelUtils::GetEditDirectlyInCell() {
  BOOL on = FALSE;
  guarded([&] { on = getBool(s_application, dispid::kEditDirectlyInCell); });
  return on;
}
void ExcelUtils::SetEditDirectlyInCell(BOOL on) {
  guarded([&] { putBool(s_application, dispid::kEditDirectlyInCell, on); });
}
void ExcelUtils::SetInteractive(BOOL on) {
  guarded([&] { putBool(s_application, dispid::kInteractive, on); });
}

// ---- the scope of a workflow's use ------------------------------------------------------

ExcelInstanceGuard::ExcelInstanceGuard() : m_ownsInstance(1) { ExcelUtils::CreateExcel(); }

// Prefers a running Excel and creates an instance only when attaching fails. dataAtHand stays 1
// after attaching, becomes 0 when a blank workbook had to be added, and otherwise tells whether
// the workbook at the path was opened.
ExcelInstanceGuard::ExcelInstanceGuard(const CString* workbookPath, int& dataAtHand) {
  dataAtHand = 1;
  const bool withPath = workbookPath != nullptr;
  const BOOL attached = withPath ? ExcelUtils::AttachToWorkbook(*workbookPath) : ExcelUtils::AttachToRunningExcel();
  if (!attached) {
    ExcelUtils::CreateExcel();
    if (!withPath) {
      dataAtHand = 0;
      ExcelUtils::AddWorkbook();
    } else {
      dataAtHand = ExcelUtils::OpenWorkbook(*workbookPath, 0);
    }
  }
  // Runs on every path, because neither AddWorkbook nor OpenWorkbook sets s_worksheet.
  ExcelUtils::EnsureActiveSheet();
}

ExcelInstanceGuard::~ExcelInstanceGuard() {
  // Quitting goes through s_application, so it has to come before the release.
  if (m_ownsInstance == 1) ExcelUtils::QuitExcel();
  ExcelUtils::ReleaseExcel();
}
