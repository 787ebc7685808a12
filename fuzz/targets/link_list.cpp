// The module's link list files: the bytes are a file that the Links Manager
// imports (MFC's CStdioFile in text mode, Windows-1252, CR LF or LF), its
// lines read as the import reads them and each parsed as a link:
//  - a pair taken has a key and an expression trimmed and not empty, and a
//    key without a comma;
//  - the line written for a pair parses as the same pair, and all the pairs
//    exported to a file (as the export writes them) import as the same pairs
//    (but for a first key that starts as a byte-order mark read as text);
//  - read as a binary file (UTF-16LE), the same bytes read without harm.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "sim/win32.h"
#include "ui/LinkListFiles.h"

namespace {

using Pairs = std::vector<std::pair<CString, CString>>;

// All of a string, NULs too: CString compares as C strings.
std::wstring all(const CString& text) { return {text.GetString(), static_cast<size_t>(text.GetLength())}; }
bool same(const std::pair<CString, CString>& a, const std::pair<CString, CString>& b) {
  return all(a.first) == all(b.first) && all(a.second) == all(b.second);
}

// Control characters as \xNN, for a message.
std::string shown(const CString& text) {
  std::string out;
  for (wchar_t c : all(text)) {
    if (c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
      out += hex;
    } else {
      out += sim::win32::toUtf8(std::wstring(1, c));
    }
  }
  return out;
}

std::string shown(const std::pair<CString, CString>& pair) { return shown(pair.first) + "," + shown(pair.second); }

CString windowsPath(const cbfuzz::ScratchFile& file) { return sim::win32::toWindowsPath(file.path()).c_str(); }

// The pairs an import takes from the file.
Pairs imported(const CString& path) {
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeText)) cbfuzz::fail("the scratch file does not open");
  CStringArray lines;
  ReadLinkLines(file, lines);
  file.Close();
  Pairs pairs;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    CString key = L"?", expression = L"?";
    if (ParseLinkLine(lines[i], key, expression)) pairs.emplace_back(key, expression);
  }
  return pairs;
}

bool trimmed(const CString& text) {
  CString copy = text;
  copy.Trim();
  return all(copy) == all(text);
}

void checkPair(const std::pair<CString, CString>& pair) {
  const auto& [key, expression] = pair;
  cbfuzz::check(!key.IsEmpty() && !expression.IsEmpty(), "an empty field taken: " + shown(pair));
  cbfuzz::check(trimmed(key) && trimmed(expression), "a field taken untrimmed: " + shown(pair));
  cbfuzz::check(all(key).find(L',') == std::wstring::npos, "a key taken with a comma: " + shown(pair));

  CString line = FormatLinkLine(key, expression);
  cbfuzz::check(line.Right(1) == L"\n", "a line written without its line end: " + shown(line));
  line.Delete(line.GetLength() - 1);
  CString again, againExpression;
  cbfuzz::check(ParseLinkLine(line, again, againExpression), "the line written is not taken: " + shown(line));
  cbfuzz::check(same({again, againExpression}, pair),
                "the line written for " + shown(pair) + " reads back as " + shown({again, againExpression}));
}

// Exported as the export writes them, imported again: the same pairs, unless
// the first key starts with what the import takes for a byte-order mark (the
// UTF-8 mark's bytes as Windows-1252 text), which no parameter's or
// property's key does.
void checkExported(const Pairs& pairs, const cbfuzz::ScratchFile& scratch) {
  if (!pairs.empty() && all(pairs[0].first).starts_with(L"\xEF\xBB\xBF")) return;
  {
    CStdioFile file;
    if (!file.Open(windowsPath(scratch), CFile::modeCreate | CFile::modeWrite | CFile::typeText))
      cbfuzz::fail("the scratch file is not made");
    for (const auto& [key, expression] : pairs) file.WriteString(FormatLinkLine(key, expression));
    file.Close();
  }
  const Pairs back = imported(windowsPath(scratch));
  size_t i = 0;
  while (i < pairs.size() && i < back.size() && same(pairs[i], back[i])) ++i;
  if (i < pairs.size() || i < back.size())
    cbfuzz::fail("link " + std::to_string(i) + " exported as " + (i < pairs.size() ? shown(pairs[i]) : "nothing") +
                 " imports as " + (i < back.size() ? shown(back[i]) : "nothing"));
}

void readAsBinary(const cbfuzz::ScratchFile& input, size_t size) {
  CStdioFile file;
  if (!file.Open(windowsPath(input), CFile::modeRead | CFile::typeBinary))
    cbfuzz::fail("the scratch file does not open as binary");
  CString line;
  size_t characters = 0;
  while (file.ReadString(line)) characters += static_cast<size_t>(line.GetLength());
  cbfuzz::check(characters <= size / 2, "more characters read than the bytes hold");
  file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cbfuzz::ScratchFile input("links.csv"), exported("exported.csv");
  input.write(cbfuzz::bytes(data, size));
  const Pairs pairs = imported(windowsPath(input));
  for (const auto& pair : pairs) checkPair(pair);
  checkExported(pairs, exported);
  readAsBinary(input, size);
  return 0;
}
