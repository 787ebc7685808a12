// Selection sets and the "every entity" selection of the working drawing.
#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "acedsel.h"
#include "dbapserv.h"
#include "dbdict.h"
#include "dbmain.h"
#include "dbsymtb.h"
#include "prompt.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/pick.h"

namespace {

// ---- selection sets ---------------------------------------------------------

// A set's name: its number, and a mark no entity name carries (those hold 0).
constexpr Adesk::Int64 kSetMark = 0x5353;  // "SS"

// How a member was picked at a prompt, for acedSSNameX.
struct Picked {
  short method = 0;                      // 1 a point, 2 a window, 0 a handle path or "last"
  std::vector<AcDbObjectId> containers;  // nested: the references around it, innermost first
  AcDbObjectId entity;                   // nested: the entity inside them; else the member
  AcGePoint3d point;                     // world
};

// Entities in the order they were added, which is the order acedSSName indexes. Adding goes
// through add, which keeps the list and the lookup set in step; picks has entries only for members
// chosen at a prompt.
struct SelectionSet {
  std::vector<AcDbObjectId> entities;
  std::unordered_set<AcDbObjectId> members;  // keeps adding linear in the set's size
  std::unordered_map<AcDbObjectId, Picked> picks;

  // False for an entity already in the set, whose place in the order then stays as it was.
  bool add(AcDbObjectId id) {
    if (!members.insert(id).second) return false;
    entities.push_back(id);
    return true;
  }
};

// Numbers only count up, so the name of a freed set never comes to mean a later one.
struct Sets {
  std::map<Adesk::Int64, SelectionSet> live;
  Adesk::Int64 next = 1;
};
Sets& sets() {
  static Sets* s = new Sets;  // asked by modules' destructors at exit too
  return *s;
}

// nullptr for a null name, one without the mark, or a set already freed. The pointer outlives the
// making of other sets, since a std::map does not move its elements.
SelectionSet* findSet(const ads_name ss) {
  if (!ss || ss[1] != kSetMark) return nullptr;
  auto it = sets().live.find(ss[0]);
  return it == sets().live.end() ? nullptr : &it->second;
}

// Writes the new name into ss at once, so callers do this only after their last check has passed.
SelectionSet& newSet(ads_name ss) {
  Adesk::Int64 number = sets().next++;
  ss[0] = number;
  ss[1] = kSetMark;
  return sets().live[number];
}

// ---- the previous selection set of each drawing ------------------------------

// Kept as handles: a member erased since, or a drawing closed, resolves to nothing.
std::map<AcDbDatabase*, std::vector<AcDbHandle>>& previousSets() {
  static auto* p = new std::map<AcDbDatabase*, std::vector<AcDbHandle>>;
  return *p;
}

// "_all" and "All" both become "ALL". Blanks are not removed; callers pass trimmed text.
std::wstring selectionWord(const std::wstring& typed) {
  std::wstring word = typed;
  if (!word.empty() && word[0] == L'_') word.erase(0, 1);
  for (wchar_t& c : word) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return word;
}

// ---- wildcard patterns --------------------------------------------------------

// One character position of a pattern: a literal, ? # @ . or a [class].
struct PatternChar {
  enum Kind { kLiteral, kAny, kDigit, kAlpha, kOther, kClass, kStar } kind = kLiteral;
  // For kLiteral, held in upper case because matchesChar compares it with the upper-cased
  // character.
  wchar_t ch = 0;
  std::vector<std::pair<wchar_t, wchar_t>> ranges;  // kClass, upper case
  bool negated = false;
};

struct Alternative {
  std::vector<PatternChar> chars;
  bool negated = false;  // a leading ~: anything but the rest
};

wchar_t upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }

