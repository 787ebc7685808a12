// Calls into the spreadsheet program's object model by dispatch id, for the
// connection (ExcelUtils), the cell picker and the worksheet workflows.
#pragma once
#include <afxdisp.h>

namespace ExcelDispatch {

// Dispatch ids of the members called, by object.
namespace dispid {
constexpr DISPID kVisible = 0x22E, kVersion = 0x188, kHwnd = 0x79E, kWorkbooks = 0x23C, kActiveWorkbook = 0x134,
                 kSelection = 0x93, kActiveCell = 0x131, kDisplayAlerts = 0x157, kEditDirectlyInCell = 0x3A1,
                 kInteractive = 0x169, kQuit = 0x12E;
constexpr DISPID kCount = 0x76, kItem = 0xAA, kOpen = 0x2AA, kAdd = 0xB5;
constexpr DISPID kFullName = 0x121, kName = 0x6E, kActiveSheet = 0x133, kWorksheets = 0x1EE;
constexpr DISPID kActivate = 0x130, kRange = 0xC5, kCells = 0xEE, kUsedRange = 0x19C;
constexpr DISPID kAddress = 0xEC, kText = 0x8A, kResize = 0x100, kValue = 0x6, kColumns = 0xF1, kAutoFit = 0xED;
}  // namespace dispid

// Property reads and writes, the result place cleared first; an object read
// goes into the handle at once, which releases what it held.
void getObject(COleDispatchDriver& from, DISPID id, COleDispatchDriver& into);
long getLong(COleDispatchDriver& from, DISPID id);
BOOL getBool(COleDispatchDriver& from, DISPID id);
CString getString(COleDispatchDriver& from, DISPID id);
void putBool(COleDispatchDriver& on, DISPID id, BOOL value);
// An indexed Item of a collection: index counts from 1.
void getItem(COleDispatchDriver& collection, long index, COleDispatchDriver& into);

}  // namespace ExcelDispatch
