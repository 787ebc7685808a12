// user32's window manager: window classes, windows and their properties,
// focus and activation, message queues, the foreground window and message boxes.
#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "sim/ui.h"
#include "sim/win32.h"
#include "window_manager.h"

using sim::win32::Window;
using sim::win32::WindowClass;

namespace {

// What a thread's windows share: its queue of posted messages and its input state.
struct ThreadState {
  std::deque<MSG> queue;  // locked by the table's mutex: other threads post into it
  // Quitting is a flag and not a queued message, so that take() can hold it back until no posted
  // message matches.
  bool quit = false;
  int quitCode = 0;
  HWND focus = nullptr, active = nullptr;
  std::vector<HWND> shownDialogs;  // in the order they were last shown
  std::vector<HWND> modalDialogs;  // run by DialogBoxIndirectParamW, innermost last
  // Changed by take() when a key message is removed from the queue, so it reflects the input read
  // so far, not what is still waiting.
  bool keys[256] = {};
};

// The process-wide registry. Its mutex is not recursive: the functions named Locked expect it to
// be held, while findWindow, IsWindow, IsChild and topLevelOf take it themselves and must not be
// called under it.
struct Table {
  Table();

  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::shared_ptr<WindowClass> hostClass;  // the host's own windows (createWindow)
  ATOM nextAtom = 0xC000;
  HWND foreground = nullptr;
  // Advanced by 4 before use, so the first window's handle is 0x10004.
  std::uintptr_t nextHandle = 0x10000;
  std::unordered_map<std::thread::id, std::shared_ptr<ThreadState>> threads;
  DWORD time = 0;
};

// Never destroyed: windows may be destroyed during static destruction elsewhere.
Table& table() {
  static Table* t = new Table;
  return *t;
}

// Atomic because destroyTree reads it without the table's lock.
std::atomic<sim::win32::WindowDestroyed> gDestroyed{nullptr};

// The system mark set here is what makes UnregisterClassW refuse the class.
std::shared_ptr<WindowClass> makeClass(const wchar_t* name, WNDPROC proc, int windowExtra, ATOM atom = 0) {
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->proc = proc;
  c->windowExtra = windowExtra;
  c->atom = atom;
  c->system = true;
  c->style = CS_GLOBALCLASS;
  return c;
}

// Runs while table() is still initialising its static pointer, so nothing here may call table().
// The dialog class has a fixed atom, 0x8002, which is 32770 as in its name; the other seven take
// 0xC000 to 0xC006, leaving 0xC007 for the first class registered later. hostClass stays out of
// the list, so no lookup by name or atom finds it.
Table::Table() {
  using namespace sim::win32;
  for (auto c :
       {makeClass(L"Button", buttonProc, 0), makeClass(L"Edit", editProc, 0), makeClass(L"Static", staticProc, 0),
        makeClass(L"ComboBox", comboBoxProc, 0),
        makeClass(L"ListBox", listBoxProc, 0), makeClass(L"#32770", DefDlgProcW, DLGWINDOWEXTRA, 0x8002),
        makeClass(WC_LISTVIEWW, listViewProc, 0), makeClass(TOOLTIPS_CLASSW, tooltipProc, 0)}) {
    if (!c->atom) c->atom = nextAtom++;
    classes.push_back(c);
  }
  hostClass = makeClass(L"HostWindow", DefWindowProcW, 0);
}

// Holds the thread's state for as long as the thread runs.
struct ThreadHolder {
  std::shared_ptr<ThreadState> state;
  // Once the entry is gone, PostMessageW to a window this thread created fails instead of filling
  // a queue nobody reads.
  ~ThreadHolder() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.threads.erase(std::this_thread::get_id());
  }
};

// Creates the calling thread's state on first use and enters it in the table, where PostMessageW
// on other threads finds the queue. Fields other than the queue are used by the owning thread
// without the lock.
ThreadState& self() {
  thread_local ThreadHolder holder;
  if (!holder.state) {
    holder.state = std::make_shared<ThreadState>();
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.threads[std::this_thread::get_id()] = holder.state;
  }
  return *holder.state;
}

// ---- lookups under the table's lock --------------------------------------------

Window* liveLocked(Table& t, HWND wnd) {
  auto it = t.windows.find(wnd);
  return it == t.windows.end() ? nullptr : it->second.get();
}