// Splits at unescaped commas outside a class; ` takes the next character literally.
std::vector<Alternative> parsePattern(const std::wstring& text) {
  // There is one alternative from the start, so an empty pattern matches empty text alone. A
  // trailing comma adds such an empty alternative too.
  std::vector<Alternative> alternatives(1);
  for (size_t i = 0; i < text.size(); ++i) {
    Alternative& alt = alternatives.back();
    wchar_t c = text[i];
    PatternChar pc;
    if (c == L'`' && i + 1 < text.size()) {
      pc.ch = upper(text[++i]);
    } else if (c == L',') {
      alternatives.emplace_back();
      continue;
    } else if (c == L'~' && alt.chars.empty() && !alt.negated) {
      // Only the first ~ at the start negates; a second one, as in "~~A", is a literal character.
      alt.negated = true;
      continue;
    } else if (c == L'*') {
      pc.kind = PatternChar::kStar;
    } else if (c == L'?') {
      pc.kind = PatternChar::kAny;
    } else if (c == L'#') {
      pc.kind = PatternChar::kDigit;
    } else if (c == L'@') {
      pc.kind = PatternChar::kAlpha;
    } else if (c == L'.') {
      pc.kind = PatternChar::kOther;
    } else if (c == L'[' && text.find(L']', i + 1) != std::wstring::npos) {
      // Reached only when a ] follows somewhere; without one the [ is an ordinary character.
      pc.kind = PatternChar::kClass;
      size_t j = i + 1;
      // In "[~]" the ~ is the class's only member, not a negation.
      if (text[j] == L'~' && text[j + 1] != L']') {
        pc.negated = true;
        ++j;
      }
      // A ] right after the opening bracket is a member, not the end.
      for (bool first = true; first || text[j] != L']'; first = false) {
        wchar_t lo = upper(text[j]), hi = lo;
        // "[a-f]" gives the range A to F. A hyphen right before the closing bracket is a member:
        // "[a-]" holds A and the hyphen.
        if (text[j + 1] == L'-' && text[j + 2] != L']') {
          hi = upper(text[j + 2]);
          j += 2;
        }
        pc.ranges.emplace_back(lo, hi);
        // Ends the scan when the only ] was itself taken as a member and no closing one follows,
        // as in "[]".
        if (++j >= text.size()) break;
      }
      // Leaves i on the closing bracket, which the outer loop then steps over.
      i = j;
    } else {
      pc.ch = upper(c);
    }
    alt.chars.push_back(std::move(pc));
  }
  return alternatives;
}

bool matchesChar(const PatternChar& pc, wchar_t c) {
  switch (pc.kind) {
    case PatternChar::kAny: return true;
    case PatternChar::kDigit: return std::iswdigit(static_cast<wint_t>(c)) != 0;
    case PatternChar::kAlpha: return std::iswalpha(static_cast<wint_t>(c)) != 0;
    case PatternChar::kOther: return std::iswalnum(static_cast<wint_t>(c)) == 0;
    case PatternChar::kClass: {
      bool in = false;
      for (auto [lo, hi] : pc.ranges) in = in || (upper(c) >= lo && upper(c) <= hi);
      // A negated class takes just the characters outside its ranges.
      return in != pc.negated;
    }
    case PatternChar::kLiteral: return upper(c) == pc.ch;
    case PatternChar::kStar: break;
  }
  return false;
}

// Greedy with a return to the last star: linear in practice, never exponential.
bool matchesAlternative(const Alternative& alt, const std::wstring& text) {
  // p and t walk the pattern and the text; starP is the last star seen and starT the end of what
  // it covers so far. On a mismatch the star takes one more character and matching resumes after
  // it. "A*C" on "ABCC" first pairs C with the third character, finds text left over, and retries
  // with the star covering "BC".
  size_t p = 0, t = 0, starP = std::wstring::npos, starT = 0;
  const auto& pat = alt.chars;
  while (t < text.size()) {
    if (p < pat.size() && pat[p].kind == PatternChar::kStar) {
      starP = p++;
      starT = t;
    } else if (p < pat.size() && matchesChar(pat[p], text[t])) {
      ++p;
      ++t;
    } else if (starP != std::wstring::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p].kind == PatternChar::kStar) ++p;
  // Text used up is not enough: "AB" against "A" ends with B unmatched and fails.
  return p == pat.size();
}

