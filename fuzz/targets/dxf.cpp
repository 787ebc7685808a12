// The DXF reader: a drawing that was read is written and read again, which
// must succeed and give the drawing the first read gave (written alike).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dbdatabase.h"
#include "dxf/drawing.h"
#include "dxf/tagstream.h"
#include "fuzz_support.h"
#include "rxobject.h"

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

// Handed on: inputs that the round trip changes for a reason already known
// (each has its input in crashes/dxf/unfixed/). Fuzzing passes over them;
// the replay keeps them.
bool hasKnownRoundTripFault(std::string_view text) {
  // block-owner-not-its-record: a BLOCK whose owner (330) is the record of
  // another name takes that record, and its entities change places when written.
  try {
    dxf::TagReader reader(text);
    dxf::RawTag tag;
    std::string type, handle, name, owner;
    std::map<std::string, std::string> records;  // BLOCK_RECORD handle -> name
    std::vector<std::pair<std::string, std::string>> blocks;  // BLOCK owner, name
    const auto close = [&] {
      if (type == "BLOCK_RECORD") records[handle] = name;
      else if (type == "BLOCK") blocks.emplace_back(owner, name);
    };
    while (reader.next(tag)) {
      const std::string value(dxf::trimBlanks(tag.value));
      if (tag.code == 0) {
        close();
        type = value;
        handle.clear(), name.clear(), owner.clear();
      } else if (tag.code == 5) {
        handle = value;
      } else if (tag.code == 2 && name.empty()) {
        name = value;
      } else if (tag.code == 330 && owner.empty()) {
        owner = value;
      }
    }
    for (const auto& [o, n] : blocks) {
      auto it = records.find(o);
      if (it != records.end() && sim::win32::fromUtf8(it->second) != sim::win32::fromUtf8(n)) return true;
    }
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
  const std::string written = dxf::writeDrawingText(*read.database);
  dxf::ReadResult again = dxf::readDrawingText(written);
  cbfuzz::check(again.database != nullptr,
                "a written drawing cannot be read again: " + sim::win32::toUtf8(again.error));
  const std::string rewritten = dxf::writeDrawingText(*again.database);
  cbfuzz::check(rewritten == written,
                "a written drawing reads back as another drawing: " + firstDifference(written, rewritten));
  return 0;
}
