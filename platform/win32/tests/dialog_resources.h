// The dialog templates of dialogs_test.rc, as the resource compiler wrote
// them into its .res file (CB_DIALOGS_RES): a sequence of resources, each a
// header (data size, header size, type, name ...) and its DWORD-aligned data.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace dialogs_test {

inline std::vector<unsigned char> dialogTemplate(std::uint16_t id) {
  std::ifstream in(CB_DIALOGS_RES, std::ios::binary);
  const std::vector<unsigned char> res{std::istreambuf_iterator<char>(in), {}};
  auto word = [&](size_t at) {
    std::uint16_t w;
    std::memcpy(&w, &res[at], 2);
    return w;
  };
  for (size_t at = 0; at + 16 <= res.size();) {
    std::uint32_t dataSize, headerSize;
    std::memcpy(&dataSize, &res[at], 4);
    std::memcpy(&headerSize, &res[at + 4], 4);
    if (headerSize < 16 || dataSize > res.size() || at + headerSize + dataSize > res.size()) break;
    // Type and name by ordinal are 0xFFFF and the number: RT_DIALOG is 5.
    if (word(at + 8) == 0xFFFF && word(at + 10) == 5 && word(at + 12) == 0xFFFF && word(at + 14) == id)
      return {res.begin() + static_cast<std::ptrdiff_t>(at + headerSize),
              res.begin() + static_cast<std::ptrdiff_t>(at + headerSize + dataSize)};
    at = (at + headerSize + dataSize + 3) & ~size_t{3};
  }
  throw std::runtime_error("no dialog " + std::to_string(id) + " in " CB_DIALOGS_RES);
}

}  // namespace dialogs_test