// One passing alternative suffices, and a ~ negates only its own. "~LINE,CIRCLE" therefore passes
// whatever is not LINE, while "~LINE,~CIRCLE" passes everything, as no text is both.
bool matchesPattern(const std::vector<Alternative>& alternatives, const std::wstring& text) {
  for (const Alternative& alt : alternatives)
    if (matchesAlternative(alt, text) != alt.negated) return true;
  return false;
}

// ---- the filter ---------------------------------------------------------------

struct Condition {
  int code;  // 0, 8 or 410
  std::vector<Alternative> pattern;
};

// A null filter gives no conditions, so everything passes. A code other than these three refuses
// the whole filter instead of being ignored, and conditions may then be partly filled.
bool parseFilter(const resbuf* filter, std::vector<Condition>& conditions) {
  for (const resbuf* rb = filter; rb; rb = rb->rbnext) {
    int code = rb->restype == RTDXF0 ? 0 : rb->restype;
    if (code != 0 && code != 8 && code != 410) return false;
    if (!rb->resval.rstring) return false;
    conditions.push_back({code, parsePattern(rb->resval.rstring)});
  }
  return true;
}

// The layout a space shows: the entry of the layout dictionary naming the
// space's layout object; without one, paper space is the host's first layout.
std::wstring layoutName(AcDbDatabase* db, AcDbObjectId spaceId, const AcDbBlockTableRecord* space) {
  if (spaceId == db->modelSpaceId()) return L"Model";
  const AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  if (auto* nod = AcDbDictionary::cast(d.peek(db->namedObjectsDictionaryId()))) {
    AcDbObjectId layoutsId;
    if (nod->getAt(L"ACAD_LAYOUT", layoutsId) == Acad::eOk && !space->getLayoutId().isNull())
      if (auto* layouts = AcDbDictionary::cast(d.peek(layoutsId)))
        for (const auto& [name, id] : AcDbSystemInternals::entries(layouts))
          if (id == space->getLayoutId()) return name.kwszPtr();
  }
  // A space that is neither of the two and has no dictionary entry gets an empty name.
  return spaceId == db->paperSpaceId() ? L"Layout1" : L"";
}

// ---- interactive selection --------------------------------------------------------

struct Mode {
  bool everything = false;  // X
  bool nested = false;      // :n
  bool single = false;      // :S
  bool ownPrompts = false;  // :$
};

// "X", or options ":n", ":S", ":$" in any order; one leading "_" (the
// global form) is passed over. nullopt for anything else.
std::optional<Mode> parseMode(const ACHAR* text) {
  // Null or empty text leaves these defaults, the plain repeating prompt.
  Mode mode;
  std::wstring m = text ? text : L"";
  if (!m.empty() && m[0] == L'_') m.erase(0, 1);
  if (m == L"X") {
    mode.everything = true;
    return mode;
  }
  if (m.empty()) return mode;
  if (m[0] != L':') return std::nullopt;
  // ":n:S" reads "n" from 1 to 2 and "S" from 3 to 4. The loop also runs with start at the end of
  // the text, so ":" and ":n:" yield an empty option and are refused.
  for (size_t start = 1; start <= m.size();) {
    const size_t colon = std::min(m.find(L':', start), m.size());
    const std::wstring option = m.substr(start, colon - start);
    if (option == L"n" || option == L"N") mode.nested = true;
    else if (option == L"S" || option == L"s") mode.single = true;
    else if (option == L"$") mode.ownPrompts = true;
    else return std::nullopt;
    start = colon + 1;
  }
  return mode;
}

