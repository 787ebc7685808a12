#pragma once
// Platform-internal: the small steps every dxfInFields takes through a filer,
// and the tables of group codes that classes with regular fields declare once.
#include "acutads.h"
#include "dbfiler.h"
#include "dbmain.h"
#include "gept3d.h"

#include <string>
#include <tuple>
#include <utility>

// The text of a string item; empty for none.
inline std::wstring itemText(const resbuf& rb) { return rb.resval.rstring ? rb.resval.rstring : L""; }

// The object id of a reference item.
inline AcDbObjectId itemObjectId(const resbuf& rb) {
  AcDbObjectId id;
  acdbGetObjectId(id, rb.resval.rlname);
  return id;
}

// The point of a point item.
inline AcGePoint3d itemPoint(const resbuf& rb) { return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]}; }

// The next item; false at the end of the object's items.
inline bool readItem(AcDbDxfFiler* filer, resbuf& rb) { return filer->readItem(&rb) == Acad::eOk; }

// Hands take the items of one subclass, up to the next subclass marker (left unread).
template <class Fn>
void readSubclass(AcDbDxfFiler* filer, Fn take) {
  resbuf rb;
  while (readItem(filer, rb)) {
    if (rb.restype == 100) {
      filer->pushBackItem();
      return;
    }
    take(rb);
  }
}

// ---- group codes declared once ------------------------------------------------------
//
// A class whose fields are regular lists a subclass's group codes once, in a
// function binding them to the object's members (its "fields"), which its
// dxfInFields reads through (readFields) and its dxfOutFields writes through
// (writeFields, in the table's order): the reader and the writer cannot drift
// apart. A field knows how its value goes to and from a filer, and may say
// when a value read is taken, when the value is left out of the file, and
// what is written in its place. dxfOutFields binds the same table to its
// const object: writing only reads the members.
namespace dxffields {

// Values by their type. A boolean is written as the file's boolean (290-299)
// or as a 16-bit 0 or 1 by the code it stands under.
inline void get(const resbuf& rb, double& v) { v = rb.resval.rreal; }
inline void get(const resbuf& rb, Adesk::Int16& v) { v = rb.resval.rint; }
inline void get(const resbuf& rb, Adesk::UInt8& v) { v = static_cast<Adesk::UInt8>(rb.resval.rint); }
inline void get(const resbuf& rb, Adesk::Int32& v) { v = rb.resval.rlong; }
inline void get(const resbuf& rb, bool& v) { v = rb.resval.rint != 0; }
inline void get(const resbuf& rb, AcString& v) { v = rb.resval.rstring ? rb.resval.rstring : L""; }
inline void get(const resbuf& rb, AcGePoint3d& v) { v = itemPoint(rb); }
inline void get(const resbuf& rb, AcGeVector3d& v) { v = AcGeVector3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]); }
inline void get(const resbuf& rb, AcDbObjectId& v) { v = itemObjectId(rb); }

inline void put(AcDbDxfFiler* f, int code, double v) { f->writeDouble(code, v); }
inline void put(AcDbDxfFiler* f, int code, Adesk::Int16 v) { f->writeInt16(code, v); }
inline void put(AcDbDxfFiler* f, int code, Adesk::UInt8 v) { f->writeInt16(code, v); }
inline void put(AcDbDxfFiler* f, int code, Adesk::Int32 v) { f->writeInt32(code, v); }
inline void put(AcDbDxfFiler* f, int code, bool v) {
  if (code >= 290 && code <= 299) f->writeBool(code, v);
  else f->writeInt16(code, v ? 1 : 0);
}
inline void put(AcDbDxfFiler* f, int code, const AcString& v) { f->writeString(code, v.kwszPtr()); }
inline void put(AcDbDxfFiler* f, int code, const AcGePoint3d& v) { f->writePoint3d(code, v); }
inline void put(AcDbDxfFiler* f, int code, const AcGeVector3d& v) { f->writeVector3d(code, v); }
inline void put(AcDbDxfFiler* f, int code, const AcDbObjectId& v) { f->writeObjectId(code, v); }

// A member under one group code.
template <class V>
struct Field {
  int code;
  V* value;
  bool (*takes)(const V&) = nullptr;    // a value read is kept only when this says so
  bool (*leftOut)(const V&) = nullptr;  // the value is not written when this says so
  V (*written)(const V&) = nullptr;     // written in the value's place

  Field taking(bool (*f)(const V&)) const { Field c = *this; c.takes = f; return c; }
  Field leavingOut(bool (*f)(const V&)) const { Field c = *this; c.leftOut = f; return c; }
  Field writing(V (*f)(const V&)) const { Field c = *this; c.written = f; return c; }

  bool matches(int c) const { return c == code; }
  void read(const resbuf& rb, AcDbDxfFiler*) const {
    V v{};
    get(rb, v);
    if (!takes || takes(v)) *value = std::move(v);
  }
  void write(AcDbDxfFiler* f) const {
    if (leftOut && leftOut(*value)) return;
    if (written) put(f, code, written(*value));
    else put(f, code, *value);
  }
};

template <class V>
Field<V> field(int code, V& value) { return Field<V>{code, &value}; }
template <class V>
Field<V> field(int code, const V& value) { return Field<V>{code, const_cast<V*>(&value)}; }

// A group code the class reads and writes in its own way (lambdas:
// read(const resbuf&, AcDbDxfFiler*) and write(AcDbDxfFiler*)).
template <class Read, class Write>
struct Custom {
  int code;
  Read readFn;
  Write writeFn;
  bool matches(int c) const { return c == code; }
  void read(const resbuf& rb, AcDbDxfFiler* filer) const { readFn(rb, filer); }
  void write(AcDbDxfFiler* filer) const { writeFn(filer); }
};
template <class Read, class Write>
Custom<Read, Write> custom(int code, Read read, Write write) { return {code, std::move(read), std::move(write)}; }
inline auto readOnly() { return [](AcDbDxfFiler*) {}; }

// Group codes a subclass knows but does not keep: passed over, never written.
template <int... Codes>
struct PassedOver {
  bool matches(int c) const { return ((c == Codes) || ...); }
  void read(const resbuf&, AcDbDxfFiler*) const {}
  void write(AcDbDxfFiler*) const {}
};

// What an item of a code the table does not have means: nothing (passed
// over), or the end of the subclass (left for the one after it).
enum class Unknown { kPassOver, kEndsSubclass };

template <class... F>
Acad::ErrorStatus readFields(AcDbDxfFiler* filer, const ACHAR* subclass, const std::tuple<F...>& fields,
                             Unknown unknown = Unknown::kPassOver) {
  filer->atSubclassData(subclass);
  resbuf rb;
  while (readItem(filer, rb)) {
    const bool known = std::apply(
        [&](const auto&... f) { return ((f.matches(rb.restype) && (f.read(rb, filer), true)) || ...); }, fields);
    if (!known && unknown == Unknown::kEndsSubclass) {
      filer->pushBackItem();
      break;
    }
  }
  return filer->filerStatus();
}

template <class... F>
Acad::ErrorStatus writeFields(AcDbDxfFiler* filer, const ACHAR* subclass, const std::tuple<F...>& fields) {
  filer->writeString(100, subclass);
  std::apply([&](const auto&... f) { (f.write(filer), ...); }, fields);
  return filer->filerStatus();
}

}  // namespace dxffields
