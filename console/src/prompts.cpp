#include "prompts.h"

#include <aced.h>
#include <sim/host.h>

#include <vector>

#include "session.h"

namespace cadconsole {

void show(const std::wstring& text) { sim::acad::commandLineWrite(text); }

std::wstring trim(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t"), e = s.find_last_not_of(L" \t");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

std::optional<std::wstring> ask(const std::wstring& prompt) {
  std::vector<ACHAR> buffer(4096, 0);
  int rc = acedGetString(1, prompt.c_str(), buffer.data(), buffer.size());
  if (rc == RTNONE) return std::wstring();
  if (rc != RTNORM) return std::nullopt;
  return std::wstring(buffer.data());
}

void refuse(const std::wstring& message) {
  if (Session* s = session())
    s->refuseAnswer(message);
  else
    show(message);
}

}  // namespace cadconsole
