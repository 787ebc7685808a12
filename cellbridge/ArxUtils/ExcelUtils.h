#pragma once
#include <afxdisp.h>

#include "StdAfx.h"
#include "ArxUtils/StringArrayEx.h"

// Cell texts read from a range: rows top to bottom, each its cells left to right.
class CStringTable : public CArray<CStringArrayEx, CStringArrayEx&> {
 public:
  ~CStringTable() override;
  // Appends a copy of a finished row.
  void AppendRow(const CStringArrayEx& row);
  CString m_sourceAddress;  // the address the table was read from
};

// The one connection to the spreadsheet program: its Application, the
// workbook and the worksheet the module works in, all class-wide. Every
// member is called by dispatch id; every failure is caught and reported here.
class ExcelUtils {
 public:
  virtual ~ExcelUtils();

  // Connects to the running spreadsheet program (made visible) and to its
  // active workbook and sheet when it shows one. FALSE, silently, when none runs.
  static BOOL AttachToRunningExcel();
  // Starts a new instance, visible and in front. FALSE after showing why.
  static BOOL CreateExcel();
  // Lets go of the connection; never closes a workbook nor ends the program.
  static void ReleaseExcel();
  // Shows the system's text for sc, or a fallback naming it.
  static void ShowOleError(SCODE sc);

  // Attaches to the running program and opens (or reuses) the workbook at path.
  static BOOL AttachToWorkbook(const CString& path);
  // The workbook at path: reused when open under that path, refused (with a
  // message) when another of the same name is open, else opened.
  static BOOL OpenWorkbook(const CString& path, int readOnly);
  static BOOL AddWorkbook();
  // A worksheet to work in, adding a workbook when none is open.
  static BOOL EnsureActiveSheet();
  // Makes the sheet of that name (case ignored) of the active workbook current and visible.
  static BOOL ActivateWorksheet(const CString& name);
  // "$B$2" or "$B$2:$D$9" for a selected range; empty for anything else.
  static CString GetSelectionAddress();
  // A range's Address in A1 style, absolute ($B$3), its other arguments left
  // out. Dispatch exceptions reach the caller.
  static CString RangeAddress(COleDispatchDriver& range);
  // Reads the displayed texts of the cells at address, trimmed, row by row.
  static BOOL ReadRange(CStringTable& table, const CString& address);
  // The displayed text of Range(cell) of the worksheet, untrimmed: one Range
  // call and one Text call. FALSE, silently, when it cannot be read: a failed
  // cell costs its caller only that cell.
  static BOOL ReadCellText(const CString& cell, CString& text);

  // The export buffer: texts gathered in memory and written in one call.
  static void CreateExportBuffer(long rows, long columns);
  static void PutExportCell(const CString& text, long row, long column);
  static void WriteExportBuffer(const CString& address);
  static BOOL AutoFitUsedColumns();

  // Ends the spreadsheet program (Application.Quit).
  static void QuitExcel();

  // Application.DisplayAlerts, EditDirectlyInCell and Interactive, for the export.
  static BOOL GetDisplayAlerts();
  static void SetDisplayAlerts(BOOL on);
  static BOOL GetEditDirectlyInCell();
  static void SetEditDirectlyInCell(BOOL on);
  static void SetInteractive(BOOL on);

  static COleDispatchDriver s_application;
  static COleDispatchDriver s_workbook;
  static COleDispatchDriver s_worksheet;
  static long s_majorVersion;
  static COleSafeArray s_exportBuffer;
};

// A workflow's use of the spreadsheet program, from its start to its end,
// which runs on every path: the owning form starts an instance and quits it
// at the end; the sharing form attaches to the running one (starting one
// when none runs) and leaves it running.
class ExcelInstanceGuard {
 public:
  ExcelInstanceGuard();
  // dataAtHand: 1 when the running program, or the workbook at path, is at hand.
  ExcelInstanceGuard(const CString* workbookPath, int& dataAtHand);
  ~ExcelInstanceGuard();
  ExcelInstanceGuard(const ExcelInstanceGuard&) = delete;
  ExcelInstanceGuard& operator=(const ExcelInstanceGuard&) = delete;

 private:
  int m_ownsInstance = 0;
};
