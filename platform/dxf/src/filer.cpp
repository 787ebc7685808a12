/*
 * Moves object data between DXF tags and the filer and result buffer forms, in both directions. On
 * reading, ReadFiler walks the tag range given to start(): itemEnd groups the tags of a point into
 * one item and fill converts the item by the kind kindOf gives its code. chainOf and ChainView run
 * the same helpers over a whole range and link the items, the first into a list that owns its
 * data, the second into one that borrows from buffers the view keeps. On writing, WriteFiler sends
 * each value to the TagWriter, with writeItem choosing the call by the same kinds. Both filers
 * hold on to the first error set, so callers can check the status once at the end.
 */
#include "dxf/filer.h"

#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "acutads.h"
#include "dbdatabase.h"
#include "dbsymtb.h"
#include "dxf/objects.h"
#include "dxf/rawobjects.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"

namespace dxf {

namespace {

// The value class of each group code a file may hold, looked up once.
AcRbValueKind kindOf(int code) {
  // Filled on the first call, so later lookups of codes 0 to 1071 are a single array access.
  static const std::array<AcRbValueKind, 1072> kinds = [] {
    std::array<AcRbValueKind, 1072> k{};
    for (int c = 0; c < 1072; ++c) k[static_cast<size_t>(c)] = acutRbValueKind(c);
    return k;
  }();
  // The range check comes before the index: a negative code or one above 1071 would read outside
  // the table, so it goes to acutRbValueKind each time.
  return code >= 0 && code < 1072 ? kinds[static_cast<size_t>(code)] : acutRbValueKind(code);
}

// A null database or handle 0 gives a null id. The true argument creates an id for a handle not
// seen yet, so a reference to an object that stands later in the file still resolves.
AcDbObjectId resolve(AcDbDatabase* db, Adesk::Int64 handle) {
  AcDbObjectId id;
  if (db && handle != 0) db->getAcDbObjectId(id, true, AcDbHandle(static_cast<Adesk::UInt64>(handle)));
  return id;
}

// Where the item starting at t ends: a point's x takes its y and z when they follow.
const Tag* itemEnd(const Tag* t, const Tag* last) {
  // Codes 10, 20, 30 make one item of three tags; 10, 20, 40 one of two; 10, 30 leaves the 10
  // alone, since z is taken only after y. The end is never past last.
  const Tag* end = t + 1;
  if (!isPointCode(t->code) || end == last || end->code != t->code + 10) return end;
  ++end;
  if (end != last && end->code == t->code + 20) ++end;
  return end;
}

// Fills a result buffer from the item [t, end). Strings and bytes go into the
// buffers given, which the caller keeps.
void fill(const FileText& file, const Tag* t, const Tag* end, resbuf* rb, AcDbDatabase* db, std::wstring& text,
          std::vector<unsigned char>& bytes) {
  rb->rbnext = nullptr;
  rb->restype = static_cast<short>(t->code);
  // Clearing the whole union gives coordinates that are absent a value of 0, so a point read from
  // 10 and 20 alone has z = 0.
  std::memset(&rb->resval, 0, sizeof rb->resval);
  switch (kindOf(t->code)) {
    case AcRbValueKind::kString: {
      std::string_view value = file.value(*t);
      // A code can be a handle by its tag type and a string by its buffer kind; blanks around a
      // handle are dropped, while those of ordinary text are data and stay.
      decodeText(t->type == ValueType::kHandle ? trimBlanks(value) : value, text);
      // Borrowed, not copied: the pointer holds only until the caller's text is changed or
      // destroyed.
      rb->resval.rstring = text.data();
      break;
    }
    case AcRbValueKind::kReal:
      rb->resval.rreal = t->real;
      break;
    case AcRbValueKind::kPoint:
      rb->resval.rpoint[0] = t->real;
      if (end - t > 1) rb->resval.rpoint[1] = t[1].real;
      if (end - t > 2) rb->resval.rpoint[2] = t[2].real;
      break;
    case AcRbValueKind::kShort:
      rb->resval.rint = static_cast<short>(t->integer);
      break;
    case AcRbValueKind::kLong:
      rb->resval.rlong = static_cast<Adesk::Int32>(t->integer);
      break;
    case AcRbValueKind::kInt64:
      rb->resval.mnInt64 = t->integer;
      break;
    case AcRbValueKind::kBinary:
      hexBytes(file.value(*t), bytes);
      rb->resval.rbinary.clen = static_cast<short>(bytes.size());
      rb->resval.rbinary.buf = reinterpret_cast<char*>(bytes.data());
      break;
    case AcRbValueKind::kName:
      rb->resval.rlname[0] = rb->resval.rlname[1] = 0;  // stays so for a null reference
      acdbGetAdsName(rb->resval.rlname, resolve(db, t->integer));
      break;
    case AcRbValueKind::kNone:
      break;
  }
}

}  // namespace

// ---- reading -------------------------------------------------------------------

void ReadFiler::start(const Tag* head, const Tag* first, const Tag* last) {
  // Readies the filer for another object, dropping the position and error of the one before. The
  // head tag is not read as an item; it only supplies a line for messages.
  mHead = head;
  mFirst = mNext = first;
  mLast = last;
  mItem = mPrevItem = nullptr;
  mRead = false;
  mStatus = Acad::eOk;
  mMessage.clear();
  mErrorLine = 0;
}

void ReadFiler::setError(Acad::ErrorStatus status, const std::wstring& message) {
  // The first fault wins, so a later one cannot replace its message and line.
  if (mStatus != Acad::eOk) return;
  mStatus = status;
  mMessage = message;
  // Found once every item was read, the fault is the whole object's: its type line names it.
  mErrorLine = mNext >= mLast ? mFile.lineOf(*mHead) : lineNumber();
}

// Codes without a value class have no buffer form. They are passed over before each test for the
// end, so that trailing ones do not look like more data.
void ReadFiler::skipUnusable() {
  while (mNext != mLast && kindOf(mNext->code) == AcRbValueKind::kNone) ++mNext;
}

// Strings and bytes in the item point into mText and mBytes, which later reads overwrite; a caller
// that keeps them must copy them first.
Acad::ErrorStatus ReadFiler::readItem(resbuf* item) {
  if (!item) return Acad::eNullObjectPointer;
  skipUnusable();
  if (mNext == mLast) return Acad::eEndOfFile;
  const Tag* end = itemEnd(mNext, mLast);
  fill(mFile, mNext, end, item, mDb, mText, mBytes);
  // The item before is remembered so that pushBackItem can restore it as the current one.
  mPrevItem = mItem;
  mItem = mNext;
  mNext = end;
  mRead = true;
  return Acad::eOk;
}

// Goes back one item only: clearing mRead makes a second call fail until something is read again.
// After reading A and B, a push back makes B the next item and A the current one, which is also
// the one lineNumber() then names.
Acad::ErrorStatus ReadFiler::pushBackItem() {
  if (!mRead || !mItem) return Acad::eInvalidInput;
  mNext = mItem;
  mItem = mPrevItem;
  mPrevItem = nullptr;
  mRead = false;
  return Acad::eOk;
}

bool ReadFiler::atEOF() {
  skipUnusable();
  return mNext == mLast;
}

// Consumes the marker only when the name matches; otherwise it stays next, so the caller can try
// another name. A match counts as a read and can be pushed back.
bool ReadFiler::atSubclassData(const ACHAR* subClassName) {
  skipUnusable();
  if (mNext == mLast || mNext->code != 100 || !subClassName) return false;
  // Compared as it stands when it is plain ASCII; decoded (not into mText,
  // whose string was handed out) otherwise.
  const std::string_view value = mFile.value(*mNext);
  bool plain = true, same = true;
  size_t i = 0;
  for (; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    // These bytes may decode to something other than themselves (UTF-8 sequences, \U+ and ^
    // escapes), so the direct comparison is given up for the decoded one.
    if (c >= 0x80 || c == '\\' || c == '^' || c == 0) {
      plain = false;
      break;
    }
    if (static_cast<wchar_t>(c) != subClassName[i]) {  // the name's end (0) differs too
      same = false;
      break;
    }
  }
  if (plain) {
    // The name must end where the value does: the value AcDbText does not match the name
    // AcDbTextStyle. Testing same first keeps the index within the name.
    if (!same || subClassName[value.size()] != 0) return false;
  } else {
    decodeText(value, mScratch);
    if (mScratch != subClassName) return false;
  }
  mPrevItem = mItem;
  mItem = mNext++;
  mRead = true;
  return true;
}

// Before any item is read there is no current one, and the type line stands in.
int ReadFiler::lineNumber() const { return mFile.lineOf(mItem ? *mItem : *mHead); }

// The caller owns the list returned, which is null when no tag has a usable code. With pointDims
// given, each point adds its count of coordinates, 1 to 3, in the order of the tags.
resbuf* chainOf(const FileText& file, const Tag* first, const Tag* last, AcDbDatabase* db,
                std::vector<unsigned char>* pointDims) {
  resbuf* head = nullptr;
  // tail holds the address of the link to set next, so the first item needs no case of its own.
  resbuf** tail = &head;
  std::wstring text;
  std::vector<unsigned char> bytes;
  for (const Tag* t = first; t != last;) {
    const Tag* end = itemEnd(t, last);
    const AcRbValueKind kind = kindOf(t->code);
    if (pointDims && kind == AcRbValueKind::kPoint) pointDims->push_back(static_cast<unsigned char>(end - t));
    if (kind != AcRbValueKind::kNone) {
      resbuf* rb = acutNewRb(t->code);
      fill(file, t, end, rb, db, text, bytes);
      if (kind == AcRbValueKind::kString) {
        // fill left the item pointing into the local text, which the next string overwrites; the
        // list needs its own copy, with the closing zero.
        rb->resval.rstring = new ACHAR[text.size() + 1];
        std::wmemcpy(rb->resval.rstring, text.c_str(), text.size() + 1);
      } else if (kind == AcRbValueKind::kBinary) {
        // Drops the borrowed pointer first, so empty data ends up as null and not as a pointer
        // into the local vector.
        rb->resval.rbinary.buf = nullptr;
        if (!bytes.empty()) {
          rb->resval.rbinary.buf = new char[bytes.size()];
          std::memcpy(rb->resval.rbinary.buf, bytes.data(), bytes.size());
        }
      }
      *tail = rb;
      tail = &rb->rbnext;
    }
    t = end;
  }
  return head;
}

// The list belongs to the view and is replaced by the next call.
const resbuf* ChainView::view(const FileText& file, const Tag* first, const Tag* last) {
  // Room for every item first: a buffer moved after an item points into it would leave the item dangling.
  const size_t most = static_cast<size_t>(last - first);
  if (mTexts.size() < most) mTexts.resize(most);
  if (mBytes.size() < most) mBytes.resize(most);
  mItems.clear();
  size_t texts = 0, bytes = 0;
  for (const Tag* t = first; t != last;) {
    const Tag* end = itemEnd(t, last);
    const AcRbValueKind kind = kindOf(t->code);
    if (kind != AcRbValueKind::kNone) {
      resbuf& rb = mItems.emplace_back();
      // There is no database to resolve against here, so a reference comes out null. A text or
      // byte slot is used up only by an item of that kind; otherwise the next item gets the same
      // slot.
      fill(file, t, end, &rb, nullptr, mTexts[texts], mBytes[bytes]);
      if (kind == AcRbValueKind::kString) ++texts;
      if (kind == AcRbValueKind::kBinary) ++bytes;
    }
    t = end;
  }
  // Linked only after the last item is in, because growing mItems can move the earlier ones.
  // Writing i + 1 < size also avoids the wrap of size - 1 when there are none.
  for (size_t i = 0; i + 1 < mItems.size(); ++i) mItems[i].rbnext = &mItems[i + 1];
  return mItems.empty() ? nullptr : mItems.data();
}

// ---- writing ---------------------------------------------------------------------

void WriteFiler::setError(Acad::ErrorStatus status, const std::wstring& message) {
  if (mStatus != Acad::eOk) return;
  mStatus = status;
  mMessage = message;
}

std::string_view WriteFiler::typeOf(const AcDbObject* obj) {
  // Raw objects of many types share one class, so they must be answered before the lookup by
  // class.
  if (const RawData* raw = rawDataOf(obj)) return raw->type;
  const AcRxClass* cls = obj->isA();
  for (const auto& [c, type] : mTypes)
    if (c == cls) return type;
  return mTypes.emplace_back(cls, dxfTypeOf(obj)).second;
}

// An entity without a layer id yet gives its pending name; an id that does not lead to a layer
// record gives nullptr.
const AcString* WriteFiler::layerNameOf(const AcDbEntity* entity) const {
  const AcDbObjectId layer = entity->layerId();
  if (layer.isNull()) return &AcDbSystemInternals::pendingLayerName(entity);
  AcDbDatabase* db = layer.database();
  auto* rec = db ? AcDbLayerTableRecord::cast(AcDbSystemInternals::impl(db).peek(layer)) : nullptr;
  return rec ? &rec->name() : nullptr;
}

Acad::ErrorStatus WriteFiler::writeItem(const resbuf& rb) {
  const int code = rb.restype;
  switch (kindOf(code)) {
    case AcRbValueKind::kString:
      return writeString(code, rb.resval.rstring);
    case AcRbValueKind::kReal:
      return writeDouble(code, rb.resval.rreal);
    case AcRbValueKind::kPoint:
      return writePoint3d(code, AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]));
    case AcRbValueKind::kShort:
      // Flags travel as shorts in a buffer. Under a boolean code any nonzero value, such as 5, is
      // written as 1.
      return valueType(code) == ValueType::kBool ? writeBool(code, rb.resval.rint != 0)
                                                 : writeInt16(code, rb.resval.rint);
    case AcRbValueKind::kLong:
      return writeInt32(code, rb.resval.rlong);
    case AcRbValueKind::kInt64:
      return writeInt64(code, rb.resval.mnInt64);
    case AcRbValueKind::kBinary:
      // A null buffer or a length of zero or less is written as an empty value, so the tag keeps
      // its value line.
      mOut.write(code, formatBinary(reinterpret_cast<const unsigned char*>(rb.resval.rbinary.buf),
                                    rb.resval.rbinary.buf && rb.resval.rbinary.clen > 0
                                        ? static_cast<size_t>(rb.resval.rbinary.clen)
                                        : 0));
      return Acad::eOk;
    case AcRbValueKind::kName: {
      AcDbObjectId id;
      acdbGetObjectId(id, rb.resval.rlname);
      return writeObjectId(code, id);
    }
    case AcRbValueKind::kNone:
      break;
  }
  setError(Acad::eInvalidResBuf, L"no value class for group code " + std::to_wstring(code));
  return Acad::eInvalidResBuf;
}