// "W" (or "Window", "_W"), the window option of the selection prompt.
bool isWindowOption(const std::wstring& typed) {
  const std::wstring word = selectionWord(typed);
  return word == L"W" || word == L"WINDOW";
}

// The window's two corners, each asked until a point is given; nullopt when cancelled.
std::optional<std::vector<AcDbObjectId>> askWindow(AcDbDatabase* db) {
  AcGePoint3d corners[2];
  const ACHAR* prompts[2] = {L"\nSpecify first corner: ", L"\nSpecify opposite corner: "};
  for (int i = 0; i < 2; ++i)
    for (;;) {
      const std::optional<std::wstring> line = sim::acad::detail::ask(prompts[i], sim::acad::PromptKind::kPoint, L"");
      if (!line) return std::nullopt;
      const std::optional<AcGePoint3d> point = sim::acad::detail::parsePoint(*line);
      if (point) {
        corners[i] = *point;
        break;
      }
      sim::acad::detail::refuse(L"Invalid point.");
    }
  // An empty list means the window holds nothing, which the caller keeps apart from the nullopt of
  // a cancelled prompt.
  return sim::acad::entitiesInWindow(db, corners[0], corners[1]);
}

// Picks one a line until an empty line (or a single one): each found entity
// is reported as the host does; a repeated one is counted as a duplicate.
int selectInteractively(AcDbDatabase* db, const Mode& mode, const void* pt1, ads_name ss) {
  const ACHAR* prompt = L"\nSelect objects: ";
  // With :$ pt1 is no point but an array of prompt strings; the first replaces the default unless
  // it is null.
  if (mode.ownPrompts && pt1) {
    const ACHAR* const* prompts = static_cast<const ACHAR* const*>(pt1);
    if (prompts[0]) prompt = prompts[0];
  }
  // Collected locally and given a name only at the end, so a cancelled or empty selection makes no
  // set and leaves ss unwritten.
  SelectionSet found;
  for (;;) {
    const std::optional<std::wstring> line = sim::acad::detail::ask(prompt, sim::acad::PromptKind::kSelection, L"");
    if (!line) return RTCAN;
    const std::wstring typed = sim::acad::detail::trimmed(*line);
    if (typed.empty()) break;
    if (typed == L"?") {
      sim::acad::commandLineWrite(std::wstring(L"\n") + sim::acad::selectionHelp());
      continue;
    }
    // nullopt means the text is not one of these words and may be a window option or a pick; an
    // empty list means the word was understood but found nothing.
    std::optional<std::vector<AcDbObjectId>> many = sim::acad::entitiesSelectedBy(db, typed);
    const bool window = !many && isWindowOption(typed);
    if (window) {
      many = askWindow(db);
      if (!many) return RTCAN;
    }
    if (many) {
      // ALL, P or a window: one attempt that may find many.
      const std::vector<AcDbObjectId>* ids = &*many;
      // Noted before adding, so the total is shown only once an earlier attempt has found
      // something.
      const bool hadSome = !found.entities.empty();
      size_t added = 0;
      for (AcDbObjectId id : *ids) {
        // A repeated entity keeps the pick data of its first selection.
        if (!found.add(id)) continue;
        ++added;
        Picked& picked = found.picks[id];
        picked.method = window ? 2 : 0;
        picked.entity = id;
      }
      // With 3 entities selected, an ALL that finds 5 including those 3 adds 2 and reports "5
      // found (3 duplicate), 5 total".
      sim::acad::commandLineWrite(L"\n" + std::to_wstring(ids->size()) + L" found" +
                                  (added < ids->size()
                                       ? L" (" + std::to_wstring(ids->size() - added) + L" duplicate)"
                                       : L"") +
                                  (hadSome ? L", " + std::to_wstring(found.entities.size()) + L" total" : L""));
      if (mode.single) break;
      continue;
    }
    const std::optional<sim::acad::Pick> pick = sim::acad::pickEntity(db, typed, mode.nested);
    if (!pick) {
      // A single attempt just ends; the repeating prompt refuses, so a script stops at the line.
      if (mode.single) {
        sim::acad::commandLineWrite(L"\n*Invalid selection*");
        return RTERROR;
      }
      sim::acad::detail::refuse(L"*Invalid selection*");
      continue;
    }
    const bool hadSome = !found.entities.empty();
    // The path runs from the current space inward. The member is its outermost entity even in a
    // nested pick; the inner one is kept only in the pick data.
    const AcDbObjectId member = pick->path.front();
    const bool added = found.add(member);
    if (added) {
      Picked& picked = found.picks[member];
      // The comma is the same test by which pickEntity tells a point from a handle path or "last".
      picked.method = typed.find(L',') != std::wstring::npos ? 1 : 0;
      picked.point = pick->point;
      picked.entity = mode.nested ? pick->path.back() : member;
      // Walks back from the entry before the last: the path 2B7/1C4/1D0 gives entity 1D0 and
      // containers 1C4, 2B7.
      if (mode.nested)
        for (size_t i = pick->path.size() - 1; i-- > 0;) picked.containers.push_back(pick->path[i]);
    }
    sim::acad::commandLineWrite(std::wstring(L"\n1 found") + (added ? L"" : L" (1 duplicate)") +
                                (hadSome ? L", " + std::to_wstring(found.entities.size()) + L" total" : L""));
    if (mode.single) break;
  }
  if (found.entities.empty()) return RTERROR;
  // Must come before the move below, which takes the entities out of found.
  sim::acad::setPreviousSelection(db, found.entities);
  newSet(ss) = std::move(found);
  return RTNORM;
}

}  // namespace

