/*
 * Opens a workbook's zip archive, extracts single parts under size limits and turns them into XML
 * trees and relationship maps. Package::open() creates the object that owns the archive;
 * Package::read() checks an entry's declared sizes, tries to inflate it in one call and otherwise
 * streams it. Both ways add to the same byte count, so the limit for the whole file applies across
 * all reads of one Package. readRelationships() builds on read() and parseXml() and resolves
 * targets to part names that can be passed to read() in turn. Failures come back as a phrase in
 * the error argument.
 */
#include "xlsx_package.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "sim/win32.h"

namespace excel::xlsx {

namespace {

using sim::win32::fromUtf8;

// The most that deflate expands a byte to (258 bytes of a match in two bits, with the block's overhead).
constexpr zip_uint64_t kMostDeflateRatio = 1032;

// The shift divides by 1048576 and drops the rest, so 1.5 MB is shown as 1 MB.
std::wstring megabytes(size_t bytes) { return std::to_wstring(bytes >> 20) + L" MB"; }

// The legacy binary format (and password-protected files) are compound files, not zips.
constexpr char kCompoundMagic[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

// The first bytes of a file, which tell its kind.
std::string fileHead(const std::string& hostPath) {
  // A file that cannot be opened gives an empty string and a short one fewer than eight bytes; the
  // prefix tests in open() then simply do not match.
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return {};
  char head[8] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return std::string(head, n);
}

// The trailing slash is kept: "xl/workbook.xml" gives "xl/", and a name without a slash gives "".
// Callers can therefore join folder and name directly.
std::string folderOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name: absolute ("/xl/x.xml") or relative
// to the source's folder, with "." and ".." segments resolved.
std::string resolveTarget(const std::string& sourceFolder, std::string_view target) {
  // From "xl/worksheets/", the target "../drawings/drawing1.xml" resolves to
  // "xl/drawings/drawing1.xml". The result has no leading slash, which is how zip entries are
  // named.
  std::string path =
      !target.empty() && target.front() == '/' ? std::string(target.substr(1)) : sourceFolder + std::string(target);
  std::vector<std::string> segments;
  size_t start = 0;
  // The last round may start right at the end of the path; it yields an empty segment, which is
  // dropped, and then moves start past the end.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string segment = path.substr(start, slash - start);
    if (segment == "..") {
      // A ".." with no folder left to leave is ignored, so the result never climbs above the
      // package's root.
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(std::move(segment));
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
std::string relationshipsPart(const std::string& part) {
  const std::string folder = folderOf(part);
  return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

}  // namespace

std::unique_ptr<Package> Package::open(const std::string& hostPath, const ReadLimits& limits, std::wstring& error) {
  // The stat comes before the archive library for three reasons: a missing file gets the system's
  // own wording, a folder is recognised, and the real file size is known for the checks in read().
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) {
    error = fromUtf8(std::strerror(errno));
    return nullptr;
  }
  if (S_ISDIR(st.st_mode)) {
    error = L"it is a folder, not a file";
    return nullptr;
  }
  int code = 0;
  zip* archive = zip_open(hostPath.c_str(), ZIP_RDONLY, &code);
  // The Package takes over the archive and discards it in its destructor. The constructor is
  // private, which rules out std::make_unique.
  if (archive) return std::unique_ptr<Package>(new Package(archive, limits, static_cast<uint64_t>(st.st_size)));
  if (code == ZIP_ER_NOZIP) {
    // The library only says that this is no zip, so the first bytes choose the message. An entry
    // header at the start means that the archive began properly but its directory, which stands at
    // the end, was not found.
    const std::string head = fileHead(hostPath);
    error = head.starts_with(std::string_view(kCompoundMagic, sizeof kCompoundMagic))
                ? L"it is not an .xlsx workbook but a compound file (an .xls workbook or an encrypted one)"
            : head.starts_with("PK\x03\x04")
                ? L"it is a zip archive whose end is missing (the file is truncated or damaged)"
                : L"it is not a zip archive, so not an .xlsx workbook";
    return nullptr;
  }
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  // The message text belongs to the error object, so it is converted before zip_error_fini()
  // releases it.
  error = L"the zip archive cannot be opened: " + fromUtf8(zip_error_strerror(&e));
  zip_error_fini(&e);
  return nullptr;
}

Package::~Package() {
  if (inflater_) libdeflate_free_decompressor(inflater_);
  // Discarding closes the archive without writing anything back to the file.
  zip_discard(archive_);
}

bool Package::has(const std::string& part) const { return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE) >= 0; }

// A deflated entry whose data is sound is inflated in one call, into a
// buffer of the size its header declares, and its checksum verified: the
// usual case, at several times the speed of streaming through the archive
// library. Anything else (another method, encryption, data that does not
// inflate to exactly the declared size or checksum) is left to the stream,
// which says what is wrong.
std::optional<std::string> Package::inflateWhole(uint64_t index, const struct zip_stat& st) {
  constexpr zip_uint64_t kNeeded =
      ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
  // A field of the stat holds a value only if its bit in valid is set, so all five bits are
  // required before any field is used. An empty result from here on is no error yet: read() goes
  // on to the stream.
  if ((st.valid & kNeeded) != kNeeded || st.comp_method != ZIP_CM_DEFLATE || st.encryption_method != ZIP_EM_NONE ||
      st.size == 0)
    return std::nullopt;
  // ZIP_FL_COMPRESSED hands out the entry's raw bytes, which libdeflate needs; without it the
  // library would inflate them itself.
  zip_file_t* file = zip_fopen_index(archive_, index, ZIP_FL_COMPRESSED);
  if (!file) return std::nullopt;
  std::string packed(static_cast<size_t>(st.comp_size), '\0');
  const zip_int64_t n = zip_fread(file, packed.data(), packed.size());
  zip_fclose(file);
  if (n != static_cast<zip_int64_t>(packed.size())) return std::nullopt;

  // Allocated for the first part that needs it, then reused for later parts until the destructor
  // frees it.
  if (!inflater_) inflater_ = libdeflate_alloc_decompressor();
  if (!inflater_) return std::nullopt;
  std::string bytes(static_cast<size_t>(st.size), '\0');
  size_t used = 0, written = 0;
  const libdeflate_result result = libdeflate_deflate_decompress_ex(inflater_, packed.data(), packed.size(),
                                                                    bytes.data(), bytes.size(), &used, &written);
  // Because a place for the written count is passed, libdeflate reports success even when the data
  // fills less than the buffer; the length has to be compared separately.
  if (result != LIBDEFLATE_SUCCESS || written != bytes.size() ||
      libdeflate_crc32(0, bytes.data(), bytes.size()) != st.crc)
    return std::nullopt;
  return bytes;
}

std::optional<std::string> Package::read(const std::string& part, std::wstring& error) {
  const std::wstring name = fromUtf8(part);
  const zip_int64_t index = zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE);
  if (index < 0) {
    error = name + L" is missing";
    return std::nullopt;
  }
  zip_stat_t st;
  // Every check below relies on the declared size, so an entry without one is refused here.
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = name + L" cannot be read: " + fromUtf8(zip_strerror(archive_));
    return std::nullopt;
  }
  // The declared size is checked first, then every byte actually read: the
  // header of a crafted entry may understate what its data expands to.
  const size_t partLimit = std::min(limits_.partBytes, limits_.totalBytes - std::min(bytesRead_, limits_.totalBytes));
  auto tooLarge = [&]() {
    // A partLimit below the limit for one part means that the remaining total was the tighter
    // bound, so that one is named.
    error = partLimit < limits_.partBytes
                ? name + L" expands past the limit of " + megabytes(limits_.totalBytes) + L" for the whole file"
                : name + L" expands past the limit of " + megabytes(limits_.partBytes) + L" for one part";
    return std::nullopt;
  };
  if (st.size > partLimit) return tooLarge();
  // Nothing is allocated from a header that the file cannot back: its data
  // lies within the file, and deflate expands a byte to 1032 at most.
  if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > fileBytes_) {
    error = name + L" is damaged: its header says it holds " + std::to_wstring(st.comp_size) +
            L" bytes, more than the whole file's " + std::to_wstring(fileBytes_);
    return std::nullopt;
  }
  // The extra 1024 bytes leave slack for tiny entries: 10 packed bytes may declare up to 10 * 1032
  // + 1024 = 11344. A stored entry is not compressed, so its two sizes must be equal.
  if ((st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD) &&
      ((st.comp_method == ZIP_CM_DEFLATE && st.size > st.comp_size * kMostDeflateRatio + 1024) ||
       (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size))) {
    error = name + L" is damaged: its header says " + std::to_wstring(st.comp_size) + L" bytes expand to " +
            std::to_wstring(st.size) + L", which they cannot";
    return std::nullopt;
  }
  if (std::optional<std::string> bytes = inflateWhole(static_cast<zip_uint64_t>(index), st)) {
    bytesRead_ += bytes->size();
    return bytes;
  }
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    error = name + L" cannot be read: " + fromUtf8(zip_strerror(archive_));
    return std::nullopt;
  }
  // A header may still overstate (another method, or one that expands less):
  // the buffer grows with the data actually read.
  std::string bytes;
  // The reservation trusts the declared size only up to 1 MB; beyond that, memory follows the data
  // that arrives.
  bytes.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, zip_uint64_t{1} << 20)));
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // The error text belongs to the open entry, so it is copied before the entry is closed.
      error = name + L" is damaged: " + fromUtf8(zip_file_strerror(file));
      zip_fclose(file);
      return std::nullopt;
    }
    // Tested before appending, so the buffer never holds more than partLimit bytes.
    if (bytes.size() + static_cast<size_t>(n) > partLimit) {
      zip_fclose(file);
      return tooLarge();
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  zip_fclose(file);
  if (bytes.size() != st.size) {
    error = name + L" is damaged: its data expands to " + std::to_wstring(bytes.size()) + L" bytes, its header says " +
            std::to_wstring(st.size);
    return std::nullopt;
  }
  bytesRead_ += bytes.size();
  return bytes;
}

