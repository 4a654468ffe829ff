#pragma once
// Formula surfaces: three coordinate formulas of the surface coordinates L[1] (u) and L[2] (v),
// evaluated by the surface's own translator in its local system, with named parameters. Tangents
// and normal come from symbolic derivatives (times the Lame coefficients of the system) or from
// forward differences. Four generated curves trace the sides. The class also writes the formulas of
// a surface between two lines of the model.
//
// A rejected formula changes nothing but LastTransError.

#include <string>

#include "Analytics.h"
#include "Analytics.Wrappers.h"
#include "FloatFaults.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.Surfaces.h"

namespace veltra {

// An arithmetic fault raised where a formula face is evaluated, told by the face's number among the
// faces of its solid (1 up; 0 while it bounds none), the solid's name (empty while it has none) and
// the formula that raised it. Where the solid is known the message is its refusal, so that a fault
// met long after the solid was made (when its faces are meshed, drawn or measured) names it too.
class EFaceFormulaError : public EMathError {
 public:
  EFaceFormulaError(int face, std::string solid, std::string formula, std::string fault);
  int Face() const { return fFace; }
  const std::string& Solid() const { return fSolid; }
  const std::string& Formula() const { return fFormula; }
  const std::string& Fault() const { return fFault; }
  // The same fault told of face number face of the solid of that name.
  EFaceFormulaError OfFace(int face, const std::string& solid = {}) const { return {face, solid, fFormula, fFault}; }
  // The refusal of the solid of that name.
  std::string Refusal(const std::string& solid) const;

 private:
  int fFace;
  std::string fSolid, fFormula, fFault;
};

class TCustomParametric3DSurface : public TBaseSurface {
  VELTRA_CLASS(TCustomParametric3DSurface, TBaseSurface)

  ~TCustomParametric3DSurface() override;

  using TBaseSurface::Create;
  void Create() override;
  virtual void Create(const TStringVector& pfunctions);
  virtual void Create(const TBaseSystem* aLCS, const TStringArray& pnames, const TStringArray& pvalues,
                      const TStringVector& pfunctions);

  // --- formulas ---
  const TStringVector& Functions() const { return fFunctions; }
  void SetFunctions(const TStringVector& value);
  // k = 1..3.
  std::string GetFunction(int k) const;
  void SetFunction(int k, const std::string& text);
  const TStringTenzor& Tangents() const { return fTangents; }
  TCalculationType AttributeCalculation() const { return fAttributeCalculation; }
  void SetAttributeCalculation(TCalculationType value);
  const std::string& LastTransError() const { return fLastTransError; }
  TTranslator* Translator() const { return fTranslator; }
  void CalculateTangents();
  void CompileTangents();

  // --- parameters (all translator variables) ---
  int ParameterNumber() const;
  std::string ParameterNames(int index) const;
  TFloat ParameterValues(const std::string& name) const;
  void SetParameterValues(const std::string& name, TFloat value);
  void SetParameterStringValues(const std::string& name, const std::string& text);
  bool AddParameter(const std::string& name, const std::string& value);
  void ClearAllParameters();
  // The published wrappers: each read gives a new wrapper (the caller frees it).
  TParameterWrapper* Parameters();
  // The Parameters row: judged as TakeEditedParametersJudged judges it. A solid passing its values
  // to the faces and edges it generated changes them one by one: unjudged, the solid is judged.
  void SetParameters(TParameterWrapper* value);
  void SetParametersUnjudged(TParameterWrapper* value);
  TParametricVectorWrapper* AllFunctions();
  void SetAllFunctions(TParametricVectorWrapper* value);

  // --- class operations ---
  // The arrays "L" (length 3) and "Lame" (length 4).
  static void AddObligatoryParameters(TTranslator& t);
  static void GenerateLineFunctions(int lnum, const TStringVector& sfunctions, TStringVector& lfunctions);
  static bool ExtractLineEquations(int k, TBaseLine* line, std::string& LCSType, TStringArray& pnames,
                                   TStringArray& pvalues, TStringVector& lfunctions, std::string& error);
  static void CombineLineEquations(const TStringArray& lnames1, const TStringArray& lvalues1,
                                   const TStringArray& lnames2, const TStringArray& lvalues2,
                                   const TStringVector& lfunctions1, const TStringVector& lfunctions2,
                                   bool invertsecond, TStringArray& pnames, TStringArray& pvalues,
                                   TStringVector& sfunctions, std::string& error);
  static bool GenerateSurfaceFunctions(TBaseLine* line1, TBaseLine* line2, std::string& LCSType,
                                       TStringArray& pnames, TStringArray& pvalues, TStringVector& sfunctions,
                                       std::string& error);

  // --- inherited operations ---
  TClass GeneratedObjectsClass() const override;
  int GeneratedObjectsNumber() const override { return 4; }
  void PlaceGeneratedObjects() override;
  TBaseLine* GetLines(int index) const override;
  void ReFreshGeometry() override;
  void ReFreshOnChange() override { ReFreshGeometry(); }
  void RemoveReference(TGeomObject*) override {}
  bool AssignOwnership() override { return true; }

  TVector LocalPointAt(TFloat lc1, TFloat lc2) const override;
  TVector LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;
  void LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                       TVector& lnormal, bool normalization) const override;
  void LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints, TVectorArray& ltangents1,
                       TVectorArray& ltangents2, TVectorArray& lnormals, bool normalization) const override;

  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  void CompileFunctions();
  // Runs an evaluation (at the coordinates given, where it has them); an arithmetic fault it raises
  // comes out as an EFaceFormulaError that names this face's solid and number.
  template <class Evaluation>
  auto Told(Evaluation evaluation, const TFloat* at = nullptr) const -> decltype(evaluation());
  // The first formula of the three that raises a fault at the coordinates given, else on a grid
  // over the square, or all three.
  std::string FaultyFormula(const TFloat* at) const;
  // This face's number among the faces of the solid that generated it; 0 for none.
  int FaceNumber() const;
  // The name of the solid that generated this face; empty for none.
  std::string SolidName() const;

  TCalculationType fAttributeCalculation = TCalculationType::ctAnalytical;
  TTranslator* fTranslator = nullptr;  // owned
  TStringVector fFunctions{"", "", ""};
  TStringTenzor fTangents{};
  // Evaluation keeps intermediate results in the formulas.
  mutable TFormulaTenzor fTangentsFormula{};
  mutable TFormulaVector fFunctionsFormula{};
  std::string fLastTransError;
};

// The formula surface the object inspector edits.
class TParametric3DSurface : public TCustomParametric3DSurface {
  VELTRA_CLASS(TParametric3DSurface, TCustomParametric3DSurface)
};

}  // namespace veltra