// The host reads the drawing itself: entities are looked at in place, so one
// that a command holds open for write is still selected.
int acedSSGet(const ACHAR* mode, const void* pt1, const void* /*pt2*/, const resbuf* filter, ads_name ss) {
  if (!ss) return RTERROR;
  const std::optional<Mode> m = parseMode(mode);
  if (!m) return RTERROR;
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return RTERROR;
  // A filter is accepted only together with X; with a prompting mode the call fails before
  // anything is asked.
  if (!m->everything) return filter ? RTERROR : selectInteractively(db, *m, pt1, ss);
  std::vector<Condition> conditions;
  if (!parseFilter(filter, conditions)) return RTERROR;

  const AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  // Model space comes first, then paper space and the other layouts in table order. Ordinary block
  // definitions are left out, so entities nested in references are not selected.
  std::vector<AcDbObjectId> spaces{db->modelSpaceId()};
  if (auto* table = AcDbBlockTable::cast(d.peek(db->blockTableId())))
    for (AcDbObjectId id : AcDbSystemInternals::recordIds(table)) {
      auto* rec = AcDbBlockTableRecord::cast(d.peek(id));
      if (rec && !rec->isErased() && id != db->modelSpaceId() && (id == db->paperSpaceId() || rec->isLayout()))
        spaces.push_back(id);
    }

  SelectionSet found;
  for (AcDbObjectId spaceId : spaces) {
    auto* space = AcDbBlockTableRecord::cast(d.peek(spaceId));
    if (!space) continue;
    const std::wstring layout = layoutName(db, spaceId, space);
    for (AcDbObjectId id : AcDbSystemInternals::entityIds(space)) {
      auto* ent = AcDbEntity::cast(d.peek(id));
      if (!ent || id.isErased()) continue;
      bool pass = true;
      // Each condition has to hold, while the commas inside one pattern offer a choice. The
      // assignment in the test below is intended: it stores the result and stops at the first
      // failure.
      for (const Condition& c : conditions) {
        std::wstring value;
        if (c.code == 0) value = ent->isA()->dxfName() ? ent->isA()->dxfName() : L"";
        else if (c.code == 8) value = ent->layer().kwszPtr();
        else value = layout;
        if (!(pass = matchesPattern(c.pattern, value))) break;
      }
      if (pass) found.add(id);
    }
  }
  if (found.entities.empty()) return RTERROR;
  // Unlike a selection made at the prompt, this one does not become the drawing's previous
  // selection.
  newSet(ss) = std::move(found);
  return RTNORM;
}

