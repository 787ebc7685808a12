#pragma once
#include "AcString.h"
#include "acadstrc.h"
#include "acexport.h"
#include "adsdef.h"
#include "rxobject.h"

// A typed value of an expression: a result buffer whose type code says what it
// holds (1 text, 40 real, 70 16-bit integer, 90 32-bit integer, or others).
class ACDBCORE2D_PORT AcDbEvalVariant : public AcRxObject, public resbuf {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEvalVariant);
  AcDbEvalVariant();
  explicit AcDbEvalVariant(double value);
  explicit AcDbEvalVariant(short value);
  explicit AcDbEvalVariant(Adesk::Int32 value);
  explicit AcDbEvalVariant(const ACHAR* value);
  AcDbEvalVariant(const AcDbEvalVariant& other);
  AcDbEvalVariant& operator=(const AcDbEvalVariant& other);
  ~AcDbEvalVariant() override;

  AcDbEvalVariant& operator=(double value);
  AcDbEvalVariant& operator=(short value);
  AcDbEvalVariant& operator=(Adesk::Int32 value);
  AcDbEvalVariant& operator=(const ACHAR* value);
  bool operator==(const AcDbEvalVariant& other) const;

  // Empties the value (type code RTNONE).
  void clear();
  // Sets any type code with its value taken from a result buffer (a test can
  // make a value of a code the module does not know).
  Acad::ErrorStatus copyFrom(const resbuf* rb);

  Acad::ErrorStatus getValue(double& value) const;
  Acad::ErrorStatus getValue(short& value) const;
  Acad::ErrorStatus getValue(Adesk::Int32& value) const;
  Acad::ErrorStatus getValue(AcString& value) const;
};
