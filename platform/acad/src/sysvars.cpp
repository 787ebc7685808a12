// System variables: the session's own and those kept in the working drawing's header.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "acdocman.h"
#include "aced.h"
#include "dbapserv.h"
#include "dbblkref.h"
#include "dbsymtb.h"
#include "dbxutil.h"
#include "hoststate.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/resbuf.h"
#include "sim/win32.h"

namespace sim::acad {
namespace {

using Point = std::array<double, 3>;
using Value = std::variant<short, double, std::wstring, Point>;  // RTSHORT, RTREAL, RTSTR, RT3DPOINT

// kUcs: a column of the current UCS (acdbUcsMatrix).
enum class Source {
  // The source decides how a variable is read and written. A new enumerator needs a case in
  // readValue and assign, and a place in readOnly and inDrawing where it applies.
  kSession, kDrawing, kClayer, kTextStyle, kTextSize, kDwgName, kDwgPrefix, kFixed, kProgram, kUcs
};

// One row of the variable table. The alternative held by initial must match type, because readers
// pick it with std::get by type and a mismatch throws std::bad_variant_access. The limits apply to
// numbers only; strings and points carry 0 and 0, which are not checked.
struct Definition {
  const wchar_t* name;
  int type;
  Source source;
  double minValue, maxValue;
  bool minExclusive;
  Value initial;
};

// Stands for no upper limit: every finite double passes, while infinity compares greater and is
// refused.
constexpr double kHuge = std::numeric_limits<double>::max();

// Built once and never changed, so findDefinition can return pointers into it that stay valid. The
// numeric literals are typed on purpose: short(1) selects the short alternative that
// std::get<short> later expects.
const std::vector<Definition>& definitions() {
  static const std::vector<Definition> table = {
      {L"FILEDIA", RTSHORT, Source::kSession, 0, 1, false, short(1)},
      {L"CMDECHO", RTSHORT, Source::kSession, 0, 1, false, short(1)},
      {L"OSMODE", RTSHORT, Source::kSession, 0, 16383, false, short(4133)},
      {L"LUNITS", RTSHORT, Source::kDrawing, 1, 5, false, short(2)},
      {L"LUPREC", RTSHORT, Source::kDrawing, 0, 8, false, short(4)},
      {L"AUNITS", RTSHORT, Source::kDrawing, 0, 4, false, short(0)},
      {L"AUPREC", RTSHORT, Source::kDrawing, 0, 8, false, short(0)},
      {L"TEXTSIZE", RTREAL, Source::kTextSize, 0, kHuge, true, 0.2},
      {L"TEXTSTYLE", RTSTR, Source::kTextStyle, 0, 0, false, std::wstring(L"Standard")},
      {L"CLAYER", RTSTR, Source::kClayer, 0, 0, false, std::wstring(L"0")},
      {L"DWGNAME", RTSTR, Source::kDwgName, 0, 0, false, std::wstring()},
      {L"DWGPREFIX", RTSTR, Source::kDwgPrefix, 0, 0, false, std::wstring()},
      {L"ACADVER", RTSTR, Source::kFixed, 0, 0, false, std::wstring(L"25.0s (LMS Tech)")},
      {L"PROGRAM", RTSTR, Source::kProgram, 0, 0, false, std::wstring()},
      {L"PRODUCT", RTSTR, Source::kFixed, 0, 0, false, std::wstring(L"AutoCAD")},
      // The current UCS: its origin and axes in world coordinates (the UCS command sets them).
      {L"UCSORG", RT3DPOINT, Source::kUcs, 0, 0, false, Point{0, 0, 0}},
      {L"UCSXDIR", RT3DPOINT, Source::kUcs, 0, 0, false, Point{1, 0, 0}},
      {L"UCSYDIR", RT3DPOINT, Source::kUcs, 0, 0, false, Point{0, 1, 0}},
  };
  return table;
}

// Goes by the source alone, so all variables of one source share the answer. The UCS variables
// count as read only here because they change through setCurrentUcs, not through assign.
bool readOnly(const Definition& d) {
  return d.source == Source::kDwgName || d.source == Source::kDwgPrefix || d.source == Source::kFixed ||
         d.source == Source::kProgram || d.source == Source::kUcs;
}
// True for what travels with the working drawing. The file name and folder are left out, as they
// come from the current document instead.
bool inDrawing(const Definition& d) {
  return d.source == Source::kDrawing || d.source == Source::kClayer || d.source == Source::kTextStyle ||
         d.source == Source::kTextSize || d.source == Source::kUcs;
}

// State that belongs to the session and not to a drawing. Both containers use the table's own
// spelling of a name as the key, since readValue and assign look up d.name directly.
struct SessionState {
  std::map<std::wstring, Value> values;  // by upper-case name; absent means the initial value
  std::set<std::wstring> refused;
};
SessionState& session() {
  static SessionState state;
  return state;
}

std::wstring upper(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

// A linear search returning null for an unknown name. Callers may pass another spelling that
// sameName accepts, and should use the returned name as the key from then on.
const Definition* findDefinition(const std::wstring& name) {
  for (const Definition& d : definitions())
    if (detail::sameName(d.name, name)) return &d;
  return nullptr;
}

// Null when no drawing is the working one; reads then fall back to the initial value and writes to
// the drawing report that none is open.
AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

AcDbLayerTableRecord* peekLayer(AcDbDatabase* db, AcDbObjectId id) {
  return AcDbLayerTableRecord::cast(AcDbSystemInternals::impl(db).peek(id));
}

// An empty string covers both no current document and a document without a file name, so callers
// test only one case.
std::wstring currentFileName() {
  AcApDocument* doc = acDocManagerPtr()->curDocument();
  return doc && doc->fileName() ? doc->fileName() : L"";
}

// A header item converted to the variable's type, when it is of a kind that converts.
std::optional<Value> fromHeader(const Definition& d, const resbuf* rb) {
  if (!rb) return std::nullopt;
  std::optional<double> number;
  // The item's own type code decides which union member is read, since a header may hold the same
  // number as a short, long or real. Reading another member would give garbage.
  switch (acutRbValueKind(rb->restype)) {
    case AcRbValueKind::kShort:
      number = rb->resval.rint;
      break;
    case AcRbValueKind::kLong:
      number = rb->resval.rlong;
      break;
    case AcRbValueKind::kReal:
      number = rb->resval.rreal;
      break;
    case AcRbValueKind::kString:
      if (d.type == RTSTR && rb->resval.rstring) return Value(std::wstring(rb->resval.rstring));
      return std::nullopt;
    default:
      return std::nullopt;
  }
  // Rounds to the nearest whole number rather than cutting off: a header real of 2.6 is read as 3.
  if (d.type == RTSHORT) return Value(static_cast<short>(std::lround(*number)));
  if (d.type == RTREAL) return Value(*number);
  // A number found where the variable wants a string is not converted; the caller then uses the
  // initial value.
  return std::nullopt;
}

// Reads the value live from wherever it is kept, so a change made through the database shows at
// once. The result holds the alternative that belongs to d.type, which lets callers use std::get
// without a test.
Value readValue(const Definition& d) {
  switch (d.source) {
    case Source::kSession: {
      auto it = session().values.find(d.name);
      // Only variables that were set have an entry, so clearing the map is enough to bring back
      // all the initial values.
      return it == session().values.end() ? d.initial : it->second;
    }
    case Source::kDrawing: {
      AcDbDatabase* db = workingDb();
      if (!db) return d.initial;
      // Header items carry a dollar sign before the name, so LUNITS is looked up as $LUNITS. A
      // missing or unconvertible item gives the initial value.
      return fromHeader(d, AcDbSystemInternals::impl(db).headerVar(std::wstring(L"$") + d.name)).value_or(d.initial);
    }
    case Source::kClayer: {
      AcDbDatabase* db = workingDb();
      // The database keeps an object id, so the name is taken from the layer record itself. If the
      // id leads to no layer record, the initial name is returned.
      AcDbLayerTableRecord* layer = db ? peekLayer(db, db->clayer()) : nullptr;
      return layer ? Value(layer->name().str()) : d.initial;
    }
    case Source::kTextStyle: {
      AcDbDatabase* db = workingDb();
      auto* style = db ? AcDbTextStyleTableRecord::cast(AcDbSystemInternals::impl(db).peek(db->textstyle())) : nullptr;
      return style ? Value(style->name().str()) : d.initial;
    }
    case Source::kTextSize: {
      AcDbDatabase* db = workingDb();
      return db ? Value(db->textsize()) : d.initial;
    }
    case Source::kDwgName: {
      const std::wstring file = currentFileName();
      const auto slash = file.find_last_of(L"\\/");
      return slash == std::wstring::npos ? file : file.substr(slash + 1);
    }
    case Source::kDwgPrefix: {
      const std::wstring file = currentFileName();
      const auto slash = file.find_last_of(L"\\/");
      if (slash != std::wstring::npos) return file.substr(0, slash + 1);
      // A drawing never saved is placed in the current folder.
      char cwd[4096];
      if (!getcwd(cwd, sizeof cwd)) return std::wstring();
      std::wstring folder = sim::win32::toWindowsPath(cwd);
      // The prefix must end in a separator here too, so that a file name can be appended directly;
      // a root folder may already have one.
      if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
      return folder;
    }
    case Source::kProgram:
      return detail::programName();
    case Source::kUcs: {
      // The UCS's columns: X axis, Y axis, origin.
      AcGeMatrix3d ucs;
      // Fails only without a working drawing. A drawing whose header lacks the UCS items still
      // yields a matrix, that of the world.
      if (!acdbUcsMatrix(ucs, workingDb())) return d.initial;
      // Picks the matrix column: 3 for the origin, 0 for the X axis, and 1 for whatever is left,
      // which is UCSYDIR. Another kUcs variable would need its own test here.
      const int c = detail::sameName(d.name, L"UCSORG") ? 3 : detail::sameName(d.name, L"UCSXDIR") ? 0 : 1;
      return Point{ucs.entry[0][c], ucs.entry[1][c], ucs.entry[2][c]};
    }
    case Source::kFixed:
      return d.initial;
  }
  return d.initial;
}

// Fixed four decimals, whatever LUPREC says: 0.2 becomes 0.2000.
std::wstring numberText(double value) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.4f", value);
  return buf;
}

std::wstring rangeMessage(const Definition& d) {
  // With no real upper limit, naming the range would print an enormous number, so this case has
  // its own wording.
  if (d.type == RTREAL && d.minExclusive && d.maxValue == kHuge) return L"Value must be positive and nonzero.";
  // The limits are stored as doubles and cast to whole numbers for the text, so LUNITS reads as
  // between 1 and 5 without decimals.
  if (d.type == RTSHORT)
    return L"Value must be between " + std::to_wstring(static_cast<long>(d.minValue)) + L" and " +
           std::to_wstring(static_cast<long>(d.maxValue)) + L".";
  return L"Value must be between " + numberText(d.minValue) + L" and " + numberText(d.maxValue) + L".";
}

bool inRange(const Definition& d, double v) {
  // With minExclusive the lower limit itself is refused: a TEXTSIZE of 0 fails, while LUPREC
  // accepts 0.
  if (d.minExclusive ? v <= d.minValue : v < d.minValue) return false;
  // Must stay a positive comparison. NaN passes the test above, since comparisons with it are
  // false, and is refused by this one.
  return v <= d.maxValue;
}

// Checks and stores a value of the variable's type; a message when refused.
std::optional<std::wstring> assign(const Definition& d, const Value& value) {
  // Comes first because the point variables are all read only: past this line a value that is not
  // a string is a short or a double, as the std::get below requires.
  if (readOnly(d)) return std::wstring(L"Variable is read only.");
  // A refused variable fails before its value is looked at, and its stored value stays. Reading it
  // is not affected.
  if (session().refused.count(d.name)) return L"Cannot set " + std::wstring(d.name) + L".";
  if (d.type != RTSTR) {
    const double v = d.type == RTSHORT ? std::get<short>(value) : std::get<double>(value);
    if (!inRange(d, v)) return rangeMessage(d);
  }
  // May be null. Session variables do not need a drawing, so each drawing case tests for it
  // itself.
  AcDbDatabase* db = workingDb();
  switch (d.source) {
    case Source::kSession:
      session().values[d.name] = value;
      return std::nullopt;
    case Source::kDrawing: {
      if (!db) return std::wstring(L"No drawing is open.");
      resbuf* item = nullptr;
      // The item's type code and the union member written must agree, 70 with rint and 40 with
      // rreal, because fromHeader later chooses the member by that code.
      if (d.type == RTSHORT) {
        item = acutNewRb(70);
        item->resval.rint = std::get<short>(value);
      } else {
        item = acutNewRb(40);
        item->resval.rreal = std::get<double>(value);
      }
      // The item is handed over here and is neither used nor freed afterwards in this function.
      AcDbSystemInternals::impl(db).setHeaderVar(std::wstring(L"$") + d.name, item);
      // Set only once the change has been made, so a refused value does not mark the drawing as
      // modified. The other drawing cases keep the same order.
      AcDbSystemInternals::impl(db).modifiedSinceSave = true;
      return std::nullopt;
    }
    case Source::kClayer: {
      if (!db) return std::wstring(L"No drawing is open.");
      const std::wstring& name = std::get<std::wstring>(value);
      auto* table = AcDbLayerTable::cast(AcDbSystemInternals::impl(db).peek(db->layerTableId()));
      AcDbObjectId id;
      // The name is turned into an id first, since the database stores the current layer by id. An
      // unknown name ends here with nothing changed.
      if (!table || table->getAt(name.c_str(), id) != Acad::eOk)
        return L"Cannot find layer \"" + name + L"\".";
      AcDbLayerTableRecord* layer = peekLayer(db, id);
      // Tested before setClayer so that a frozen layer gets its own message and the current layer
      // stays as it was.
      if (layer && layer->isFrozen()) return std::wstring(L"Cannot make a frozen layer current.");
      if (db->setClayer(id) != Acad::eOk) return L"Cannot find layer \"" + name + L"\".";
      AcDbSystemInternals::impl(db).modifiedSinceSave = true;
      return std::nullopt;
    }
    case Source::kTextStyle: {
      if (!db) return std::wstring(L"No drawing is open.");
      const std::wstring& name = std::get<std::wstring>(value);
      auto* table = AcDbTextStyleTable::cast(AcDbSystemInternals::impl(db).peek(db->textStyleTableId()));
      AcDbObjectId id;
      // The order matters: getAt fills in the id that setTextstyle then uses, and a failure of
      // either gives the same message.
      if (!table || table->getAt(name.c_str(), id) != Acad::eOk || db->setTextstyle(id) != Acad::eOk)
        return L"Cannot find text style \"" + name + L"\".";
      AcDbSystemInternals::impl(db).modifiedSinceSave = true;
      return std::nullopt;
    }
    case Source::kTextSize: {
      if (!db) return std::wstring(L"No drawing is open.");
      // The database has its own say after the range check above; its refusal is reported as a
      // range error.
      if (db->setTextsize(std::get<double>(value)) != Acad::eOk) return rangeMessage(d);
      AcDbSystemInternals::impl(db).modifiedSinceSave = true;
      return std::nullopt;
    }
    default:
      return std::wstring(L"Variable is read only.");
  }
}

// The value of a result buffer in the variable's type: an RTSHORT variable
// also takes an RTLONG that fits, an RTREAL one also RTSHORT and RTLONG.
std::optional<Value> fromResbuf(const Definition& d, const resbuf* rb) {
  switch (d.type) {
    case RTSHORT:
      if (rb->restype == RTSHORT) return Value(rb->resval.rint);
      if (rb->restype == RTLONG) {
        // Tested before the cast, which would otherwise change the number: 40000 does not fit a
        // short and is refused instead of turning negative.
        if (rb->resval.rlong < std::numeric_limits<short>::min() || rb->resval.rlong > std::numeric_limits<short>::max())
          return std::nullopt;
        return Value(static_cast<short>(rb->resval.rlong));
      }
      return std::nullopt;
    case RTREAL:
      if (rb->restype == RTREAL) return Value(rb->resval.rreal);
      if (rb->restype == RTSHORT) return Value(static_cast<double>(rb->resval.rint));
      if (rb->restype == RTLONG) return Value(static_cast<double>(rb->resval.rlong));
      return std::nullopt;
    // Point variables end up here as well as strings. Even if a string is returned for one, assign
    // then refuses it as read only.
    default:
      if (rb->restype == RTSTR && rb->resval.rstring) return Value(std::wstring(rb->resval.rstring));
      return std::nullopt;
  }
}

std::wstring trimmed(const std::wstring& s) {
  const auto first = s.find_first_not_of(L" \t\r\n");
  // Text of blanks alone must return here; with no first character to start from, substr would
  // throw.
  if (first == std::wstring::npos) return std::wstring();
  // Both ends are inclusive, hence the + 1: for " 12 " the first is 1 and the last 2, giving a
  // length of 2.
  return s.substr(first, s.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

// A snapshot of the table's fixed facts, without current values; those come from sysVarText.
std::vector<SysVarInfo> sysVars() {
  std::vector<SysVarInfo> all;
  for (const Definition& d : definitions())
    all.push_back({d.name, d.type, readOnly(d), inDrawing(d), d.minValue, d.maxValue});
  return all;
}

const SysVarInfo* findSysVar(const std::wstring& name) {
  // Copied from the table once and kept for the life of the program, so the returned pointer stays
  // valid for the caller.
  static const std::vector<SysVarInfo> all = sysVars();
  for (const SysVarInfo& info : all)
    if (detail::sameName(info.name, name)) return &info;
  return nullptr;
}

// Takes a value as typed at a prompt. Returns nothing on success and a message on refusal; the
// text is parsed by the variable's type and then passed to assign, which makes the remaining
// checks and stores it.
std::optional<std::wstring> setSysVarFromText(const std::wstring& name, const std::wstring& text) {
  const Definition* d = findDefinition(name);
  if (!d) return std::wstring(L"Unknown variable name.");
  if (readOnly(*d)) return std::wstring(L"Variable is read only.");
  const std::wstring answer = trimmed(text);
  if (d->type == RTSTR) return assign(*d, answer);
  wchar_t* end = nullptr;
  if (d->type == RTSHORT) {
    // Limits the characters first, because wcstoll by itself would read the front of "12abc" or
    // "3.5" and stop.
    const bool digits = !answer.empty() && answer.find_first_not_of(L"+-0123456789") == std::wstring::npos;
    const long long v = digits ? std::wcstoll(answer.c_str(), &end, 10) : 0;
    // The whole answer must be used up. "5-3" passes the character test, but parsing stops after
    // the 5, so it is refused.
    if (!digits || end != answer.c_str() + answer.size()) return std::wstring(L"Requires an integer value.");
    // Checked while still a long long, before the cast to short: 65537 would otherwise wrap to 1
    // and pass as valid. Digits too long for a long long are clamped by wcstoll and fail here as
    // well.
    if (v < d->minValue || v > d->maxValue) return rangeMessage(*d);
    return assign(*d, Value(static_cast<short>(v)));
  }
  // The character list keeps out words and hexadecimal forms that wcstod would accept, such as
  // "inf", "nan" or "0x10".
  const bool numeric = !answer.empty() && answer.find_first_not_of(L"+-.0123456789eE") == std::wstring::npos;
  const double v = numeric ? std::wcstod(answer.c_str(), &end) : 0;
  // An overflowing entry such as 1e999 parses completely but becomes infinity, so it needs the
  // isfinite test.
  if (!numeric || end != answer.c_str() + answer.size() || !std::isfinite(v))
    return std::wstring(L"Requires numeric value.");
  return assign(*d, Value(v));
}

// Nothing is returned only for an unknown name; a known variable with an empty value gives an
// empty string.
std::optional<std::wstring> sysVarText(const std::wstring& name) {
  const Definition* d = findDefinition(name);
  if (!d) return std::nullopt;
  const Value v = readValue(*d);
  if (d->type == RTSHORT) return std::to_wstring(std::get<short>(v));
  if (d->type == RTREAL) return numberText(std::get<double>(v));
  if (d->type == RT3DPOINT) {
    const Point& p = std::get<Point>(v);
    return numberText(p[0]) + L"," + numberText(p[1]) + L"," + numberText(p[2]);
  }
  return std::get<std::wstring>(v);
}

void setSysVarRefused(const std::wstring& name, bool refused) {
  const Definition* d = findDefinition(name);
  // Stored under the table's spelling, whatever the caller typed, because assign looks up d.name
  // exactly.
  const std::wstring key = d ? std::wstring(d->name) : upper(name);
  if (refused)
    session().refused.insert(key);
  else
    session().refused.erase(key);
}

// Drops the set values and the refusals together. Variables kept in a drawing are not touched.
void detail::resetSysVars() { session() = SessionState(); }

}  // namespace sim::acad

using namespace sim::acad;

int acedGetVar(const ACHAR* name, resbuf* result) {
  const Definition* d = name ? findDefinition(name) : nullptr;
  if (!d || !result) return RTERROR;
  const Value v = readValue(*d);
  // The type is set for the caller to know which union member was filled; it is left alone when
  // the call fails.
  result->restype = static_cast<short>(d->type);
  if (d->type == RTSHORT) {
    result->resval.rint = std::get<short>(v);
  } else if (d->type == RTREAL) {
    result->resval.rreal = std::get<double>(v);
  } else if (d->type == RT3DPOINT) {
    const Point& p = std::get<Point>(v);
    for (int i = 0; i < 3; ++i) result->resval.rpoint[i] = p[i];
  } else {
    // Freed by the caller as resbuf strings are: delete[].
    const std::wstring& text = std::get<std::wstring>(v);
    // One more than the length, so that the copy below includes the terminating zero.
    result->resval.rstring = new ACHAR[text.size() + 1];
    std::wmemcpy(result->resval.rstring, text.c_str(), text.size() + 1);
  }
  return RTNORM;
}

int acedSetVar(const ACHAR* name, const resbuf* value) {
  const Definition* d = name ? findDefinition(name) : nullptr;
  if (!d || !value) return RTERROR;
  const std::optional<Value> v = fromResbuf(*d, value);
  if (!v) return RTERROR;
  // An optional holding a message means the value was refused, so true maps to RTERROR; the
  // message text itself is dropped.
  return assign(*d, *v) ? RTERROR : RTNORM;
}