int acedSSLength(const ads_name ss, Adesk::Int32* len) {
  SelectionSet* set = findSet(ss);
  if (!set || !len) return RTERROR;
  *len = static_cast<Adesk::Int32>(set->entities.size());
  return RTNORM;
}

// i counts from 0. A member erased since it was added still has its index, as sets are not pruned.
int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres) {
  SelectionSet* set = findSet(ss);
  if (!set || !entres || i < 0 || static_cast<size_t>(i) >= set->entities.size()) return RTERROR;
  return acdbGetAdsName(*reinterpret_cast<ads_name*>(entres), set->entities[static_cast<size_t>(i)]) == Acad::eOk
             ? RTNORM
             : RTERROR;
}

int acedSSAdd(const ads_name ename, const ads_name ss, ads_name result) {
  if (!result) return RTERROR;
  // A null name or one of two zeros asks for a new set; another name must belong to a live set.
  const bool newOne = !ss || (ss[0] == 0 && ss[1] == 0);
  SelectionSet* set = newOne ? nullptr : findSet(ss);
  if (!newOne && !set) return RTERROR;
  AcDbObjectId id;
  // The entity is checked before a set is made, so a bad one leaves no stray set behind. A null
  // ename is allowed and gives a new empty set or leaves the given one unchanged.
  if (ename) {
    if (acdbGetObjectId(id, ename) != Acad::eOk || !id.isValid() || id.isErased()) return RTERROR;
    AcRxClass* cls = id.objectClass();
    if (!cls || !cls->isDerivedFrom(AcDbEntity::desc())) return RTERROR;
  }
  if (newOne) {
    set = &newSet(result);
  } else {
    result[0] = ss[0];
    result[1] = ss[1];
  }
  // An entity already present is no error. No pick data is recorded, so acedSSNameX reports such a
  // member with method 0.
  if (!id.isNull()) set->add(id);
  return RTNORM;
}

int acedSSFree(const ads_name ss) {
  if (!findSet(ss)) return RTERROR;
  sets().live.erase(ss[0]);
  return RTNORM;
}

int acedSSNameX(resbuf** rbpp, const ads_name ss, Adesk::Int32 i) {
  SelectionSet* set = findSet(ss);
  if (!rbpp || !set || i < 0 || static_cast<size_t>(i) >= set->entities.size()) return RTERROR;
  const AcDbObjectId member = set->entities[static_cast<size_t>(i)];
  const auto picked = set->picks.find(member);
  resbuf* head = nullptr;
  // tail points at the link to fill next, first head and then the last node's rbnext, so appending
  // needs no walk along the chain.
  resbuf** tail = &head;
  auto append = [&tail](int type) {
    *tail = acutNewRb(type);
    resbuf* rb = *tail;
    tail = &rb->rbnext;
    return rb;
  };
  auto appendName = [&append](AcDbObjectId id) {
    ads_name name = {0, 0};
    acdbGetAdsName(name, id);
    resbuf* rb = append(RTENAME);
    rb->resval.rlname[0] = name[0];
    rb->resval.rlname[1] = name[1];
  };
  // The result is one list: method, entity name, 0, then for a point, path or "last" pick a
  // sublist of 0 and the point, then the containers. The caller owns the chain and releases it
  // with acutRelRb.
  append(RTLB);
  append(RTSHORT)->resval.rint = picked == set->picks.end() ? 0 : picked->second.method;
  appendName(picked == set->picks.end() ? member : picked->second.entity);
  append(RTSHORT)->resval.rint = 0;
  // A window pick records no point, so its list ends after the first three values.
  if (picked != set->picks.end() && picked->second.method != 2) {
    append(RTLB);
    append(RTSHORT)->resval.rint = 0;
    resbuf* point = append(RT3DPOINT);
    point->resval.rpoint[0] = picked->second.point.x;
    point->resval.rpoint[1] = picked->second.point.y;
    point->resval.rpoint[2] = picked->second.point.z;
    append(RTLE);
    for (AcDbObjectId container : picked->second.containers) appendName(container);
  }
  append(RTLE);
  *rbpp = head;
  return RTNORM;
}

