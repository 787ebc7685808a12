// Expressions of association variables, and the bookkeeping of which
// variables name which. Private to this library; what its tests call is
// exported (CB_ACAD_API) as their interface to it.
//
// An expression is the host's arithmetic: numbers, + - * / ^ (right
// associative, above unary minus: -2^2 is -4), parentheses, the functions
// below, the constants pi and e, and the names of other parameters of the
// same network. Angles are in degrees, as the host's parameters keep them:
// sin cos tan take degrees and asin acos atan return degrees; d2r and r2d
// convert. log is base 10, ln natural, exp10(x) is 10^x, random() a number
// in [0, 1). Function names are case-insensitive; parameter names and the
// constants are not. A result that is not a finite number is refused.
//
// muparser computes; the text is first taken apart here so that only the
// host's set reaches it: parameter names become private variable names
// (so any letter may stand in a name and muparser's own functions and
// constants cannot be reached), and characters the host's syntax has no use
// for (comparisons, assignment, ?:) are refused before muparser sees them.
// Numbers are read here too and handed over as variables, so expressions of
// one shape ("p1+1", "p2+1" and "p0*7", "p0*8") compile to one text, and
// muparser's compiled form of it is kept and evaluated again.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "acadstrc.h"
#include "acexport.h"
#include "dbmain.h"
#include "sim/dbimpl.h"

namespace sim::acad::detail {

// An expression taken apart: what muparser gets, and which parameters it names.
struct ParsedExpression {
  std::wstring source;
  std::string compiled;          // muparser's text: parameters as _v0, _v1 ..., numbers as _n0 ...
  std::vector<size_t> sourceAt;  // for each character of compiled, its index in source
  std::vector<std::wstring> names;  // parameters named, each once, in order of first use
  std::vector<double> numbers;      // the numbers written, in order
};

// Takes an expression apart. Refuses (eInvalidInput, with the message) an
// empty text, a character or function outside the host's syntax, and a list
// of values ("1,2") where one value is asked for.
CB_ACAD_API Acad::ErrorStatus parseExpression(const std::wstring& text, ParsedExpression& parsed,
                                              std::wstring& message);

// Computes a parsed expression with one value for each of its names, in order.
// Refuses syntax errors (with their position, counted from 1), division by
// zero and results that are not finite numbers.
CB_ACAD_API Acad::ErrorStatus evaluateParsed(const ParsedExpression& parsed, const std::vector<double>& values,
                                             double& result, std::wstring& message);

// The parameter names an expression uses, read leniently (also from a text
// that would not parse): for bookkeeping of what is already stored.
CB_ACAD_API std::vector<std::wstring> referencedNames(const std::wstring& text);

// The expression with each use of parameter oldName (a whole name, never a
// function) written as newName; everything else is kept character for character.
CB_ACAD_API std::wstring renameInExpression(const std::wstring& text, const std::wstring& oldName,
                                            const std::wstring& newName);

// A parameter name: a letter, then letters, digits and underscores; not a
// function's name (in any case) nor pi or e. eInvalidInput with a message otherwise.
CB_ACAD_API Acad::ErrorStatus checkParameterName(const std::wstring& name, std::wstring& message);

// Object ids in the order they were added, with constant-time add, remove
// and lookup (a removal moves the last one into the gap).
class IdSet {
 public:
  bool add(AcDbObjectId id);
  bool remove(AcDbObjectId id);
  bool contains(AcDbObjectId id) const { return mAt.count(id) != 0; }
  const std::vector<AcDbObjectId>& ids() const { return mIds; }
  bool empty() const { return mIds.empty(); }

 private:
  std::vector<AcDbObjectId> mIds;
  std::unordered_map<AcDbObjectId, size_t> mAt;
};

}  // namespace sim::acad::detail

// A network's variables by name, and for each name the variables whose
// expressions use it: the reverse dependencies, so that a change reaches
// exactly the variables that depend on it. Keyed by name, so that a use of a
// name no variable has (yet) is kept and found when a variable takes it.
// Entries are hints checked by the caller (a variable may have been erased).
class AcDbAssocVariableIndex {
 public:
  // A variable's name and the names its expression uses.
  void add(AcDbObjectId id, const std::wstring& name, const std::wstring& expression);
  void remove(AcDbObjectId id);
  void setName(AcDbObjectId id, const std::wstring& name);
  void setExpression(AcDbObjectId id, const std::wstring& expression);
  // A parsed form of the variable's expression kept for evaluation, or nullptr.
  const sim::acad::detail::ParsedExpression* parsed(AcDbObjectId id) const;
  void keepParsed(AcDbObjectId id, sim::acad::detail::ParsedExpression parsed);

  AcDbObjectId byName(const std::wstring& name) const;
  const std::vector<AcDbObjectId>& users(const std::wstring& name) const;
  const std::vector<std::wstring>& uses(AcDbObjectId id) const;
  bool has(AcDbObjectId id) const { return mEntries.count(id) != 0; }

 private:
  struct Entry {
    std::wstring name;
    std::vector<std::wstring> uses;
    std::unique_ptr<sim::acad::detail::ParsedExpression> parsed;
  };
  void unlinkUses(AcDbObjectId id, const Entry& entry);
  std::unordered_map<AcDbObjectId, Entry> mEntries;
  std::unordered_map<std::wstring, AcDbObjectId> mByName;
  std::unordered_map<std::wstring, sim::acad::detail::IdSet> mUsers;
};

namespace sim::acad::detail {

// ---- changes made on a caller's behalf ---------------------------------------------------

// Whether an object can take a change now: open for write already (by the
// caller, who closes it), or free to be opened for write.
inline bool canWrite(AcDbObjectId id) {
  const AcDbStub* s = AcDbSystemInternals::stub(id);
  return s && s->database && s->object && !s->erased && (s->writer || (s->readers == 0 && !s->notifying));
}

// Makes a change to another object: opened for write for it and closed again
// (database reactors see it then), or changed in place when the caller holds
// it open for write.
template <class T, class Change>
Acad::ErrorStatus changeObject(AcDbObjectId id, Change change) {
  AcDbStub* s = AcDbSystemInternals::stub(id);
  if (s && s->database && s->object && s->writer) {
    T* obj = T::cast(s->object);
    if (!obj) return Acad::eNotThatKindOfClass;
    change(obj);
    return Acad::eOk;
  }
  T* obj = nullptr;
  if (Acad::ErrorStatus es = acdbOpenObject(obj, id, AcDb::kForWrite); es != Acad::eOk) return es;
  change(obj);
  return obj->close();
}

}  // namespace sim::acad::detail
