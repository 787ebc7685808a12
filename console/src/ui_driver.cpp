/*
 * Answers modal message boxes, file dialogs and open dialogs with lines read from the current
 * session instead of the mouse. Each method writes a prompt, takes a line with readAnswer, echoes
 * it and loops through refuseAnswer until the line fits. Without a session, or when readAnswer
 * gives nothing, it returns the box's escape answer, no file or false, so no caller is left
 * waiting.
 */
#include "ui_driver.h"

#include <afxwin.h>
#include <sim/host.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "paths.h"
#include "session.h"

namespace cadconsole {

namespace {

struct Button {
  const wchar_t* label;
  const wchar_t* answer;  // what is typed for it, without regard to case
  int id;
};

// The list is never empty, since an unknown type falls back to OK, and its order matters:
// escapeAnswer judges a box without Cancel by its first button.
std::vector<Button> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{L"OK", L"ok", IDOK}, {L"Cancel", L"cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{L"Abort", L"abort", IDABORT}, {L"Retry", L"retry", IDRETRY}, {L"Ignore", L"ignore", IDIGNORE}};
    case MB_YESNOCANCEL: return {{L"Yes", L"yes", IDYES}, {L"No", L"no", IDNO}, {L"Cancel", L"cancel", IDCANCEL}};
    case MB_YESNO: return {{L"Yes", L"yes", IDYES}, {L"No", L"no", IDNO}};
    case MB_RETRYCANCEL: return {{L"Retry", L"retry", IDRETRY}, {L"Cancel", L"cancel", IDCANCEL}};
    case MB_CANCELTRYCONTINUE:
      return {{L"Cancel", L"cancel", IDCANCEL}, {L"Try Again", L"try", IDTRYAGAIN}, {L"Continue", L"continue", IDCONTINUE}};
    default: return {{L"OK", L"ok", IDOK}};
  }
}

// Trims as well as lowering the case, so " Yes " matches the answer "yes". A blank line becomes an
// empty string.
std::wstring lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  size_t b = s.find_first_not_of(L" \t"), e = s.find_last_not_of(L" \t");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

std::wstring trimmed(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t"), e = s.find_last_not_of(L" \t");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

// The buffer has one place more than the text for the terminator GetWindowTextW writes; resizing
// to the returned count drops it again.
std::wstring windowText(HWND wnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(wnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// What Esc gives: Cancel where the box has it, otherwise its last way out.
int escapeAnswer(const std::vector<Button>& buttons) {
  for (const auto& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  // Yes/No gives No, Abort/Retry/Ignore gives Abort, and a lone OK gives OK.
  return buttons.front().id == IDYES ? IDNO : buttons.front().id;
}

}  // namespace

int ConsoleUiDriver::messageBox(const sim::ui::MessageBoxRequest& request) {
  auto buttons = buttonsOf(request.type);
  std::wstring row;
  std::wstring expected;
  for (size_t i = 0; i < buttons.size(); ++i) {
    row += (i ? L" [" : L"[") + std::wstring(buttons[i].label) + L"]";
    // Joins the answers for the refusal text: "yes or no" for two buttons, "yes, no or cancel" for
    // three.
    expected += (i == 0 ? L"" : i + 1 == buttons.size() ? L" or " : L", ") + std::wstring(buttons[i].answer);
  }
  sim::acad::commandLineWrite(L"\n[" + request.caption + L"] " + request.text + L"\n" + row);
  // Returns before any line is read, so the next script line stays for the prompt that follows.
  if (buttons.size() == 1) return buttons.front().id;
  Session* s = session();
  if (!s) return escapeAnswer(buttons);
  for (;;) {
    sim::acad::commandLineWrite(L" ");
    auto answer = s->readAnswer();
    if (!answer) return escapeAnswer(buttons);
    sim::acad::commandLineEcho(*answer);
    std::wstring typed = lower(*answer);
    for (const auto& b : buttons)
      if (typed == b.answer) return b.id;
    // Or by its first letter (Y/N/C), as keywords are, when no other button shares it.
    if (typed.size() == 1) {
      // In Cancel/Try Again/Continue, "t" finds one button and is taken, while "c" counts two and
      // is refused.
      const Button* only = nullptr;
      int count = 0;
      for (const auto& b : buttons)
        if (b.answer[0] == typed[0]) only = &b, ++count;
      if (count == 1) return only->id;
    }
    s->refuseAnswer(L"\nAnswer " + expected + L".");
    sim::acad::commandLineWrite(L"\n" + row);
  }
}

std::optional<std::wstring> ConsoleUiDriver::fileDialog(const sim::ui::FileDialogRequest& request) {
  Session* s = session();
  if (!s) return std::nullopt;
  std::wstring prompt = L"\n[" + request.title + L"] Enter file name";
  if (!request.fileName.empty()) prompt += L" <" + request.fileName + L">";
  prompt += L": ";
  // The dialog itself adds the default extension, asks before replacing and
  // refuses what its flags say must exist; here a host path becomes a Windows one.
  for (;;) {
    sim::acad::commandLineWrite(prompt);
    auto answer = s->readAnswer();
    if (!answer) return std::nullopt;
    sim::acad::commandLineEcho(*answer);
    std::wstring typed = trimmed(*answer);
    // Tested on the typed line before the suggested name is filled in, so only a typed "cancel"
    // gives up, in any case.
    if (lower(typed) == L"cancel") return std::nullopt;
    // Enter takes the suggested name, which still goes through resolveUserPath like a typed one.
    if (typed.empty()) typed = request.fileName;
    if (typed.empty()) {
      s->refuseAnswer(L"\nA file name is required.");
      continue;
    }
    auto path = resolveUserPath(typed);
    if (path) return path->windows;
    s->refuseAnswer(L"\n" + typed + L" is not a valid path.");
  }
}

// Carries out one accepted line per call and then returns true; false means there was no line to
// act on.
bool ConsoleUiDriver::dialogInput(HWND dialog) {
  Session* s = session();
  if (!s) return false;
  const std::wstring title = windowText(dialog);
  // A person sees the dialog when it opens; a script asks for it with show.
  if (!s->scriptMode() && std::find(mShown.begin(), mShown.end(), dialog) == mShown.end()) {
    // Remembered across calls, so the description is printed once and later calls for this dialog
    // write only the title prompt.
    mShown.push_back(dialog);
    sim::acad::commandLineWrite(L"\n" + sim::ui::describeDialog(dialog));
  }
  for (;;) {
    sim::acad::commandLineWrite(L"\n[" + title + L"] ");
    auto answer = s->readAnswer();
    if (!answer) return false;
    sim::acad::commandLineEcho(*answer);
    const std::wstring line = trimmed(*answer);
    // Handled here and not passed on; it prints the description and waits for another line, so it
    // does not use up the call.
    if (lower(line) == L"show") {
      sim::acad::commandLineWrite(L"\n" + sim::ui::describeDialog(dialog));
      continue;
    }
    // A returned text is the reason the line was refused; an empty result means it was carried
    // out.
    if (auto refusal = sim::ui::performDialogLine(dialog, line)) {
      s->refuseAnswer(L"\n" + *refusal);
      continue;
    }
    return true;
  }
}

}  // namespace cadconsole