int acdbHandEnt(const ACHAR* handle, ads_name entres) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbHandle h(handle);
  if (!db || !entres || h.isNull()) return RTERROR;
  AcDbObjectId id;
  if (db->getAcDbObjectId(id, false, h) != Acad::eOk || id.isErased()) return RTERROR;
  // Layers, dictionaries and other objects have handles too; only entities are answered.
  AcRxClass* cls = id.objectClass();
  if (!cls || !cls->isDerivedFrom(AcDbEntity::desc())) return RTERROR;
  return acdbGetAdsName(*reinterpret_cast<ads_name*>(entres), id) == Acad::eOk ? RTNORM : RTERROR;
}

namespace sim::acad {
int openSelectionSetCount() { return static_cast<int>(sets().live.size()); }
// The set counter is not reset, so names handed out earlier stay unknown instead of reaching a
// newer set.
void freeSelectionSets() {
  sets().live.clear();
  previousSets().clear();
}

// nullopt is kept for text that is not one of these words, or a null drawing; a known word that
// finds nothing gives an empty list.
std::optional<std::vector<AcDbObjectId>> entitiesSelectedBy(AcDbDatabase* db, const std::wstring& typed) {
  const std::wstring word = selectionWord(detail::trimmed(typed));
  if (!db || (word != L"ALL" && word != L"P" && word != L"PREVIOUS")) return std::nullopt;
  const AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  std::vector<AcDbObjectId> found;
  auto live = [&](AcDbObjectId id) {
    return !id.isNull() && !id.isErased() && AcDbEntity::cast(d.peek(id)) != nullptr;
  };
  if (word == L"ALL") {
    auto* space = AcDbBlockTableRecord::cast(d.peek(db->currentSpaceId()));
    if (!space) return found;
    for (AcDbObjectId id : AcDbSystemInternals::entityIds(space)) {
      if (!live(id)) continue;
      // ALL passes over entities on frozen layers, which acedSSGet's X does not. An entity whose
      // layer cannot be looked up is kept.
      auto* layer = AcDbLayerTableRecord::cast(d.peek(AcDbEntity::cast(d.peek(id))->layerId()));
      if (layer && layer->isFrozen()) continue;
      found.push_back(id);
    }
    return found;
  }
  auto it = previousSets().find(db);
  if (it == previousSets().end()) return found;
  // Handles that no longer lead to a live entity drop out silently. Frozen layers and the current
  // space are not checked here, unlike for ALL.
  for (const AcDbHandle& h : it->second) {
    AcDbObjectId id;
    if (db->getAcDbObjectId(id, false, h) == Acad::eOk && live(id)) found.push_back(id);
  }
  return found;
}

// Replaces the drawing's former list instead of adding to it.
void setPreviousSelection(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids) {
  if (!db) return;
  std::vector<AcDbHandle>& handles = previousSets()[db];
  handles.clear();
  for (AcDbObjectId id : ids) handles.push_back(id.handle());
}

const wchar_t* selectionHelp() {
  return L"Select objects by a point (x,y), a handle path (2B7, or 2B7/1C4 inside a block), Last, ALL, "
         L"Previous (P) or Window (W) and two corners; Enter ends the selection.";
}
}  // namespace sim::acad