bool parseXml(const std::string& part, const std::string& bytes, pugi::xml_document& doc, std::wstring& error) {
  // load_buffer() works on its own copy, so the document does not depend on bytes afterwards. By
  // default pugixml drops a document type and whitespace-only text: parse_doctype keeps the former
  // for the check below, and parse_ws_pcdata_single keeps a text such as a single space when it is
  // an element's only content.
  const pugi::xml_parse_result result = doc.load_buffer(
      bytes.data(), bytes.size(),
      pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata);
  if (!result) {
    const size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), bytes.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (bytes[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error = fromUtf8(part) + L" is not well-formed XML (line " + std::to_wstring(line) + L", column " +
            std::to_wstring(column) + L"): " + fromUtf8(result.description());
    return false;
  }
  for (pugi::xml_node node : doc.children()) {
    if (node.type() != pugi::node_doctype) continue;
    error = fromUtf8(part) + L" declares a document type, which workbook parts never do; its entities are not expanded";
    return false;
  }
  return true;
}

// "x:row" and "row" both give "row". The view points into the caller's string and is valid only as
// long as that is.
std::string_view localName(const char* qualified) {
  std::string_view name(qualified);
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first match wins, and no match gives a null node. A null node has no children, so calls can
// be nested without a test in between.
pugi::xml_node child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c : node.children())
    if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
  return {};
}