// Follows parent links, not owners, so an owned dialog is no descendant of its owner. A window is
// not its own descendant either. The walk stops at a top-level window or at a parent that is no
// longer live.
bool isDescendantLocked(Table& t, HWND ancestor, HWND wnd) {
  for (Window* w = liveLocked(t, wnd); w && w->parent; w = liveLocked(t, w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

// A name may carry an atom in place of a pointer, so that test must come before the text is read.
// Text names match without regard to case.
std::shared_ptr<WindowClass> findClassLocked(Table& t, LPCWSTR name) {
  if (!name) return nullptr;
  for (auto& c : t.classes) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : sim::win32::equalNoCase(c->name, name))
      return c;
  }
  return nullptr;
}

// findWindow for the public functions: a handle that fails also sets the thread's last error.
std::shared_ptr<Window> live(HWND wnd) {
  auto w = sim::win32::findWindow(wnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// ---- geometry ------------------------------------------------------------------

// The frame and caption around a window's client area.
RECT nonClient(DWORD style, DWORD exStyle) {
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so it must be compared as a whole; a
  // bare WS_BORDER gets an edge of 1. A captioned window with WS_EX_CLIENTEDGE has an edge of 3 +
  // 2 = 5 and a top of 5 + 20 = 25.
  LONG edge = 0;
  if ((style & WS_CAPTION) == WS_CAPTION || (style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = 3;
  else if (style & WS_BORDER)
    edge = 1;
  if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
  const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? 20 : 0;
  return {edge, edge + caption, edge, edge};
}

// The top-left corner of the window's client area on the screen.
POINT clientOrigin(HWND wnd);

// Works with clientOrigin up the parent chain: a child's rectangle is moved by its parent's client
// origin, which in turn needs the parent's screen rectangle. A captioned window at (100, 100) has
// its client origin at (103, 123), so a child at (10, 20) appears at (113, 143).
RECT screenRect(HWND wnd) {
  auto w = sim::win32::findWindow(wnd);
  if (!w) return {};
  RECT r = w->rect;
  if (w->parent) {
    const POINT o = clientOrigin(w->parent);
    r.left += o.x, r.right += o.x, r.top += o.y, r.bottom += o.y;
  }
  return r;
}

POINT clientOrigin(HWND wnd) {
  auto w = sim::win32::findWindow(wnd);
  if (!w) return {};
  const RECT r = screenRect(wnd), nc = nonClient(w->style, w->exStyle);
  return {r.left + nc.left, r.top + nc.top};
}

// ---- focus, activation and destruction -----------------------------------------

void activate(HWND wnd) {
  ThreadState& t = self();
  t.active = wnd;
  if (sim::win32::isDialog(wnd)) {
    // Taking the dialog out before appending it keeps it listed once and makes it the last entry,
    // which inputDialog looks at first.
    auto& shown = t.shownDialogs;
    shown.erase(std::remove(shown.begin(), shown.end(), wnd), shown.end());
    shown.push_back(wnd);
    sim::win32::dialogShown(wnd);
  }
}

// True for the window itself and for any descendant, judged by the calling thread's focus.
bool focusWithin(HWND wnd) {
  const HWND focus = self().focus;
  return focus && (focus == wnd || IsChild(wnd, focus));
}

// Takes the focus away without giving it to another window.
void dropFocus() {
  ThreadState& t = self();
  const HWND old = t.focus;
  // Cleared before the message goes out, so a handler sees no focus, and a focus that the handler
  // sets is not overwritten afterwards.
  t.focus = nullptr;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, 0, 0);
}

// The window is going: the focus and the activation leave it, and the
// dialogs waiting for input forget it.
void leave(HWND wnd, HWND owner) {
  ThreadState& t = self();
  // This needs the window still in the table, since IsChild follows live parent links; callers
  // therefore use leave before destroyTree.
  if (focusWithin(wnd)) dropFocus();
  auto& shown = t.shownDialogs;
  shown.erase(std::remove(shown.begin(), shown.end(), wnd), shown.end());
  if (t.active == wnd || (t.active && IsChild(wnd, t.active))) {
    // The owner may itself be gone or absent, in which case no window is active.
    t.active = IsWindow(owner) ? owner : nullptr;
    // An owner dialog active again has its focus back.
    if (t.active && sim::win32::isDialog(owner) && IsWindowVisible(owner)) sim::win32::dialogShown(owner);
  }
}

// WM_DESTROY to the window, then its children are destroyed, then WM_NCDESTROY
// and it is gone.
void destroyTree(HWND wnd, bool sendDestroy) {
  auto w = sim::win32::findWindow(wnd);
  if (!w) return;
  // Set before any message, so a handler that calls DestroyWindow on this window returns at once
  // and does not start a second destruction.
  w->destroying = true;
  if (sendDestroy) SendMessageW(wnd, WM_DESTROY, 0, 0);
  // Iterates over a copy because each child removes itself from the parent's list as it goes.
  for (HWND child : std::vector<HWND>(w->children)) destroyTree(child, sendDestroy);
  SendMessageW(wnd, WM_NCDESTROY, 0, 0);
  auto& t = table();
  {
    std::lock_guard lock(t.mutex);
    // The local shared pointer keeps the window's memory, so its parent and thread can still be
    // read after the entry is erased.
    t.windows.erase(wnd);
    if (Window* parent = liveLocked(t, w->parent)) {
      auto& siblings = parent->children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), wnd), siblings.end());
    }
    if (t.foreground == wnd) t.foreground = nullptr;
    if (auto it = t.threads.find(w->thread); it != t.threads.end()) {
      auto& queue = it->second->queue;
      // Drops messages still waiting for the window, so the loop does not fetch them for a handle
      // that no longer names anything.
      queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == wnd; }), queue.end());
    }
  }
  // Outside the lock: the observer may ask about windows.
  if (sim::win32::WindowDestroyed observer = gDestroyed) observer(wnd);
}

