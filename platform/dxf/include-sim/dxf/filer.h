#pragma once
// The field filers handed to dxfInFields and dxfOutFields: reading one
// object's typed tags, and writing tags.
#include <string>
#include <vector>

#include "dbfiler.h"
#include "dxf/tagstream.h"
#include "dxf/typedtags.h"

class AcDbEntity;
class AcDbObject;
class AcRxClass;
class AcString;

namespace dxf {

// Reads the tags of one object (after its type line, without its extended
// data) straight from the file read: numbers as parsed when the file was
// split, strings decoded into a buffer the filer keeps. One filer serves all
// the objects of a file, started again on each.
class ReadFiler : public AcDbDxfFiler {
 public:
  ReadFiler(AcDbDatabase* db, const FileText& file) : mDb(db), mFile(file) {}
  // Starts on an object: its type line's tag and the tags to read.
  void start(const Tag* head, const Tag* first, const Tag* last);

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
  // Tags whose code has no value class in a result buffer are passed over.
  void skipUnusable();
  AcDbDatabase* mDb;
  const FileText& mFile;
  const Tag* mHead = nullptr;
  const Tag* mFirst = nullptr;
  const Tag* mNext = nullptr;
  const Tag* mLast = nullptr;
  const Tag* mItem = nullptr;      // the first tag of the item read last
  const Tag* mPrevItem = nullptr;  // and of the one before, for a push-back
  bool mRead = false;              // an item was read since the start or the last push-back
  std::wstring mText;              // the string handed out by the last readItem
  std::wstring mScratch;
  std::vector<unsigned char> mBytes;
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
  void writeRaw(const FileText& file, const Tag& tag) { mOut.write(tag.code, file.value(tag)); }
  void writeText(int code, std::string_view utf8) { mOut.write(code, utf8); }
  TagWriter& out() { return mOut; }
  // The DXF type an object is written as (dxfTypeOf), found once per class.
  std::string_view typeOf(const AcDbObject* obj);
  // An entity's layer name as its layer (or, without one, the entity) holds it; null when none.
  const AcString* layerNameOf(const AcDbEntity* entity) const;
  // A buffer for text being compared, kept from one use to the next.
  std::wstring& scratch() { return mScratch; }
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
  std::vector<std::pair<const AcRxClass*, std::string>> mTypes;
  std::wstring mScratch;
};

// A result-buffer chain holding copies of the tags' values, each point's
// coordinates joined (the caller frees it with acutRelRb). References become
// object ids of db. pointDims, when given, gets each point's count of
// coordinates as read (1 to 3), in order.
resbuf* chainOf(const FileText& file, const Tag* first, const Tag* last, AcDbDatabase* db,
                std::vector<unsigned char>* pointDims = nullptr);

// A chain of the same items to be looked at and copied (setXData copies what
// it is given), in buffers kept from one chain to the next: making it
// allocates nothing once the buffers have grown. Valid until the next view.
class ChainView {
 public:
  const resbuf* view(const FileText& file, const Tag* first, const Tag* last);

 private:
  std::vector<resbuf> mItems;
  std::vector<std::wstring> mTexts;
  std::vector<std::vector<unsigned char>> mBytes;
};

}  // namespace dxf
