#pragma once
#include "AcDbAssocAction.h"
#include "AcDbEvalVariant.h"
#include "AcString.h"
#include "acexport.h"

// A named parameter of a network: its expression (which may name other
// variables of the same network), its value and a description.
// Expressions: + - * / ^, parentheses, pi, e, and sin cos tan asin acos atan
// (in degrees), sinh cosh tanh sqrt abs sign round trunc floor ceil min max
// pow exp exp10 ln log (base 10) d2r r2d random. Names are case-sensitive.
class ACDBCORE2D_PORT AcDbAssocVariable : public AcDbAssocAction {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAssocVariable);
  AcDbAssocVariable();

  const AcString& name() const { return mName; }
  const AcString& expression() const { return mExpression; }
  const AcString& evaluatorId() const { return mEvaluatorId; }
  const AcDbEvalVariant& value() const { return mValue; }
  const AcString& description() const { return mDescription; }

  // Renames; with updateReferencingExpressions the expressions of the
  // network's variables that name the old name are rewritten.
  Acad::ErrorStatus setName(const AcString& newName, bool updateReferencingExpressions);
  // Sets the expression after checking it (syntax, names, and with
  // checkForCyclicalDependencies no cycle); with updateDependentVariables
  // every variable depending on this one is evaluated again, in dependency
  // order. errorMessage says why when it fails.
  Acad::ErrorStatus setExpression(const AcString& newExpression, const AcString& evaluatorId,
                                  bool checkForCyclicalDependencies, bool updateDependentVariables,
                                  AcString& errorMessage, bool silentMode = false);
  Acad::ErrorStatus setValue(const AcDbEvalVariant& newValue);
  Acad::ErrorStatus setDescription(const AcString& newDescription);

  // Whether the name is a valid, unused name (or this variable's own) and the
  // expression valid for it, without changing anything.
  Acad::ErrorStatus validateNameAndExpression(const AcString& nameToValidate, const AcString& expressionToValidate,
                                              AcString& errorMessage) const;
  // The value of the current expression, with the network's current values.
  Acad::ErrorStatus evaluateExpression(AcDbEvalVariant& evaluatedExpressionValue, AcString& errorMessage) const;

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcString mName;
  AcString mExpression;
  AcString mEvaluatorId;
  AcString mDescription;
  AcDbEvalVariant mValue;
};