// ---- the queue -------------------------------------------------------------------

bool admits(Table& t, const MSG& m, HWND filter, UINT first, UINT last) {
  // A filter of -1 admits messages posted without a window, a window admits its own and its
  // descendants' messages, and null admits them all.
  if (filter == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter && !isDescendantLocked(t, filter, m.hwnd)) {
    return false;
  }
  // A range of 0 to 0 means no range. Otherwise both ends are included.
  return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// The next message the filter admits; WM_QUIT once the posted ones are taken.
bool take(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  ThreadState& s = self();
  auto& t = table();
  bool found = false;
  {
    std::lock_guard lock(t.mutex);
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
      // Messages the filter rejects stay where they are, so their order is kept for a later call.
      if (!admits(t, *it, filter, first, last)) continue;
      *msg = *it;
      if (remove) s.queue.erase(it);
      found = true;
      break;
    }
  }
  // Quit is reported when nothing queued passes the filter, even if rejected messages remain. The
  // range must admit WM_QUIT, but the window filter is not consulted. Peeking without removal
  // leaves the flag set.
  if (!found && s.quit && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, 0, {}};
    if (remove) s.quit = false;
    found = true;
  }
  // The bound protects the 256-entry table. A peek that leaves the message queued must not change
  // the key's state, or it would be applied early.
  if (found && remove && msg->wParam < 256) {
    if (msg->message == WM_KEYDOWN) s.keys[msg->wParam] = true;
    if (msg->message == WM_KEYUP) s.keys[msg->wParam] = false;
  }
  return found;
}

void postQuitTo(MSG* msg, int code) { *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(code), 0, 0, {}}; }

}  // namespace

// ---- sim::win32: the internals the other sources share ---------------------------

