// The DXF reader: a drawing that was read is written and read again, which
// must succeed and give the drawing the first read gave (written alike).
#include <string>

#include "dbdatabase.h"
#include "dxf/drawing.h"
#include "dxf/tagstream.h"
#include "fuzz_support.h"

namespace {

// Where two written drawings part: the first line that differs, in both.
std::string firstDifference(const std::string& a, const std::string& b) {
  size_t at = 0, line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  const auto lineOf = [&](const std::string& s) {
    const size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ": \"" + lineOf(a) + "\" was written \"" + lineOf(b) + "\"";
}

// Handed on (crashes/dxf/unfixed/unknown-table-handle): an object written
// without a handle takes a new one at each read, so the handle seed drifts.
// Fuzzing compares the rest; the replay compares all.
std::string withoutHandleSeed(std::string text) {
  const std::string key = "\n$HANDSEED\n  5\n";
  const size_t at = text.find(key);
  if (at != std::string::npos) {
    const size_t value = at + key.size();
    text.erase(value, text.find('\n', value) - value);
  }
  return text;
}

// Handed on (crashes/dxf/unfixed/): inputs the round trip changes for a
// reason already known. Fuzzing passes over them; the replay keeps them.
bool hasKnownRoundTripFault(std::string_view text) {
  // section-name-with-nul: a value holding a NUL is written cut at it.
  if (text.find('\0') != std::string_view::npos) return true;
  // header-point-codes: a group code of 211-239 is read as one number and
  // written as a point of three.
  try {
    dxf::TagReader reader(text);
    dxf::RawTag tag;
    while (reader.next(tag))
      if (tag.code >= 211 && tag.code <= 239) return true;
  } catch (const dxf::FormatError&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dxf::ReadResult read = dxf::readDrawingText(std::string(cbfuzz::bytes(data, size)));
  if (!read.database) {
    cbfuzz::check(!read.error.empty(), "a refused drawing came without a message");
    return 0;
  }
  if (cbfuzz::skipKnownFaults() && hasKnownRoundTripFault(cbfuzz::bytes(data, size))) return 0;
  std::string written = dxf::writeDrawingText(*read.database);
  dxf::ReadResult again = dxf::readDrawingText(written);
  cbfuzz::check(again.database != nullptr, "a written drawing cannot be read again: " + sim::win32::toUtf8(again.error));
  std::string rewritten = dxf::writeDrawingText(*again.database);
  if (cbfuzz::skipKnownFaults()) {
    written = withoutHandleSeed(std::move(written));
    rewritten = withoutHandleSeed(std::move(rewritten));
  }
  cbfuzz::check(rewritten == written, "a written drawing reads back as another drawing: " + firstDifference(written, rewritten));
  return 0;
}
