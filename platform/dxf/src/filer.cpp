#include "dxf/filer.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "acutads.h"
#include "dbdatabase.h"
#include "dxf/objects.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"

namespace dxf {

namespace {
AcDbObjectId resolve(AcDbDatabase* db, AcDbHandle handle) {
  AcDbObjectId id;
  if (db && !handle.isNull()) db->getAcDbObjectId(id, true, handle);
  return id;
}

// Fills a result buffer from an item; strings and bytes stay where the caller keeps them.
void fill(resbuf* rb, const Item& it, AcDbDatabase* db, const wchar_t* text) {
  rb->rbnext = nullptr;
  rb->restype = static_cast<short>(it.code);
  std::memset(&rb->resval, 0, sizeof rb->resval);
  switch (acutRbValueKind(it.code)) {
    case AcRbValueKind::kString:
      rb->resval.rstring = const_cast<ACHAR*>(text);
      break;
    case AcRbValueKind::kReal:
      rb->resval.rreal = it.dims ? it.point.x : it.real;
      break;
    case AcRbValueKind::kPoint:
      rb->resval.rpoint[0] = it.dims ? it.point.x : it.real;
      rb->resval.rpoint[1] = it.point.y;
      rb->resval.rpoint[2] = it.point.z;
      break;
    case AcRbValueKind::kShort:
      rb->resval.rint = static_cast<short>(it.integer);
      break;
    case AcRbValueKind::kLong:
      rb->resval.rlong = static_cast<Adesk::Int32>(it.integer);
      break;
    case AcRbValueKind::kInt64:
      rb->resval.mnInt64 = it.integer;
      break;
    case AcRbValueKind::kBinary:
      rb->resval.rbinary.clen = static_cast<short>(it.bytes.size());
      rb->resval.rbinary.buf = const_cast<char*>(reinterpret_cast<const char*>(it.bytes.data()));
      break;
    case AcRbValueKind::kName:
      rb->resval.rlname[0] = rb->resval.rlname[1] = 0;  // stays so for a null reference
      acdbGetAdsName(rb->resval.rlname, resolve(db, it.handle));
      break;
    case AcRbValueKind::kNone:
      break;
  }
}
}  // namespace

// ---- reading -------------------------------------------------------------------

ReadFiler::ReadFiler(AcDbDatabase* db, std::vector<Item> items, int typeLine)
    : mDb(db), mItems(std::move(items)), mTypeLine(typeLine) {}

void ReadFiler::setError(Acad::ErrorStatus status, const std::wstring& message) {
  if (mStatus != Acad::eOk) return;
  mStatus = status;
  mMessage = message;
  // Found once every item was read, the fault is the whole object's: its type line names it.
  mErrorLine = mNext >= mItems.size() ? mTypeLine : lineNumber();
}

void ReadFiler::skipUnusable() {
  while (mNext < mItems.size() && acutRbValueKind(mItems[mNext].code) == AcRbValueKind::kNone) ++mNext;
}

Acad::ErrorStatus ReadFiler::readItem(resbuf* item) {
  if (!item) return Acad::eNullObjectPointer;
  skipUnusable();
  if (mNext >= mItems.size()) return Acad::eEndOfFile;
  const Item& it = mItems[mNext++];
  mRead = true;
  mText = it.text;
  fill(item, it, mDb, mText.c_str());
  return Acad::eOk;
}

Acad::ErrorStatus ReadFiler::pushBackItem() {
  if (!mRead || mNext == 0) return Acad::eInvalidInput;
  --mNext;
  mRead = false;
  return Acad::eOk;
}

bool ReadFiler::atEOF() {
  skipUnusable();
  return mNext >= mItems.size();
}

bool ReadFiler::atSubclassData(const ACHAR* subClassName) {
  skipUnusable();
  if (mNext >= mItems.size() || mItems[mNext].code != 100 || !subClassName ||
      mItems[mNext].text != subClassName)
    return false;
  ++mNext;
  mRead = true;
  return true;
}

int ReadFiler::lineNumber() const { return mNext > 0 ? mItems[mNext - 1].line : mTypeLine; }

resbuf* itemsToChain(const std::vector<Item>& items, AcDbDatabase* db) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const Item& it : items) {
    AcRbValueKind kind = acutRbValueKind(it.code);
    if (kind == AcRbValueKind::kNone) continue;
    resbuf* rb = acutNewRb(it.code);
    fill(rb, it, db, nullptr);
    if (kind == AcRbValueKind::kString) {
      rb->resval.rstring = new ACHAR[it.text.size() + 1];
      std::wmemcpy(rb->resval.rstring, it.text.c_str(), it.text.size() + 1);
    } else if (kind == AcRbValueKind::kBinary) {
      rb->resval.rbinary.buf = nullptr;
      if (!it.bytes.empty()) {
        rb->resval.rbinary.buf = new char[it.bytes.size()];
        std::memcpy(rb->resval.rbinary.buf, it.bytes.data(), it.bytes.size());
      }
    }
    *tail = rb;
    tail = &rb->rbnext;
  }
  return head;
}

