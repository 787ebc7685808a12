#pragma once
// Helpers of the drawing-file tests: fixtures, tags of a written file, and a
// drawing's facts (lines and their extended data) in the form the
// interoperability scripts print them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/process.h"
#include "dxf/drawing.h"
#include "dxf/tagstream.h"
#include "dxf/typedtags.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/resbuf.h"
#include "sim/win32.h"

namespace dxftest {

inline std::string testDir() { return CB_DXF_TEST_DIR; }

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string fixture(const std::string& name) { return readFile(testDir() + "/data/" + name); }

inline std::vector<dxf::RawTag> tagsOf(const std::string& text) {
  dxf::TagReader reader(text);
  std::vector<dxf::RawTag> tags;
  dxf::RawTag t;
  while (reader.next(t)) tags.push_back(t);
  return tags;
}

// The object whose handle tag (5) has the value, from its type line to the next one.
inline std::vector<dxf::RawTag> objectWithHandle(const std::vector<dxf::RawTag>& tags, const std::string& handle) {
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].code != 5 || tags[i].value != handle) continue;
    size_t start = i;
    while (start > 0 && tags[start].code != 0) --start;
    size_t end = i;
    while (end < tags.size() && tags[end].code != 0) ++end;
    return std::vector<dxf::RawTag>(tags.begin() + static_cast<long>(start), tags.begin() + static_cast<long>(end));
  }
  return {};
}

inline std::vector<dxf::RawTag> sectionNamed(const std::vector<dxf::RawTag>& tags, const std::string& name) {
  for (size_t i = 0; i + 1 < tags.size(); ++i) {
    if (tags[i].code != 0 || tags[i].value != "SECTION" || tags[i + 1].value != name) continue;
    size_t end = i;
    while (end < tags.size() && !(tags[end].code == 0 && tags[end].value == "ENDSEC")) ++end;
    return std::vector<dxf::RawTag>(tags.begin() + static_cast<long>(i), tags.begin() + static_cast<long>(end));
  }
  return {};
}

inline std::string hex(AcDbObjectId id) { return dxf::formatHandle(id.handle()); }

inline AcDbObjectId idOf(AcDbDatabase& db, const std::string& handleHex) {
  AcDbObjectId id;
  db.getAcDbObjectId(id, false, AcDbHandle(sim::win32::fromUtf8(handleHex).c_str()));
  return id;
}

// The object behind an id, looked at without opening it; null when it is no T.
template <class T>
T* peekAs(const AcDbDatabase& db, AcDbObjectId id) {
  return T::cast(AcDbSystemInternals::impl(db).peek(id));
}

inline std::string utf8(const AcString& s) { return sim::win32::toUtf8(s.str()); }

// Numbers as Python's repr() prints them: the shortest form that reads back the same.
inline std::string number(double v) { return dxf::formatDouble(v); }
inline std::string point(const double p[3]) { return number(p[0]) + "," + number(p[1]) + "," + number(p[2]); }
inline std::string point(const AcGePoint3d& p) {
  double a[3] = {p.x, p.y, p.z};
  return point(a);
}

// One fact a line: "entity LINE handle layer start end" and "xdata handle app code:value ...".
inline std::vector<std::string> facts(AcDbDatabase& db, const std::vector<std::wstring>& apps) {
  std::vector<std::string> out;
  auto* ms = peekAs<AcDbBlockTableRecord>(db, db.modelSpaceId());
  for (const AcDbObjectId& id : AcDbSystemInternals::entityIds(ms)) {
    auto* line = peekAs<AcDbLine>(db, id);
    if (!line) continue;
    out.push_back("entity\tLINE\t" + hex(id) + "\t" + utf8(line->layer()) + "\t" + point(line->startPoint()) + "\t" +
                  point(line->endPoint()));
    for (const std::wstring& app : apps) {
      resbuf* xd = line->xData(app.c_str());
      if (!xd) continue;
      std::string fact = "xdata\t" + hex(id) + "\t" + sim::win32::toUtf8(xd->resval.rstring);
      for (const resbuf* rb = xd->rbnext; rb; rb = rb->rbnext) {
        std::string value;
        switch (acutRbValueKind(rb->restype)) {
          case AcRbValueKind::kString: value = sim::win32::toUtf8(rb->resval.rstring); break;
          case AcRbValueKind::kPoint: value = point(rb->resval.rpoint); break;
          case AcRbValueKind::kReal: value = number(rb->resval.rreal); break;
          case AcRbValueKind::kShort: value = std::to_string(rb->resval.rint); break;
          case AcRbValueKind::kLong: value = std::to_string(rb->resval.rlong); break;
          default: value = "?"; break;
        }
        fact += "\t" + std::to_string(rb->restype) + ":" + value;
      }
      acutRelRb(xd);
      out.push_back(fact);
    }
  }
  return out;
}

using cbtest::kPython;
using cbtest::lines;

// The interoperability peer: Debian's python3-ezdxf under the system Python.
inline bool haveEzdxf() { return cbtest::havePythonModule("ezdxf"); }

// Runs a Python program with its arguments (already quoted); its output, one line an entry.
inline std::vector<std::string> runPython(const std::string& programAndArgs) {
  return cbtest::run(std::string(kPython) + " -B " + programAndArgs);
}

// Writes the drawing and runs a Python program on it (its path the one
// argument), both in a scratch folder of their own; the program's output,
// one line an entry.
inline std::vector<std::string> runOnDrawing(AcDbDatabase& db, const std::string& program) {
  cbtest::TempDir dir("dxf_interop");
  if (dir.path.empty()) return {};
  const std::string drawing = (dir.path / "ours.dxf").string();
  const std::wstring error = dxf::writeDrawing(db, drawing);
  EXPECT_EQ(error, L"");
  if (!error.empty()) return {};
  const std::string script = (dir.path / "script.py").string();
  std::ofstream(script) << program;
  return runPython("'" + script + "' '" + drawing + "'");
}

// Objects left open anywhere: every test ends with none.
inline size_t openObjectCount() { return sim::acad::openObjects().size(); }

}  // namespace dxftest
