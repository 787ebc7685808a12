/*
 * Wraps COleDispatchDriver::InvokeHelper so that each kind of property access is one typed call.
 * Object reads hand the returned reference to an auto-releasing handle. Nothing is caught here: a
 * failed call throws an MFC exception, which the caller has to handle.
 */
#include "ArxUtils/ExcelDispatch.h"

namespace ExcelDispatch {

void getObject(COleDispatchDriver& from, DISPID id, COleDispatchDriver& into) {
  LPDISPATCH object = nullptr;
  from.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, nullptr);
  into.AttachDispatch(object, TRUE);
}

long getLong(COleDispatchDriver& from, DISPID id) {
  long value = 0;
  from.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_I4, &value, nullptr);
  return value;
}

BOOL getBool(COleDispatchDriver& from, DISPID id) {
  BOOL value = FALSE;
  from.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BOOL, &value, nullptr);
  return value;
}

CString getString(COleDispatchDriver& from, DISPID id) {
  CString value;
  from.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &value, nullptr);
  return value;
}

void putBool(COleDispatchDriver& on, DISPID id, BOOL value) {
  static const BYTE kParams[] = VTS_BOOL;
  on.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kParams, value);
}

// The index travels as a VARIANT, and VTS_VARIANT expects a pointer to one, hence the address of a
// named local.
void getItem(COleDispatchDriver& collection, long index, COleDispatchDriver& into) {
  static const BYTE kParams[] = VTS_VARIANT;
  LPDISPATCH object = nullptr;
  const COleVariant at(index);
  collection.InvokeHelper(dispid::kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, kParams, &at);
  into.AttachDispatch(object, TRUE);
}

}  // namespace ExcelDispatch