// ---- writing ---------------------------------------------------------------------

void WriteFiler::setError(Acad::ErrorStatus status, const std::wstring& message) {
  if (mStatus != Acad::eOk) return;
  mStatus = status;
  mMessage = message;
}

Acad::ErrorStatus WriteFiler::writeItem(const resbuf& rb) {
  const int code = rb.restype;
  switch (acutRbValueKind(code)) {
    case AcRbValueKind::kString:
      return writeString(code, rb.resval.rstring);
    case AcRbValueKind::kReal:
      return writeDouble(code, rb.resval.rreal);
    case AcRbValueKind::kPoint:
      return writePoint3d(code, AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]));
    case AcRbValueKind::kShort:
      return valueType(code) == ValueType::kBool ? writeBool(code, rb.resval.rint != 0)
                                                 : writeInt16(code, rb.resval.rint);
    case AcRbValueKind::kLong:
      return writeInt32(code, rb.resval.rlong);
    case AcRbValueKind::kInt64:
      return writeInt64(code, rb.resval.mnInt64);
    case AcRbValueKind::kBinary:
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

void WriteFiler::writeChain(const resbuf* chain) {
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) writeItem(*rb);
}

Acad::ErrorStatus WriteFiler::writeString(int code, const ACHAR* value) {
  mOut.write(code, encodeText(value ? value : L""));
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writeInt16(int code, Adesk::Int16 value) {
  mOut.write(code, std::to_string(value));
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writeInt32(int code, Adesk::Int32 value) {
  mOut.write(code, std::to_string(value));
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writeInt64(int code, Adesk::Int64 value) {
  mOut.write(code, std::to_string(value));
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
  if (!finite(code, value)) return mStatus;
  mOut.write(code, formatDouble(value));
  return Acad::eOk;
}
Acad::ErrorStatus WriteFiler::writePoint3d(int code, const AcGePoint3d& p) {
  if (!finite(code, p.x) || !finite(code + 10, p.y) || !finite(code + 20, p.z)) return mStatus;
  mOut.write(code, formatDouble(p.x));
  mOut.write(code + 10, formatDouble(p.y));
  mOut.write(code + 20, formatDouble(p.z));
  return Acad::eOk;
}
void WriteFiler::writePoint2d(int code, const AcGePoint3d& p) {
  if (!finite(code, p.x) || !finite(code + 10, p.y)) return;
  mOut.write(code, formatDouble(p.x));
  mOut.write(code + 10, formatDouble(p.y));
}
Acad::ErrorStatus WriteFiler::writeVector3d(int code, const AcGeVector3d& v) {
  return writePoint3d(code, AcGePoint3d(v.x, v.y, v.z));
}
Acad::ErrorStatus WriteFiler::writeObjectId(int code, const AcDbObjectId& id) {
  return writeHandle(code, id.handle());
}
Acad::ErrorStatus WriteFiler::writeHandle(int code, const AcDbHandle& handle) {
  mOut.write(code, formatHandle(handle));
  return Acad::eOk;
}

}  // namespace dxf
