#pragma once
// The field filers handed to dxfInFields and dxfOutFields: reading one
// object's typed tags, and writing tags.
#include <string>
#include <vector>

#include "dbfiler.h"
#include "dxf/tagstream.h"
#include "dxf/typedtags.h"

class AcDbObject;

namespace dxf {

// Reads the items of one object (after its type line, without its extended data).
class ReadFiler : public AcDbDxfFiler {
 public:
  ReadFiler(AcDbDatabase* db, std::vector<Item> items, int typeLine);

  AcDbDatabase* database() const override { return mDb; }
  Acad::ErrorStatus filerStatus() const override { return mStatus; }
  // An error set once the object's items are all read names the object's
  // type line; one set on the way names the item read last.
  void setError(Acad::ErrorStatus status, const std::wstring& message) override;
  const std::wstring& errorMessage() const { return mMessage; }
  int errorLine() const { return mErrorLine; }

  Acad::ErrorStatus readItem(resbuf* item) override;
  Acad::ErrorStatus pushBackItem() override;
  bool atEOF() override;
  bool atSubclassData(const ACHAR* subClassName) override;
  int lineNumber() const override;

  Acad::ErrorStatus writeItem(const resbuf&) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeString(int, const ACHAR*) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeInt16(int, Adesk::Int16) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeInt32(int, Adesk::Int32) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeInt64(int, Adesk::Int64) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeBool(int, bool) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeDouble(int, double) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writePoint3d(int, const AcGePoint3d&) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeVector3d(int, const AcGeVector3d&) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeObjectId(int, const AcDbObjectId&) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus writeHandle(int, const AcDbHandle&) override { return Acad::eNotApplicable; }

 private:
  // Items whose code has no value class in a result buffer are passed over.
  void skipUnusable();
  AcDbDatabase* mDb;
  std::vector<Item> mItems;
  size_t mNext = 0;
  bool mRead = false;  // an item was read since the start or the last push-back
  int mTypeLine;
  std::wstring mText;  // the string handed out by the last readItem
  Acad::ErrorStatus mStatus = Acad::eOk;
  std::wstring mMessage;
  int mErrorLine = 0;
};

// Writes tags. References are written as their handles; strings as UTF-8.
class WriteFiler : public AcDbDxfFiler {
 public:
  WriteFiler(AcDbDatabase* db, TagWriter& out) : mDb(db), mOut(out) {}

  AcDbDatabase* database() const override { return mDb; }
  Acad::ErrorStatus filerStatus() const override { return mStatus; }
  void setError(Acad::ErrorStatus status, const std::wstring& message) override;
  const std::wstring& errorMessage() const { return mMessage; }

  Acad::ErrorStatus readItem(resbuf*) override { return Acad::eNotApplicable; }
  Acad::ErrorStatus pushBackItem() override { return Acad::eNotApplicable; }
  bool atEOF() override { return true; }
  bool atSubclassData(const ACHAR*) override { return false; }
  int lineNumber() const override { return 0; }

  Acad::ErrorStatus writeItem(const resbuf& item) override;
  Acad::ErrorStatus writeString(int code, const ACHAR* value) override;
  Acad::ErrorStatus writeInt16(int code, Adesk::Int16 value) override;
  Acad::ErrorStatus writeInt32(int code, Adesk::Int32 value) override;
  Acad::ErrorStatus writeInt64(int code, Adesk::Int64 value) override;
  Acad::ErrorStatus writeBool(int code, bool value) override;
  Acad::ErrorStatus writeDouble(int code, double value) override;
  Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& value) override;
  Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& value) override;
  Acad::ErrorStatus writeObjectId(int code, const AcDbObjectId& id) override;
  Acad::ErrorStatus writeHandle(int code, const AcDbHandle& handle) override;

  // Points of a few header variables have no z.
  void writePoint2d(int code, const AcGePoint3d& value);
  void writeRaw(const RawTag& tag) { mOut.write(tag); }
  void writeText(int code, std::string_view utf8) { mOut.write(code, utf8); }
  // A chain of items (header variables, extended data).
  void writeChain(const resbuf* chain);
  // What is being written (an object, or a header variable by name), named
  // by the refusal of a number no file can hold.
  void setSubject(const AcDbObject* obj) { mSubject = obj, mVariable = nullptr; }
  void setSubject(const std::wstring* headerVariable) { mSubject = nullptr, mVariable = headerVariable; }

 private:
  // Infinities and NaNs would make a file no reader takes back: the first one fails the save.
  bool finite(int code, double value);
  AcDbDatabase* mDb;
  TagWriter& mOut;
  Acad::ErrorStatus mStatus = Acad::eOk;
  std::wstring mMessage;
  const AcDbObject* mSubject = nullptr;
  const std::wstring* mVariable = nullptr;
};

// A result-buffer chain holding copies of the items' values (the caller frees
// it with acutRelRb). References become object ids of db.
resbuf* itemsToChain(const std::vector<Item>& items, AcDbDatabase* db);

}  // namespace dxf
