// Tooltip controls ("tooltips_class32"): their tools and texts. Nothing is
// shown; relayed mouse messages are taken and the last one kept.
#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "sim/win32.h"
#include "window_manager.h"

namespace sim::win32 {

namespace {

// A tool is identified by wnd and id together. setText fills at most one of text and resource, so
// a callback or a resource id leaves text empty.
struct Tool {
  UINT flags = 0;
  HWND wnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  std::wstring text;
  LPWSTR resource = nullptr;  // LPSTR_TEXTCALLBACKW, or a string's id (MAKEINTRESOURCE)
  LPARAM param = 0;
};

struct TooltipData : ControlData {
  std::vector<Tool> tools;
  bool active = true;
  std::size_t relayed = 0;
  MSG lastRelayed{};
};

// The fields up to lpszText are in every TOOLINFO version.
bool usable(const TTTOOLINFOW* info) { return info && info->cbSize >= offsetof(TTTOOLINFOW, lParam); }

// Matches window and id as a pair, so two windows may use the same id. Call usable() on info
// first.
std::vector<Tool>::iterator findTool(TooltipData& t, const TTTOOLINFOW* info) {
  return std::find_if(t.tools.begin(), t.tools.end(),
                      [&](const Tool& tool) { return tool.wnd == info->hwnd && tool.id == info->uId; });
}

// Clears both forms before setting one. The callback marker and resource ids are not addresses of
// characters, so they must be recognised before text is read as a string.
void setText(Tool& tool, LPWSTR text) {
  tool.text.clear();
  tool.resource = nullptr;
  if (text == LPSTR_TEXTCALLBACKW || (text && IS_INTRESOURCE(text)))
    tool.resource = text;
  else if (text)
    tool.text = text;
}

}  // namespace

LRESULT CALLBACK tooltipProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = findWindow(wnd);
  if (!w) return 0;
  // Made before the lookup below, so that WM_NCCREATE itself finds the state and goes on to
  // DefWindowProcW like other unhandled messages.
  if (msg == WM_NCCREATE) w->control = std::make_unique<TooltipData>();
  auto* t = controlData<TooltipData>(w);
  if (!t) return DefWindowProcW(wnd, msg, wParam, lParam);
  const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
  switch (msg) {
    case TTM_ACTIVATE:
      t->active = wParam != 0;
      return 0;
    case TTM_ADDTOOLW: {
      if (!usable(info)) return FALSE;
      Tool tool;
      tool.flags = info->uFlags;
      tool.wnd = info->hwnd;
      tool.id = info->uId;
      tool.rect = info->rect;
      tool.instance = info->hinst;
      // lParam lies beyond the shortest structure usable() accepts; a shorter caller's tool keeps
      // param 0.
      if (info->cbSize >= sizeof(TTTOOLINFOW)) tool.param = info->lParam;
      setText(tool, info->lpszText);
      // Adding a known window and id pair replaces that tool, so the pair stays unique and the
      // count does not grow.
      auto it = findTool(*t, info);
      if (it != t->tools.end())
        *it = std::move(tool);
      else
        t->tools.push_back(std::move(tool));
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (usable(info))
        if (auto it = findTool(*t, info); it != t->tools.end()) t->tools.erase(it);
      return 0;
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(t->tools.size());
    case TTM_UPDATETIPTEXTW:
      if (usable(info))
        if (auto it = findTool(*t, info); it != t->tools.end()) setText(*it, info->lpszText);
      return 0;
    case TTM_GETTEXTW: {
      auto* out = reinterpret_cast<TTTOOLINFOW*>(lParam);
      if (!usable(out) || !out->lpszText) return 0;
      auto it = findTool(*t, out);
      // An unknown tool, and one whose text is a callback or resource id, both give an empty
      // string.
      const std::wstring text = it != t->tools.end() ? it->text : std::wstring();
      // wParam is the buffer's size in characters; 0 from callers that predate it.
      const WPARAM size = wParam ? wParam : 80;
      // Copies at most size - 1 characters and a terminator: 79 characters for the default of 80.
      copyText(text, size, reinterpret_cast<LPARAM>(out->lpszText));
      return 0;
    }
    case TTM_RELAYEVENT:
      if (const auto* m = reinterpret_cast<const MSG*>(lParam)) {
        ++t->relayed;
        t->lastRelayed = *m;
      }
      return 0;
    case WM_SETFONT:
    case WM_GETFONT:
      return 0;
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

// Null for a handle that is not live or whose control state is of another type.
std::optional<TooltipState> tooltipState(HWND tooltip) {
  auto* t = controlData<TooltipData>(findWindow(tooltip));
  if (!t) return std::nullopt;
  return TooltipState{t->active, t->relayed, t->lastRelayed};
}

}  // namespace sim::win32
