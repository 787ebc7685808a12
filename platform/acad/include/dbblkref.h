#pragma once
#include "acexport.h"
#include "dbextents.h"
#include "dbmain.h"

class AcGeScale3d {
 public:
  AcGeScale3d() = default;
  explicit AcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  friend bool operator==(const AcGeScale3d&, const AcGeScale3d&) = default;
  double sx = 1, sy = 1, sz = 1;
};

// An affine transform of points; entry[row][column], the last row 0 0 0 1.
class ACDBCORE2D_PORT AcGeMatrix3d {
 public:
  AcGeMatrix3d();
  static const AcGeMatrix3d kIdentity;
  AcGeMatrix3d operator*(const AcGeMatrix3d& right) const;
  AcGePoint3d operator*(const AcGePoint3d& p) const;
  // Directions take the linear part only.
  AcGeVector3d operator*(const AcGeVector3d& v) const;
  static AcGeMatrix3d translation(const AcGeVector3d& offset);
  // Counter-clockwise seen from the tip of the axis; the identity for a zero axis.
  static AcGeMatrix3d rotation(double radians, const AcGeVector3d& axis, const AcGePoint3d& center);
  static AcGeMatrix3d scaling(double factor, const AcGePoint3d& center);
  // The identity for a transform that has none (a singular linear part).
  AcGeMatrix3d inverse() const;
  // A rotation, reflection or both times one scale factor, with a translation
  // (to a relative tolerance of 1e-9).
  bool isUniScaledOrtho() const;
  double entry[4][4];
};

// An insertion of a block definition: the block's entities placed at the
// position, scaled, rotated about the normal. The block's origin goes to the position.
class ACDBCORE2D_PORT AcDbBlockReference : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockReference);
  AcDbBlockReference() = default;
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
      : mBlock(blockTableRecord), mPosition(position) {}

  AcDbObjectId blockTableRecord() const { return mBlock; }
  Acad::ErrorStatus setBlockTableRecord(AcDbObjectId id);
  AcGePoint3d position() const { return mPosition; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  AcGeScale3d scaleFactors() const { return mScale; }
  // A zero factor is refused (eInvalidInput): the block would vanish.
  Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
  // Radians, about the normal.
  double rotation() const { return mRotation; }
  Acad::ErrorStatus setRotation(double radians);
  AcGeVector3d normal() const { return mNormal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  // From the block's coordinates to the world's.
  AcGeMatrix3d blockTransform() const;

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  void list() const override;
  // The block's entities placed by the reference (nested references by theirs);
  // eInvalidExtents for a block with nothing to measure.
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  // Moves the position, takes the rotation and the scale factor into the
  // reference's own, turns the normal (a reflection negates the Y scale).
  // eCannotScaleNonUniformly for a non-uniform or shearing transform.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 protected:
  // The reference's fields; a class that keeps its direction in a field of
  // its own (a table) leaves the rotation out.
  Acad::ErrorStatus dxfOutReferenceFields(AcDbDxfFiler* filer, bool withRotation) const;

 private:
  friend class AcDbSystemInternals;
  AcDbObjectId mBlock;
  AcString mBlockName;             // a name a file gave that names no block here, kept to be written back
  bool mAttributesFollow = false;  // in the file (66 1); the attributes are the file data's
  AcGePoint3d mPosition;
  AcGeScale3d mScale;
  double mRotation = 0;
  AcGeVector3d mNormal{0, 0, 1};
};
