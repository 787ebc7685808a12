// The host's UI library: its initialisation (counted for the tests), its
// dialogs that step aside for the editor, and its image buttons.
#include "acui.h"

#include <atomic>
#include <cstdint>

#include "sim/acui.h"

namespace {
std::atomic<int> gInits{0};

// The dialog's owner: the window the editor's input goes to while it is hidden.
HWND ownerOf(HWND dialog) { return dialog ? ::GetWindow(dialog, GW_OWNER) : nullptr; }

// The host's pick image, 16 x 16: an arrow pointing up and left at a small
// square, black on the button's grey.
HBITMAP hostPickBitmap() {
  constexpr int kSize = 16;
  constexpr std::uint32_t kFace = 0x00C0C0C0, kInk = 0x00000000;
  std::uint32_t pixels[kSize * kSize];
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool arrow = x >= 1 && y >= 1 && x <= y && x + y <= 14;    // the head
      const bool shaft = x >= 4 && x == y && x <= 9;                    // toward the box
      const bool box = (x == 9 || x == 14) && y >= 9 && y <= 14;        // the box's sides
      const bool boxEdge = (y == 9 || y == 14) && x >= 9 && x <= 14;    // its top and bottom
      pixels[y * kSize + x] = arrow || shaft || box || boxEdge ? kInk : kFace;
    }
  }
  return ::CreateBitmap(kSize, kSize, 1, 32, pixels);
}
}  // namespace

void InitAcUiDLL() { ++gInits; }

// ---- dialogs ----------------------------------------------------------------
CAdUiBaseDialog::CAdUiBaseDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CDialog(idd, pParent), m_hDialogResource(hDialogResource) {}

BEGIN_MESSAGE_MAP(CAdUiBaseDialog, CDialog)
END_MESSAGE_MAP()

INT_PTR CAdUiBaseDialog::DoModal() {
  if (!m_hDialogResource) return CDialog::DoModal();
  struct Switch {
    HINSTANCE previous = AfxGetResourceHandle();
    ~Switch() { AfxSetResourceHandle(previous); }
  } resources;
  AfxSetResourceHandle(m_hDialogResource);
  return CDialog::DoModal();
}

void CAdUiBaseDialog::BeginEditorCommand() {
  if (m_editorCommand || !m_hWnd) return;
  m_editorCommand = true;
  ShowWindow(SW_HIDE);
  if (HWND owner = ownerOf(m_hWnd)) ::EnableWindow(owner, TRUE);
}

void CAdUiBaseDialog::CompleteEditorCommand(BOOL restoreDialogs) {
  if (!m_editorCommand) return;
  m_editorCommand = false;
  if (!restoreDialogs || !m_hWnd) return;
  if (HWND owner = ownerOf(m_hWnd)) ::EnableWindow(owner, FALSE);
  ShowWindow(SW_SHOW);
  SetFocus();
}

void CAdUiBaseDialog::CancelEditorCommand() { CompleteEditorCommand(TRUE); }

CAdUiDialog::CAdUiDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CAdUiBaseDialog(idd, pParent, hDialogResource) {}

BEGIN_MESSAGE_MAP(CAdUiDialog, CAdUiBaseDialog)
END_MESSAGE_MAP()

CAcUiDialog::CAcUiDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CAdUiDialog(idd, pParent, hDialogResource) {}

BEGIN_MESSAGE_MAP(CAcUiDialog, CAdUiDialog)
END_MESSAGE_MAP()

// ---- image buttons ----------------------------------------------------------
CAdUiBitmapButton::~CAdUiBitmapButton() {
  if (m_bitmap) ::DeleteObject(m_bitmap);
}

void CAdUiBitmapButton::setImage(HBITMAP bitmap) {
  if (m_bitmap && m_bitmap != bitmap) ::DeleteObject(m_bitmap);
  m_bitmap = bitmap;
  SetBitmap(bitmap);
}

BOOL CAdUiBitmapButton::AutoLoad() {
  CString name;
  GetWindowText(name);
  if (name.IsEmpty()) return FALSE;
  HBITMAP bitmap = ::LoadBitmapW(AfxGetResourceHandle(), name);
  if (!bitmap) return FALSE;
  setImage(bitmap);
  return TRUE;
}

BOOL CAcUiPickButton::AutoLoad() {
  HBITMAP bitmap = hostPickBitmap();
  if (!bitmap) return FALSE;
  setImage(bitmap);
  return TRUE;
}

namespace sim::acui {

int initCount() { return gInits; }
void reset() { gInits = 0; }

}  // namespace sim::acui
