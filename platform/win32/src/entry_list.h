// The entries of a list box and of a combo box's list: a text and item data
// each, in the order they were put or sorted by text, and the selected one.
// Indices and failures are the messages' own (LB_ERR and CB_ERR are both -1).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace sim::win32 {

struct ListEntry {
  std::wstring text;
  LPARAM data = 0;
};

struct EntryList {
  static constexpr int kNone = -1;

  std::vector<ListEntry> entries;
  int current = kNone;  // the selected entry

  bool valid(WPARAM index) const { return static_cast<size_t>(index) < entries.size(); }

  // The search of the FINDSTRING messages: from the entry after start to the
  // end, then from the first up to start; a start of -1 or past the end
  // searches the whole list from the first. kNone when nothing matches.
  template <class Match>
  int find(WPARAM start, const Match& matches) const {
    const size_t n = entries.size();
    const auto s = static_cast<int>(start);
    const size_t first = s < 0 || static_cast<size_t>(s) >= n ? 0 : static_cast<size_t>(s) + 1;
    for (size_t k = 0; k < n; ++k) {
      const size_t i = (first + k) % n;
      if (matches(entries[i])) return static_cast<int>(i);
    }
    return kNone;
  }
  // An entry whose text starts with text (exact: is text), without regard to case.
  int findText(WPARAM start, LPCWSTR text, bool exact) const;

  // Puts the entry at `at` (-1: at the end), or sorted: after the entries
  // whose texts compare equal, before the first greater. Its index, or kNone
  // for a place past the end. The selection stays on its entry.
  LRESULT insert(WPARAM at, ListEntry entry, bool sorted);
  // Takes the entry out (the index must be valid); the selection stays on its
  // entry. True when the entry taken out was the selected one.
  bool erase(WPARAM index);
};

}  // namespace sim::win32
