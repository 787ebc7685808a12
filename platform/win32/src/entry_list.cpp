/*
 * Searches, inserts and removes entries, and keeps the selected index on its entry while others
 * shift around it. Sorted insertion uses a binary search, so it counts on the entries already
 * being in text order without regard to case.
 */
#include "entry_list.h"

#include <algorithm>

#include "window_manager.h"

namespace sim::win32 {

int EntryList::findText(WPARAM start, LPCWSTR text, bool exact) const {
  if (!text) return kNone;
  return find(start, [&](const ListEntry& e) {
    return exact ? equalNoCase(e.text, text) : startsWithNoCase(e.text, text);
  });
}

LRESULT EntryList::insert(WPARAM at, ListEntry entry, bool sorted) {
  size_t index;
  if (sorted) {
    auto it = std::upper_bound(entries.begin(), entries.end(), entry.text,
                               [](const std::wstring& t, const ListEntry& e) { return compareNoCase(t, e.text) < 0; });
    index = static_cast<size_t>(it - entries.begin());
  } else if (static_cast<int>(at) == -1) {
    index = entries.size();
  } else if (static_cast<size_t>(at) <= entries.size()) {
    index = static_cast<size_t>(at);
  } else {
    return kNone;
  }
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  // With entry 2 selected, an insert at 1 or 2 makes it 3; an insert at 3 leaves it at 2.
  if (current != kNone && static_cast<size_t>(current) >= index) ++current;
  return static_cast<LRESULT>(index);
}

bool EntryList::erase(WPARAM index) {
  const int i = static_cast<int>(index);
  entries.erase(entries.begin() + i);
  if (current == i) {
    current = kNone;
    return true;
  }
  if (current > i) --current;
  return false;
}

}  // namespace sim::win32
