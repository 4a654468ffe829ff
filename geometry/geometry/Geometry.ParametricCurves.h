#pragma once
// Parametric curves: lines given by three formulas of the line parameter "l" that yield the local
// coordinates x1(l), x2(l), x3(l) in the curve's own local system, l from 0 to 1. The formulas may
// use named parameters held in the curve's own translator (variable 0 is "l"; the array "Lame"
// holds the Lamé coefficients of the local system at the current point). Tangents are derived
// symbolically from the formulas (each derivative times its Lamé coefficient) or by finite
// differences.
//
// A rejected formula changes nothing but LastTransError. Evaluating points and tangents writes the
// translator's "l" and "Lame", so one curve serves one thread at a time.

#include <cstdint>
#include <functional>
#include <string>

#include "Analytics.h"
#include "Analytics.Wrappers.h"
#include "Geometry.Lines.h"

namespace veltra {

// How tangents are computed.
enum class TCalculationType : std::uint8_t { ctAnalytical, ctNumerical };
VELTRA_ENUM_INFO(TCalculationType, ctAnalytical, ctNumerical);

// Formula curves and surfaces take the user's edits of their parameter and function wrappers the
// same way. TakeEditedParameters: false when nothing was edited; else the parameter text goes into
// the translator (its errors into lastError) and the caller refreshes. TakeEditedFunctions: the
// functions text read against "F1".."F3" starting from current; false, with lastError set, when it
// cannot be read.
bool TakeEditedParameters(TTranslator* translator, TParameterWrapper* value, std::string& lastError);
// The Parameters row of object: the edited values are taken as TakeEditedParameters takes them and
// refresh redraws object, judged as ChangeShapeJudged judges a change; refused, the values the
// translator held are set again and object redrawn with them.
void TakeEditedParametersJudged(TGeomObject& object, TTranslator* translator, TParameterWrapper* value,
                                std::string& lastError, const std::function<void()>& refresh);
bool TakeEditedFunctions(TTranslator* translator, TParametricVectorWrapper* value, const TStringVector& current,
                         TStringVector& functions, std::string& lastError);

class TCustomParametric3DCurve : public TBaseLine {
  VELTRA_CLASS(TCustomParametric3DCurve, TBaseLine)

  ~TCustomParametric3DCurve() override;

  using TBaseLine::Create;
  void Create() override;
  virtual void Create(const TStringVector& pfunctions);
  virtual void Create(const TBaseSystem* aLCS, const TStringArray& pnames, const TStringArray& pvalues,
                      const TStringVector& pfunctions);

  // --- formulas ---
  const TStringVector& Functions() const { return fFunctions; }
  void SetFunctions(const TStringVector& value);
  // Components 1..3.
  std::string GetFunction(int k) const { return fFunctions[std::size_t(k - 1)]; }
  void SetFunction(int k, const std::string& text);
  const TStringVector& Tangents() const { return fTangents; }
  TCalculationType AttributeCalculation() const { return fAttributeCalculation; }
  void SetAttributeCalculation(TCalculationType value);
  const std::string& LastTransError() const { return fLastTransError; }
  TTranslator* Translator() const { return fTranslator; }

  // --- parameters (translator variables; variable 0 is "l") ---
  int ParameterCount() const;
  std::string GetParameterNames(int i) const;
  TFloat GetParameterValues(const std::string& name) const;
  // Only for an existing variable and only when the value differs (a NaN on either side differs).
  void SetParameterValues(const std::string& name, TFloat value);
  std::string GetParameterStringValues(const std::string& name) const;
  void SetParameterStringValues(const std::string& name, const std::string& text);
  bool AddParameter(const std::string& name, const std::string& value);

  // The published wrappers: each read gives a new wrapper (the caller frees it).
  TParameterWrapper* Parameters();
  // The Parameters row: judged as TakeEditedParametersJudged judges it. A solid passing its values
  // to the faces and edges it generated changes them one by one: unjudged, the solid is judged.
  void SetParameters(TParameterWrapper* value);
  void SetParametersUnjudged(TParameterWrapper* value);
  TParametricVectorWrapper* AllFunctions();
  void SetAllFunctions(TParametricVectorWrapper* value);

  // The functions, the parameters after "l" with their value texts and the TypeName of the local
  // system: what a library entry stores.
  void GetEquations(TStringVector& funcs, TStringArray& pnames, TStringArray& pvalues, std::string& LCS) const;

  // --- evaluation ---
  TVector LocalPointAt(TFloat llc) const override;
  TVector LocalTangentAt(TFloat llc, bool normalization) const override;
  void LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const override;
  void LocalTangentsAt(const TArray& llcs, TVectorArray& ltngs, bool normalization) const override;

  void ReFreshGeometry() override;
  // A curve is built on no other object: nothing it depends on can change under it.
  void ReFreshOnChange() override {}
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  // Components k of the set (bit k for component k, 1..3).
  void Compile(const TStringVector& texts, TFormulaVector& formulas, TByteSet components) const;
  void CompileFunctions(TByteSet components);
  void CompileTangents(TByteSet components);
  void DeriveTangents(TByteSet components);
  // F(l): the three compiled functions at l (zero without a translator).
  TVector FunctionsAt(TFloat l) const;
  TVector LameAt(const TVector& localPoint) const;
  // The compiled tangents at the local point p, "Lame" set to its coefficients there.
  TVector AnalyticalTangent(const TVector& p) const;
  // (F(l + h) - F(l)) / h times the Lamé coefficients at p = F(l), h = ±CurveDifferenceStep inside [0, 1].
  TVector DifferenceTangent(TFloat l, const TVector& p) const;
  // dF/dl at p = F(l) times the Lamé coefficients: analytical where that is finite, else by differences.
  TVector TangentAlongL(TFloat l, const TVector& p) const;

  TTranslator* fTranslator = nullptr;  // owned
  TStringVector fFunctions{"", "", ""};
  mutable TFormulaVector fFunctionsFormula;  // evaluation keeps intermediate results in the formulas
  TStringVector fTangents{"", "", ""};
  mutable TFormulaVector fTangentsFormula;
  TCalculationType fAttributeCalculation = TCalculationType::ctAnalytical;
  std::string fLastTransError;
};

// The curve the object inspector edits.
class TParametric3DCurve : public TCustomParametric3DCurve {
  VELTRA_CLASS(TParametric3DCurve, TCustomParametric3DCurve)
};

}  // namespace veltra