// The prefix is ignored, so of "id" and "r:id" on one element the one written first is returned;
// prefixedAttribute() is for callers that need the latter.
pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_attribute a : node.attributes())
    if (localName(a.name()) == local) return a;
  return {};
}

pugi::xml_attribute prefixedAttribute(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_attribute a : node.attributes()) {
    std::string_view name(a.name());
    if (name.find(':') != std::string_view::npos && localName(a.name()) == local) return a;
  }
  return {};
}

bool readRelationships(Package& package, const std::string& part, Relationships& out, std::wstring& error) {
  const std::string relsPart = part.empty() ? "_rels/.rels" : relationshipsPart(part);
  // Having no relationships is normal: this is a success, and out is left as it was.
  if (!package.has(relsPart)) return true;
  std::optional<std::string> bytes = package.read(relsPart, error);
  pugi::xml_document doc;
  if (!bytes || !parseXml(relsPart, *bytes, doc, error)) return false;
  const std::string folder = folderOf(part);
  for (pugi::xml_node rel : child(doc, "Relationships").children()) {
    if (localName(rel.name()) != "Relationship") continue;
    // An external target is not a part of the package, and resolving it would produce a part name
    // that does not exist.
    if (std::string_view(rel.attribute("TargetMode").value()) == "External") continue;
    std::string_view type = rel.attribute("Type").value();
    const size_t slash = type.rfind('/');
    // A type ending in "/relationships/worksheet" is stored as "worksheet". If an Id occurs twice,
    // the later entry replaces the earlier one.
    out[rel.attribute("Id").value()] = {std::string(slash == std::string_view::npos ? type : type.substr(slash + 1)),
                                        resolveTarget(folder, rel.attribute("Target").value())};
  }
  return true;
}

}  // namespace excel::xlsx