namespace sim::win32 {

// Takes the table's lock, so it must not be called with it held. The shared pointer returned stays
// valid after the lock is released, though the window may meanwhile leave the table.
std::shared_ptr<Window> findWindow(HWND wnd) {
  if (!wnd) return nullptr;
  auto& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.windows.find(wnd);
  return it == t.windows.end() ? nullptr : it->second;
}

HWND createWindowWith(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                      int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param,
                      void (*prepare)(Window&, void*), void* context) {
  auto& t = table();
  std::shared_ptr<WindowClass> cls;
  {
    std::lock_guard lock(t.mutex);
    // A null class name selects the host class. CreateWindowExW refuses null, so this path is open
    // to internal callers alone.
    cls = className ? findClassLocked(t, className) : t.hostClass;
  }
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (parent && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  self();  // the creating thread's queue, which the window's messages are posted to
  auto w = std::make_shared<Window>();
  w->cls = cls;
  // Shown once created, as WS_VISIBLE windows are.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else if (parent) {
    // The owner is kept as a top-level window: given a button inside a dialog, the dialog becomes
    // the owner.
    w->owner = topLevelOf(parent);
  }
  // A default x or width also decides its partner, whatever y or height holds. This has to precede
  // the rectangle below, whose sums would otherwise use the marker as a number.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  w->rect = {x, y, x + width, y + height};
  w->proc = cls->proc;
  w->instance = instance;
  w->extra.resize(static_cast<size_t>(std::max(cls->windowExtra, 0)));
  w->thread = std::this_thread::get_id();
  HWND wnd;
  {
    std::lock_guard lock(t.mutex);
    // Handles are numbers, as the system's are: they fit in 32 bits, so a
    // handle passed through a 32-bit field (an automation server's Hwnd)
    // still names its window, and are never reused, so a destroyed window's
    // handle cannot come to name a new one.
    wnd = reinterpret_cast<HWND>(t.nextHandle += 4);
    w->handle = wnd;
    t.windows.emplace(wnd, w);
    // Under the same lock as the insertion. A parent destroyed since the check above is simply not
    // linked.
    if (Window* p = liveLocked(t, w->parent)) p->children.push_back(wnd);
  }
  if (prepare) prepare(*w, context);
  CREATESTRUCTW cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // The window is already in the table, so its procedure can look it up here. The control
  // procedures that keep state create it on this message.
  if (!SendMessageW(wnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // WM_CREATE has not been sent, so WM_DESTROY is withheld; WM_NCDESTROY still goes out.
    destroyTree(wnd, false);
    return nullptr;
  }
  // The procedure may have destroyed its own window during the message, so the handle is checked
  // again after each one.
  if (!IsWindow(wnd)) return nullptr;
  // Only -1 refuses the window here. It has been through WM_NCCREATE, so it gets the full
  // destruction with WM_DESTROY.
  if (SendMessageW(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(wnd);
    return nullptr;
  }
  if (!IsWindow(wnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(wnd, SW_SHOW);
  return wnd;
}

// The id is cut to its low 16 bits because it shares wParam with the code. A control without a
// parent notifies nobody.
void notifyParent(HWND control, WORD code) {
  auto w = findWindow(control);
  if (!w || !w->parent) return;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// Fills hwndFrom and idFrom itself, so the caller supplies the code and any fields following the
// header. The parent's answer is returned, 0 if there is no parent.
LRESULT sendNotify(HWND control, NMHDR* hdr) {
  auto w = findWindow(control);
  if (!w || !w->parent) return 0;
  hdr->hwndFrom = control;
  hdr->idFrom = static_cast<UINT_PTR>(w->id);
  return SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(hdr));
}

void setText(const std::shared_ptr<Window>& w, std::wstring text) {
  if (w) w->text = std::move(text);
}

// Size counts characters including the terminator, the result does not: "abcdef" with size 4
// writes "abc" and returns 3. A null buffer or size 0 writes nothing.
LRESULT copyText(const std::wstring& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<wchar_t*>(buffer);
  if (!out || size == 0) return 0;
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.data(), n, out);
  out[n] = L'\0';
  return static_cast<LRESULT>(n);
}

// Holds the lock for the whole climb, so the chain cannot change between steps. Owners are not
// followed; a handle that is not live gives null.
HWND topLevelOf(HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  Window* w = liveLocked(t, wnd);
  while (w && w->parent) {
    Window* p = liveLocked(t, w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

bool isDialog(HWND wnd) {
  auto w = findWindow(wnd);
  return w && w->dialog;
}

HWND dialogOf(HWND wnd) {
  for (auto w = findWindow(wnd); w; w = findWindow(w->parent))
    if (w->dialog) return w->handle;
  return nullptr;
}

// Two passes, both from the newest entry back. The first wants a visible dialog; the second takes
// a modal one even if hidden, so a modal loop whose dialog was not shown still has something to
// drive. Dialogs already ended are skipped in both.
HWND inputDialog() {
  ThreadState& t = self();
  auto waiting = [](HWND d) {
    auto w = findWindow(d);
    return w && w->dialog && !w->dialog->ended;
  };
  for (auto it = t.shownDialogs.rbegin(); it != t.shownDialogs.rend(); ++it)
    if (waiting(*it) && IsWindowVisible(*it)) return *it;
  for (auto it = t.modalDialogs.rbegin(); it != t.modalDialogs.rend(); ++it)
    if (waiting(*it)) return *it;
  return nullptr;
}

void pushModalDialog(HWND dialog) { self().modalDialogs.push_back(dialog); }

// Removes the dialog wherever it stands, not just from the end, so nested loops need not finish in
// strict order.
void popModalDialog(HWND dialog) {
  auto& modal = self().modalDialogs;
  modal.erase(std::remove(modal.begin(), modal.end(), dialog), modal.end());
}

namespace {
wchar_t fold(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
  return c < 0x80 ? c : upperLetter(c);
}
}  // namespace

// When one text is the beginning of the other, the shorter sorts first: "Item" against "item2"
// gives -1.
int compareNoCase(std::wstring_view a, std::wstring_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && compareNoCase(a, b) == 0; }

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && compareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Makes a window of the host's own class, with no size, parent or WS_VISIBLE.
HWND createWindow() {
  return createWindowWith(0, nullptr, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
}

void setWindowDestroyedObserver(WindowDestroyed observer) { gDestroyed = observer; }

}  // namespace sim::win32

// ---- classes ----------------------------------------------------------------------

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  // The name must be text, so the resource-id test comes before its first character is read.
  // Negative extra sizes are refused here, which keeps the later resize of the extra bytes in
  // range.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& t = table();
  std::lock_guard lock(t.mutex);
  // Names are unique in the whole process, whatever the instance, and cannot shadow a predefined
  // class. The lock is held from this check to the insertion, so two threads cannot both register
  // one name.
  if (findClassLocked(t, wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Unregistering returns no atom, so the numbers run out at 0xFFFF however few classes are in
  // use.
  if (t.nextAtom == 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->atom = t.nextAtom++;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc ? wc->lpfnWndProc : DefWindowProcW;
  c->classExtra = wc->cbClsExtra;
  c->windowExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->smallIcon = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu given as a resource id is not kept, and GetClassInfoExW then reports null for it.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  t.classes.push_back(c);
  return c->atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  auto c = findClassLocked(t, className);
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Compares the class objects themselves, since each window shares ownership of its class. Any
  // remaining window blocks the removal.
  for (auto& [wnd, w] : t.windows)
    if (w->cls == c) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  t.classes.erase(std::find(t.classes.begin(), t.classes.end(), c));
  return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE, LPCWSTR className, LPWNDCLASSEXW wc) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  auto c = findClassLocked(t, className);
  if (!c || !wc) {
    SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The structure is rewritten whole, with the caller's size put back. Its name strings point into
  // the class object and are not copies, so they are good for as long as the class stays
  // registered.
  const UINT size = wc->cbSize;
  *wc = WNDCLASSEXW{size,
                    c->style,
                    c->proc,
                    c->classExtra,
                    c->windowExtra,
                    c->instance,
                    c->icon,
                    c->cursor,
                    c->background,
                    c->menuName.empty() ? nullptr : c->menuName.c_str(),
                    c->name.c_str(),
                    c->smallIcon};
  return c->atom;
}

// ---- windows -----------------------------------------------------------------------

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  return sim::win32::createWindowWith(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                                      instance, param, nullptr, nullptr);
}

BOOL WINAPI IsWindow(HWND wnd) { return sim::win32::findWindow(wnd) != nullptr; }

BOOL WINAPI DestroyWindow(HWND wnd) {
  auto w = live(wnd);
  if (!w) return FALSE;
  if (w->destroying) return TRUE;
  // Owned windows go first, as their owner goes.
  std::vector<HWND> owned;
  {
    auto& t = table();
    // Only gathers handles under the lock: destroying a window sends messages and takes the lock
    // again.
    std::lock_guard lock(t.mutex);
    for (auto& [h, other] : t.windows)
      if (other->owner == wnd) owned.push_back(h);
  }
  // The map has no useful order. Handles grow with each creation, so sorting them destroys the
  // owned windows oldest first.
  std::sort(owned.begin(), owned.end());
  for (HWND h : owned) DestroyWindow(h);
  // A procedure run for an owned window may have destroyed this one too.
  if (!IsWindow(wnd)) return TRUE;
  // A modal dialog destroyed before it ended leaves its owner usable.
  if (w->dialog && w->dialog->disabledOwner) EnableWindow(std::exchange(w->dialog->disabledOwner, nullptr), TRUE);
  leave(wnd, w->owner);
  destroyTree(wnd, true);
  return TRUE;
}

LRESULT WINAPI SendMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Calls the procedure directly on the calling thread, even for another thread's window, and
  // passes through no queue. The shared pointer keeps the window's memory if the procedure
  // destroys it.
  auto w = live(wnd);
  if (!w) return 0;
  WNDPROC proc = w->proc;
  return proc ? proc(wnd, msg, wParam, lParam) : DefWindowProcW(wnd, msg, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window's message goes to the queue of the thread that created it. With no window it goes to
  // the caller's own, which self() creates if needed.
  std::thread::id thread = std::this_thread::get_id();
  if (wnd) {
    auto w = live(wnd);
    if (!w) return FALSE;
    thread = w->thread;
  } else {
    self();
  }
  auto& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.threads.find(thread);
  if (it == t.threads.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The time is a counter raised by one for each posted message, not a clock.
  it->second->queue.push_back(MSG{wnd, msg, wParam, lParam, ++t.time, {}});
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  ThreadState& s = self();
  s.quit = true;
  s.quitCode = exitCode;
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax) {
  // A failed call returns -1, which is not FALSE; a loop that tests the result as a plain truth
  // value would take it for a message.
  if (!msg || (wnd && wnd != reinterpret_cast<HWND>(-1) && !IsWindow(wnd))) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (;;) {
    // Each later pass of the loop has either had the driver act or posted something, and comes
    // back here to fetch what that produced.
    if (take(msg, wnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    // Nothing queued: what comes next is the user's input to the dialog
    // waiting for it. With no dialog, nothing will ever come.
    const HWND dialog = sim::win32::inputDialog();
    auto w = sim::win32::findWindow(dialog);
    if (!w) {
      postQuitTo(msg, 0);
      return FALSE;
    }
    // Once the driver declines, or there is none, inputEnded stays set and this dialog does not
    // ask again. Driver input that succeeded restarts the loop to read its messages.
    if (!w->dialog->inputEnded) {
      sim::ui::UiDriver* driver = sim::ui::driver();
      if (driver && driver->dialogInput(dialog)) continue;
      w->dialog->inputEnded = true;
    }
    // No more input: the dialog is cancelled as Esc does, then as its close
    // box does; one that stays open is ended, so that a script can never hang.
    const int cancels = ++w->dialog->cancels;
    // The steps go by how often the queue has run dry: Esc the first two times, WM_CLOSE the
    // third, EndDialog the fourth, and WM_QUIT from the fifth on. Messages are handed out between
    // steps, so the dialog has the chance to close itself.
    if (cancels <= 2) {
      // Esc goes to the focused control, as a typed key would, but only if the focus is within
      // this dialog; another window's focus must not receive it.
      HWND target = GetFocus();
      if (!target || (target != dialog && !IsChild(dialog, target))) target = dialog;
      PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageW(target, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
    } else if (cancels == 3) {
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    } else if (cancels == 4) {
      EndDialog(dialog, IDCANCEL);
      // Gives the waiting call something to fetch. An ended dialog is no longer an input dialog,
      // so without this the next pass would turn to another dialog or quit.
      PostMessageW(dialog, WM_NULL, 0, 0);
    } else {
      postQuitTo(msg, 0);
      return FALSE;
    }
  }
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
  // Unlike GetMessageW, neither asks the driver for input nor cancels a dialog; an empty queue is
  // just FALSE.
  return take(msg, wnd, filterMin, filterMax, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

SHORT WINAPI GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // The top bit makes the SHORT negative, which is what TranslateMessage tests for shift.
  return self().keys[virtualKey] ? static_cast<SHORT>(0x8000) : 0;
}

// The keys that make a character without regard to the keyboard's layout.
BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || !msg->hwnd) return FALSE;
  const WPARAM vk = msg->wParam;
  // Shift counts as held if its key-down message has been taken from the queue and its key-up has
  // not. Shifted digits depend on the layout and give no character; key 'A' gives 'A' with shift
  // and 'a' without.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  wchar_t c = 0;
  if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_BACK || vk == VK_SPACE)
    c = static_cast<wchar_t>(vk);
  else if (vk >= '0' && vk <= '9' && !shift)
    c = static_cast<wchar_t>(vk);
  else if (vk >= 'A' && vk <= 'Z')
    c = static_cast<wchar_t>(shift ? vk : vk - 'A' + 'a');
  if (!c) return FALSE;
  // Joins the end of the queue, behind messages already waiting.
  PostMessageW(msg->hwnd, WM_CHAR, c, msg->lParam);
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  // Messages without a window, WM_QUIT among them, have no procedure to go to and are dropped.
  if (!msg || !msg->hwnd) return 0;
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(wnd, msg, wParam, lParam) : 0;
}

LRESULT WINAPI DefWindowProcW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = sim::win32::findWindow(wnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A name that is an ordinal (0xFFFF, id) names a resource, not a text.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF) w->text = cs->lpszName;
      // Must be nonzero, because createWindowWith discards a window whose WM_NCCREATE returns 0.
      return TRUE;
    }
    case WM_SETTEXT:
      // Null clears the text.
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      return TRUE;
    case WM_GETTEXT:
      return sim::win32::copyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    default:
      return 0;
  }
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND wnd, int index) {
  auto w = live(wnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_ID:
      return w->id;
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default:
      break;
  }
  // A negative index reaching this point is an unknown one. The whole value must fit: with 16
  // extra bytes and an 8-byte LONG_PTR, 8 is the last index accepted.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  // Copied bytewise because the index need not be aligned for a LONG_PTR.
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND wnd, int index, LONG_PTR value) {
  auto w = live(wnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // A window with a parent keeps it; the call just reports it. For others this index changes
      // the owner, raised to its top-level window as at creation.
      if (w->parent) return reinterpret_cast<LONG_PTR>(w->parent);
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = sim::win32::topLevelOf(reinterpret_cast<HWND>(value));
      return old;
    default:
      break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

LONG WINAPI GetWindowLongW(HWND wnd, int index) {
  // Extra bytes are handled here at the width of a LONG. Going through the LONG_PTR function would
  // demand more room, so the last valid LONG in the bytes would be refused.
  if (index >= 0) {
    auto w = live(wnd);
    if (!w) return 0;
    if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG value;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
  }
  return static_cast<LONG>(GetWindowLongPtrW(wnd, index));
}

LONG WINAPI SetWindowLongW(HWND wnd, int index, LONG value) {
  // Writes just a LONG, so the extra bytes following it are left untouched.
  if (index >= 0) {
    auto w = live(wnd);
    if (!w) return 0;
    if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrW(wnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtrW(wnd, index, value));
}

BOOL WINAPI SetWindowTextW(HWND wnd, LPCWSTR text) {
  if (!IsWindow(wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Sent as a message so that the control's procedure, or a subclass of it, handles the change.
  return SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextW(HWND wnd, LPWSTR text, int size) {
  // Terminated first, so the caller has an empty string if the handle is refused below.
  if (text && size > 0) text[0] = L'\0';
  if (!IsWindow(wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!text || size <= 0) return 0;
  return static_cast<int>(SendMessageW(wnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthW(HWND wnd) {
  if (!IsWindow(wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0));
}

int WINAPI GetClassNameW(HWND wnd, LPWSTR name, int size) {
  auto w = live(wnd);
  if (!w || !name || size <= 0) return 0;
  return static_cast<int>(
      sim::win32::copyText(w->cls->name, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(name)));
}

BOOL WINAPI EnableWindow(HWND wnd, BOOL enable) {
  auto w = live(wnd);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // The result is the earlier disabled state, not success. When nothing changes, no WM_ENABLE is
  // sent.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // The disabled bit is already set, so SetFocus refuses this window if a handler of
    // WM_KILLFOCUS tries to return to it.
    if (focusWithin(wnd)) dropFocus();
  }
  SendMessageW(wnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND wnd) {
  auto w = sim::win32::findWindow(wnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI ShowWindow(HWND wnd, int command) {
  auto w = live(wnd);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0, show = command != SW_HIDE;
  // WM_SHOWWINDOW is sent on a change alone, but a visible top-level window shown again still
  // reaches the activation below.
  if (show != wasVisible) {
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    SendMessageW(wnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  }
  // The handler may have destroyed the window. Children are never activated, so for them the style
  // bit is all there is.
  if (!IsWindow(wnd) || w->parent) return wasVisible;
  // A top-level window shown comes to be the active one; one hidden hands
  // the activation back to its owner.
  constexpr int kShowNoActivate = 4, kShowMinNoActive = 7;
  if (show && command != SW_SHOWNA && command != kShowNoActivate && command != kShowMinNoActive)
    activate(wnd);
  else if (!show && wasVisible)
    leave(wnd, w->owner);
  return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND wnd) {
  auto w = sim::win32::findWindow(wnd);
  if (!w) return FALSE;
  // Every ancestor must be visible too: a child with WS_VISIBLE inside a hidden dialog is not.
  // Owners do not count.
  for (; w; w = sim::win32::findWindow(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

HWND WINAPI GetParent(HWND wnd) {
  auto w = live(wnd);
  if (!w) return nullptr;
  // The style bits decide which link is reported, so an owned window without WS_POPUP answers
  // null; GW_OWNER gives its owner.
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

BOOL WINAPI IsChild(HWND parent, HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return parent && isDescendantLocked(t, parent, wnd);
}

HWND WINAPI GetWindow(HWND wnd, UINT command) {
  auto w = live(wnd);
  if (!w) return nullptr;
  if (command == GW_OWNER) return w->owner;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  auto parent = sim::win32::findWindow(w->parent);
  // Siblings are known for children alone. A top-level window is its own first and last and has no
  // neighbours.
  if (!parent) return command == GW_HWNDFIRST || command == GW_HWNDLAST ? wnd : nullptr;
  const auto& siblings = parent->children;
  const auto it = std::find(siblings.begin(), siblings.end(), wnd);
  switch (command) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return it + 1 < siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
      return it != siblings.begin() && it != siblings.end() ? *(it - 1) : nullptr;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND WINAPI SetFocus(HWND wnd) {
  ThreadState& t = self();
  // A remembered handle may have died since, so it is checked before it is used or returned.
  const HWND old = IsWindow(t.focus) ? t.focus : nullptr;
  if (!wnd) {
    dropFocus();
    return old;
  }
  auto w = live(wnd);
  if (!w) return nullptr;
  // A disabled window, or one inside a disabled window, takes no keyboard input.
  for (auto a = w; a; a = sim::win32::findWindow(a->parent))
    if (a->style & WS_DISABLED) return nullptr;
  if (wnd == old) return old;
  // Set before WM_KILLFOCUS, so the window losing the focus can already ask where it went.
  t.focus = wnd;
  if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
  // The handler may have moved the focus on or destroyed the new window; its WM_SETFOCUS must then
  // not be sent.
  if (t.focus != wnd || !IsWindow(wnd)) return old;
  const HWND top = sim::win32::topLevelOf(wnd);
  // Assigned directly and not through activate(), so moving the focus does not reorder the shown
  // dialogs.
  if (t.active != top) t.active = top;
  sim::win32::focusChanged(wnd);
  SendMessageW(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND WINAPI GetFocus() {
  const HWND focus = self().focus;
  return IsWindow(focus) ? focus : nullptr;
}

HWND WINAPI GetActiveWindow() {
  const HWND active = self().active;
  return IsWindow(active) ? active : nullptr;
}

HWND WINAPI SetActiveWindow(HWND wnd) {
  const HWND old = GetActiveWindow();
  auto w = live(wnd);
  // Only a window without a parent can be active.
  if (!w || w->parent) return nullptr;
  activate(wnd);
  return old;
}

BOOL WINAPI GetWindowRect(HWND wnd, LPRECT rect) {
  if (!live(wnd) || !rect) return FALSE;
  *rect = screenRect(wnd);
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND wnd, LPPOINT point) {
  if (!live(wnd) || !point) return FALSE;
  const POINT origin = clientOrigin(wnd);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND wnd, LPRECT rect) {
  auto w = live(wnd);
  if (!w || !rect) return FALSE;
  const RECT nc = nonClient(w->style, w->exStyle);
  // The frame is taken off the outer size: a captioned window of 200 by 100 has 200 - 3 - 3 = 194
  // by 100 - 23 - 3 = 74. A window smaller than its frame gives 0, not a negative size.
  const LONG width = w->rect.right - w->rect.left - nc.left - nc.right;
  const LONG height = w->rect.bottom - w->rect.top - nc.top - nc.bottom;
  *rect = {0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL) {
  auto w = live(wnd);
  if (!w) return FALSE;
  // Stores the rectangle and sends no message. Children need no update, as their rectangles are
  // relative to the parent's client area.
  w->rect = {x, y, x + width, y + height};
  return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  const RECT nc = nonClient(style, exStyle);
  // The reverse of GetClientRect: a captioned client area of 194 by 74 at the origin becomes (-3,
  // -23, 197, 77), which is 200 by 100. A menu adds 20 at the top.
  rect->left -= nc.left;
  rect->top -= nc.top + (menu ? 20 : 0);
  rect->right += nc.right;
  rect->bottom += nc.bottom;
  return TRUE;
}

HWND WINAPI GetForegroundWindow() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return t.foreground;
}

BOOL WINAPI SetForegroundWindow(HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  // The foreground window is recorded separately from focus and activation, and setting it changes
  // neither. destroyTree clears it when that window goes.
  if (!liveLocked(t, wnd)) return FALSE;
  t.foreground = wnd;
  return TRUE;
}

void WINAPI InitCommonControls() {
  // The list view and tooltip classes are registered with the predefined ones.
  table();
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // The low bits select the set of buttons; kinds beyond the last known one are refused before the
  // driver sees them.
  if ((type & MB_TYPEMASK) > MB_CANCELTRYCONTINUE) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  sim::ui::UiDriver* driver = sim::ui::driver();
  // With no driver nobody can answer, and the result is the same 0 as for a failure, but without a
  // last error set.
  if (!driver) return 0;
  return driver->messageBox({owner, text ? text : L"", caption ? caption : L"Error", type});
}
