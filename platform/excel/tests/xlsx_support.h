#pragma once
// Helpers of the workbook file tests: fixtures, a scratch folder, zip
// packages made part by part, the other programs that check our files, and a
// workbook's facts in the form the interoperability script prints them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cbtest/process.h"
#include "excel/workbook.h"
#include "excel/xlsx.h"
#include "sim/win32.h"

namespace xlsxtest {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name) { return std::string(CB_EXCEL_TEST_DIR) + "/data/" + name; }
inline std::string script(const std::string& name) { return std::string(CB_EXCEL_TEST_DIR) + "/interop/" + name; }

inline std::string utf8(const std::wstring& s) { return sim::win32::toUtf8(s); }

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A folder of its own for each test, removed afterwards.
struct ScratchDir : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/xlsx_test_XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
};

using Parts = std::vector<std::pair<std::string, std::string>>;

// A zip package of the given parts, deflated, or stored as they are.
inline void writeZip(const std::string& path, const Parts& parts, bool stored = false) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_TRUE(archive) << code;
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(archive);
    ASSERT_EQ(
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0),
        0);
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// One part of a zip package; empty when it is not there.
inline std::string readPart(const std::string& path, const std::string& name) {
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
  if (!archive) return {};
  std::string bytes;
  if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
    char buffer[4096];
    for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    zip_fclose(file);
  }
  zip_discard(archive);
  return bytes;
}

// The parts of a small workbook as the other spreadsheet program writes
// them: one sheet "Data" with a number in A1 and the shared string "x" in B1.
inline Parts minimalWorkbook() {
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return {
      {"[Content_Types].xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
       R"(<Default Extension="xml" ContentType="application/xml"/></Types>)"},
      {"_rels/.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rels + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/workbook.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
       R"( xmlns:r=")" +
           rels + R"("><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rels +
           R"(/worksheet" Target="worksheets/sheet1.xml"/>)"
           R"(<Relationship Id="rId2" Type=")" +
           rels + R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
       R"(<sheetData><row r="1"><c r="A1"><v>1.5</v></c><c r="B1" t="s"><v>0</v></c></row></sheetData></worksheet>)"},
      {"xl/sharedStrings.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
       R"(<si><t>x</t></si></sst>)"},
  };
}

inline Parts withPart(Parts parts, const std::string& name, const std::string& bytes) {
  for (auto& part : parts)
    if (part.first == name) {
      part.second = bytes;
      return parts;
    }
  parts.emplace_back(name, bytes);
  return parts;
}

inline Parts withoutPart(Parts parts, const std::string& name) {
  std::erase_if(parts, [&](const auto& part) { return part.first == name; });
  return parts;
}

// Numbers as Python's repr() prints them, without a trailing ".0".
inline std::string number(double v) {
  if (v == 0) return "0";
  char buf[400];
  auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, sci.ptr);
  const int exponent = std::atoi(s.c_str() + s.find('e') + 1);
  if (exponent < -4 || exponent > 15) return s;
  auto fixed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, fixed.ptr);
}

using cbtest::kPython;
using cbtest::lines;
using cbtest::run;

// The interoperability peer: Debian's python3-openpyxl under the system Python.
inline bool haveOpenpyxl() { return cbtest::havePythonModule("openpyxl"); }

inline bool haveSoffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A text on one line: backslashes, tabs and line breaks spelled out.
inline std::string oneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

}  // namespace xlsxtest