// An item that fails does not stop the ones after it; the failure stays in the filer's status.
void WriteFiler::writeChain(const resbuf* chain) {
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) writeItem(*rb);
}

Acad::ErrorStatus WriteFiler::writeString(int code, const ACHAR* value) {
  mOut.writeText(code, value ? std::wstring_view(value) : std::wstring_view());
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writeInt16(int code, Adesk::Int16 value) {
  mOut.writeInteger(code, value);
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writeInt32(int code, Adesk::Int32 value) {
  mOut.writeInteger(code, value);
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writeInt64(int code, Adesk::Int64 value) {
  mOut.writeInteger(code, value);
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writeBool(int code, bool value) {
  mOut.write(code, value ? "1" : "0");
  return Acad::eOk;
}
bool WriteFiler::finite(int code, double value) {
  if (std::isfinite(value)) return true;
  std::string what;
  if (mSubject) what = dxfTypeOf(mSubject) + " " + formatHandle(mSubject->handle()) + ": ";
  else if (mVariable) what = "header variable " + encodeText(*mVariable) + ": ";
  what += "group code " + std::to_string(code) + " holds " + formatDouble(value) + ", not a finite number";
  setError(Acad::eInvalidInput, decodeText(what));
  return false;
}

Acad::ErrorStatus WriteFiler::writeDouble(int code, double value) {
  // This is the first error the filer met, which may be older than the one just found.
  if (!finite(code, value)) return mStatus;
  mOut.writeDouble(code, value);
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writePoint3d(int code, const AcGePoint3d& p) {
  // All three are checked before the first is written, so a bad z cannot leave a point with only
  // its x and y in the file.
  if (!finite(code, p.x) || !finite(code + 10, p.y) || !finite(code + 20, p.z)) return mStatus;
  mOut.writeDouble(code, p.x);
  mOut.writeDouble(code + 10, p.y);
  mOut.writeDouble(code + 20, p.z);
  return Acad::eOk;
}
// z is neither checked nor written. Nothing is returned, so a failure shows only in the filer's
// status.
void WriteFiler::writePoint2d(int code, const AcGePoint3d& p) {
  if (!finite(code, p.x) || !finite(code + 10, p.y)) return;
  mOut.writeDouble(code, p.x);
  mOut.writeDouble(code + 10, p.y);
}
Acad::ErrorStatus WriteFiler::writeVector3d(int code, const AcGeVector3d& v) {
  return writePoint3d(code, AcGePoint3d(v.x, v.y, v.z));
}
Acad::ErrorStatus WriteFiler::writeObjectId(int code, const AcDbObjectId& id) {
  return writeHandle(code, id.handle());
}
Acad::ErrorStatus WriteFiler::writeHandle(int code, const AcDbHandle& handle) {
  mOut.writeHandle(code, handle.value());
  return Acad::eOk;
}

}  // namespace dxf
