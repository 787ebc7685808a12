#pragma once
// The zip package of a workbook file, read part by part within the limits,
// and the XML of its parts.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "excel/xlsx.h"

struct zip;
struct zip_stat;
struct libdeflate_decompressor;

namespace excel::xlsx {

class Package {
 public:
  // The package at hostPath; null, with error saying why, when the file
  // cannot be opened or is not a zip archive.
  static std::unique_ptr<Package> open(const std::string& hostPath, const ReadLimits& limits, std::wstring& error);
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // Part names are matched without regard to case, as packages require.
  bool has(const std::string& part) const;
  // The part's bytes; nullopt, with error naming the part, when it is missing,
  // unreadable or expands past the limits.
  std::optional<std::string> read(const std::string& part, std::wstring& error);

 private:
  Package(zip* archive, const ReadLimits& limits, uint64_t fileBytes)
      : archive_(archive), limits_(limits), fileBytes_(fileBytes) {}
  std::optional<std::string> inflateWhole(uint64_t index, const struct zip_stat& st);
  zip* archive_;
  libdeflate_decompressor* inflater_ = nullptr;
  ReadLimits limits_;
  uint64_t fileBytes_;  // the file's real size, against which its headers are checked
  size_t bytesRead_ = 0;
};

// Parses a part. A part that is not well-formed, or that declares a document
// type (whose entities could pull in other files or expand without end), is
// refused, with error naming the part and the place.
bool parseXml(const std::string& part, const std::string& bytes, pugi::xml_document& doc, std::wstring& error);

// Elements and attributes by local name, whatever prefix the writer chose.
std::string_view localName(const char* qualified);
pugi::xml_node child(pugi::xml_node node, std::string_view local);
pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local);
// The prefixed attribute with this local name ("r:id" for "id").
pugi::xml_attribute prefixedAttribute(pugi::xml_node node, std::string_view local);

// A part's relationships (_rels/X.rels), by id: the type's last path segment
// ("worksheet", "styles", ...) and the target as a part name.
struct Relationship {
  std::string type;
  std::string target;
};
using Relationships = std::map<std::string, Relationship>;
// The relationships of part ("" for the package); none when it has no _rels part.
bool readRelationships(Package& package, const std::string& part, Relationships& out, std::wstring& error);

// Part names for the writer and the reader alike.
inline constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

}  // namespace excel::xlsx
