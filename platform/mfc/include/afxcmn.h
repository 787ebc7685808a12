// MFC's common controls: the list view and tooltips, over commctrl.h's messages.
#pragma once

#include <commctrl.h>

#include "afxwin.h"

class CB_MFC_API CListCtrl : public CWnd {
 public:
  // Column and item indices are zero-based; -1 for a failure. A width of -1
  // leaves the column's width to the control.
  int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertColumn(int col, const LVCOLUMN* column);
  // The previous extended style (LVS_EX_...).
  DWORD SetExtendedStyle(DWORD exStyle);
  DWORD GetExtendedStyle() const;

  // The item's index: at most the count, as the control places it.
  int InsertItem(int item, LPCTSTR text);
  int InsertItem(const LVITEM* item);
  BOOL SetItemText(int item, int subItem, LPCTSTR text);
  CString GetItemText(int item, int subItem) const;
  int GetItemText(int item, int subItem, LPTSTR text, int length) const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;

  // The next item after item (-1: from the start) with the LVNI_ flags.
  int GetNextItem(int item, int flags) const;
  UINT GetSelectedCount() const;
  // Walks the selected items: NULL when none is selected; each
  // GetNextSelectedItem returns an index and moves pos on (NULL after the last).
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
};

class CB_MFC_API CToolTipCtrl : public CWnd {
 public:
  // A tooltip window owned by the parent.
  virtual BOOL Create(CWnd* parent, DWORD style = 0);
  // The tip shown over the window (a control of the parent); without a text
  // it is LPSTR_TEXTCALLBACK, as in MFC.
  BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rectTool = nullptr, UINT_PTR idTool = 0);
  void Activate(BOOL activate);
  // Hands a message of the tool's window on, so the tip sees the mouse.
  void RelayEvent(LPMSG msg);
  int GetToolCount() const;
};
