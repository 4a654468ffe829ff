/*
 * Evaluates a surface whose three coordinates are formula texts, and keeps the texts, their
 * compiled forms and the derived tangent texts in step. A new formula is checked by the
 * translator, stored, compiled, used to derive the attributes and then followed by a redraw, in
 * that order. Evaluation first writes the surface coordinates into the translator's array L, so
 * even const methods change the state of the shared translator. Redraws and evaluations run inside
 * a wrapper that turns an arithmetic fault into an error naming the face, the solid and the
 * formula. Other methods write formulas for a surface between two lines, pass edge formulas to the
 * side curves, and store or restore the surface by named keys.
 */
#include "Geometry.ParametricSurfaces.h"

#include <cmath>
#include <memory>
#include <utility>

#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.Lines.h"
#include "Geometry.Solids.h"
#include "Geometry.SurfaceFormulas.h"
#include "Geometry.Utils.h"
#include "IO.Untyped.h"
#include "TextUtils.h"
#include "VectorMath.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

namespace {

// The nine texts lie row by row, one row for each coordinate, so a column is one vector: j = 1
// takes elements 1, 4 and 7, the second tangent. j must be 0 to 2, as nothing checks it here.
TStringVector TenzorColumn(const TStringTenzor& t, int j) { return {t[j], t[3 + j], t[6 + j]}; }

// Shared by the exception's own message and by Refusal, so that both tell a fault in the same
// words.
std::string SolidRefusal(int face, const std::string& solid, const std::string& formula, const std::string& fault) {
  return "Face " + std::to_string(face) + " of solid " + solid + " cannot be evaluated: Error in formula \"" + formula +
         "\"" + CR + fault + ".";
}

// The solid is told when there is both a face number and a solid name. Face 2 with no name gives
// "Face 2: Error in formula ...", and face 0 gives no prefix, even if a name is passed.
std::string FaceFormulaText(int face, const std::string& solid, const std::string& formula, const std::string& fault) {
  if (face > 0 && !solid.empty()) return SolidRefusal(face, solid, formula, fault);
  return (face > 0 ? "Face " + std::to_string(face) + ": " : std::string()) + "Error in formula \"" + formula +
         "\"" + CR + fault;
}

}  // namespace

// The base class is initialized before the members, so the message is built from the strings while
// they are still whole; the moves into the fields come after it.
EFaceFormulaError::EFaceFormulaError(int face, std::string solid, std::string formula, std::string fault)
    : EMathError(FaceFormulaText(face, solid, formula, fault)), fFace(face), fSolid(std::move(solid)),
      fFormula(std::move(formula)), fFault(std::move(fault)) {}

// Uses the name passed in rather than fSolid, so a fault raised before the solid's name was known
// can still be told in full. The face number goes into the text as it is, 0 included.
std::string EFaceFormulaError::Refusal(const std::string& solid) const {
  return SolidRefusal(fFace, solid, fFormula, fFault);
}

// The result type is that of the evaluation itself, so the same wrapper serves calls that return a
// point and calls that return nothing. The order of the handlers matters: EFaceFormulaError is
// itself an EMathError and has to be caught first, or its face and formula would be lost in a
// second wrapping.
template <class Evaluation>
auto TCustomParametric3DSurface::Told(Evaluation evaluation, const TFloat* at) const -> decltype(evaluation()) {
  try {
    return evaluation();
  } catch (const EFaceFormulaError& e) {
    // A fault that already names a face passes unchanged, so nested evaluations keep the innermost
    // account.
    if (e.Face() > 0) throw;
    // A fault that carries a formula but no face gets this surface's number and solid; the formula
    // and the fault text stay the same.
    throw e.OfFace(FaceNumber(), SolidName());
  } catch (const EMathError& e) {
    // The search for the formula evaluates the texts again, so its cost falls on failed
    // evaluations alone.
    throw EFaceFormulaError(FaceNumber(), SolidName(), FaultyFormula(at), e.what());
  }
}

// Tries the formulas one at a time, because they are normally evaluated together as one vector.
// The trials overwrite L[1] and L[2] and leave them at the last point tried, so an evaluation that
// follows has to set them itself, as LocalPointAt does.
std::string TCustomParametric3DSurface::FaultyFormula(const TFloat* at) const {
  // Eight steps give nine values in each direction, 0, 0.125 and so on up to 1, hence up to 81
  // trials for each formula with both borders included.
  constexpr int Steps = 8;
  if (!fTranslator) return fFunctions[0] + "; " + fFunctions[1] + "; " + fFunctions[2];
  const auto faults = [this](const std::string& formula, TFloat u, TFloat v) {
    fTranslator->SetArrayValues("L", 1, {u, v});
    try {
      // An infinite or NaN result counts as a fault just like a thrown error, so a formula that
      // fails without throwing is found too.
      return !std::isfinite(fTranslator->CalculateValue(formula));
    } catch (const EMathError&) {
      return true;
    }
  };
  // Where the evaluation failed first: a fault in a narrow band of the square escapes any grid.
  if (at)
    for (const std::string& formula : fFunctions)
      if (faults(formula, at[0], at[1])) return formula;
  // The formula is the outer loop, so the first failing text in coordinate order is named,
  // wherever in the square it fails. The cast comes before the division because i / Steps in
  // integers would be 0 for each step below 8.
  for (const std::string& formula : fFunctions)
    for (int i = 0; i <= Steps; ++i)
      for (int j = 0; j <= Steps; ++j)
        if (faults(formula, TFloat(i) / Steps, TFloat(j) / Steps)) return formula;
  // No single formula failed at the points tried, so all three are named rather than one picked
  // wrongly.
  return fFunctions[0] + "; " + fFunctions[1] + "; " + fFunctions[2];
}

// Looks for this very object in the solid's list by address and counts from 1, so the third face
// gives 3. A null generator, or one that is not a solid, fails the cast and gives 0.
int TCustomParametric3DSurface::FaceNumber() const {
  if (const auto* solid = dynamic_cast<const TBaseSolid*>(Generator())) {
    const TSurfaceArray& faces = solid->SurfaceList();
    for (std::size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == this) return int(i) + 1;
  }
  // Also reached when a solid generated this surface but does not hold it in its list.
  return 0;
}

// Tied to FaceNumber so that a name is never given without a number: a generator that does not
// list this face yields an empty name as well.
std::string TCustomParametric3DSurface::SolidName() const {
  const auto* solid = dynamic_cast<const TBaseSolid*>(Generator());
  return solid && FaceNumber() > 0 ? solid->Name() : std::string();
}

TCustomParametric3DSurface::~TCustomParametric3DSurface() { delete fTranslator; }

// The obligatory arrays are added right after the translator is made, because formula texts that
// read L[1] or L[2] are checked against that translator in SetFunctions.
void TCustomParametric3DSurface::Create() {
  TBaseSurface::Create();
  fTranslator = NewObject<TTranslator>();
  AddObligatoryParameters(*fTranslator);
  SetName("ParametricSurface" + std::to_string(ID()));
  fAttributeCalculation = TCalculationType::ctAnalytical;
}

// Create() has to come first, since SetFunctions refuses any text while there is no translator.
void TCustomParametric3DSurface::Create(const TStringVector& pfunctions) {
  Create();
  SetFunctions(pfunctions);
}

// The surface exists even when its input is refused. Faulty parameter values leave it without
// those parameters and formulas, with the reason in fLastTransError, so callers should read
// LastTransError afterwards.
void TCustomParametric3DSurface::Create(const TBaseSystem* aLCS, const TStringArray& pnames,
                                        const TStringArray& pvalues, const TStringVector& pfunctions) {
  Create(aLCS);
  std::string description;
  if (fTranslator->FindError(pvalues, description)) {
    fLastTransError = description;
    return;
  }
  // Parameters go in ahead of the formulas, which may use their names and are checked in
  // SetFunctions.
  if (!pnames.empty() && !pvalues.empty()) fTranslator->AddVariables(pnames, pvalues);
  SetFunctions(pfunctions);
}

void TCustomParametric3DSurface::AddObligatoryParameters(TTranslator& t) {
  t.AddArray("L", "3");
  t.AddArray(LameArrayName, "4");
}

// ---------------------------------------------------------------------------------------------
// Formulas

void TCustomParametric3DSurface::CompileFunctions() {
  // The texts set through SetFunctions have passed FindError by now. Without a translator the
  // compiled set is emptied, so no stale formula remains beside new texts.
  if (fTranslator)
    fTranslator->MakeTheFormula(fFunctions, fFunctionsFormula);
  else
    fFunctionsFormula = TFormulaVector{};
}

void TCustomParametric3DSurface::CompileTangents() {
  // Numerical mode, a missing translator and a failed compilation all end with an empty set, so
  // tangents compiled from earlier texts are not evaluated with new functions.
  if (fTranslator && fAttributeCalculation == TCalculationType::ctAnalytical) {
    if (!fTranslator->MakeTheFormula(fTangents, fTangentsFormula)) fTangentsFormula = TFormulaTenzor{};
  } else {
    fTangentsFormula = TFormulaTenzor{};
  }
}

void TCustomParametric3DSurface::CalculateTangents() {
  if (fAttributeCalculation == TCalculationType::ctAnalytical && fTranslator) {
    // A failed Jacobian keeps its texts, which do not compile: the attributes evaluate to zero.
    SurfaceAttributeFormulas(*fTranslator, fFunctions, fTangents);
  } else {
    // Numerical mode keeps no attribute texts, so the stored form holds empty ones; returning to
    // analytical mode derives them again from fFunctions.
    fTangents = TStringTenzor{};
  }
  fTangentsFormula = TFormulaTenzor{};
  CompileTangents();
}

// A refused set leaves texts, compiled formulas and geometry as they were. After acceptance the
// order is fixed: the attributes are derived from fFunctions, and the redraw needs both the
// compiled functions and the compiled tangents.
void TCustomParametric3DSurface::SetFunctions(const TStringVector& value) {
  std::string description;
  if (!fTranslator || fTranslator->FindError(value, description)) {
    fLastTransError = description;
    return;
  }
  fFunctions = value;
  fLastTransError.clear();
  CompileFunctions();
  CalculateTangents();
  ReFreshGeometry();
}

std::string TCustomParametric3DSurface::GetFunction(int k) const {
  return k >= 1 && k <= 3 ? fFunctions[std::size_t(k - 1)] : std::string();
}

// k counts from 1, so k = 2 changes element 1. Just that text is compiled again, but the whole
// attribute set is derived anew, because a component of the normal mixes derivatives of the other
// coordinates.
void TCustomParametric3DSurface::SetFunction(int k, const std::string& text) {
  if (k < 1 || k > 3) return;
  std::string description;
  if (!fTranslator || fTranslator->FindError(text, description)) {
    fLastTransError = description;
    return;
  }
  const std::size_t i = std::size_t(k - 1);
  fFunctions[i] = text;
  fLastTransError.clear();
  fTranslator->MakeTheFormula(text, fFunctionsFormula[i]);
  CalculateTangents();
  ReFreshGeometry();
}

// Setting the present mode again returns at once, which spares a symbolic derivation and a redraw.
void TCustomParametric3DSurface::SetAttributeCalculation(TCalculationType value) {
  if (value == fAttributeCalculation) return;
  fAttributeCalculation = value;
  CalculateTangents();
  ReFreshGeometry();
}

// ---------------------------------------------------------------------------------------------
// Parameters

int TCustomParametric3DSurface::ParameterNumber() const { return fTranslator ? fTranslator->VariablesNumber() : 0; }

std::string TCustomParametric3DSurface::ParameterNames(int index) const {
  if (!fTranslator || index < 0 || index >= ParameterNumber()) return std::string();
  return fTranslator->GetVariableNames(index);
}

// Without a translator the answer is NaN, which compares unequal even to itself, so a caller has
// to test it with isnan.
TFloat TCustomParametric3DSurface::ParameterValues(const std::string& name) const {
  return fTranslator ? fTranslator->GetVariableValues(name) : std::numeric_limits<TFloat>::quiet_NaN();
}

// Nothing is compiled again here: the formulas take the new value of the variable when they are
// next evaluated, so a redraw is enough. An unknown name is ignored, and an unchanged value causes
// no redraw.
void TCustomParametric3DSurface::SetParameterValues(const std::string& name, TFloat value) {
  if (!fTranslator) return;
  std::string n = name;
  int num = -1;
  if (!fTranslator->VariableExists(n, num)) return;
  if (SameParameterValue(fTranslator->GetVariableValues(n), value)) return;
  fTranslator->SetVariableValues(n, value);
  ReFreshGeometry();
}

// The text is evaluated as a formula, so "2*3" sets 6. It then goes through SetParameterValues and
// shares its test for an unchanged value. A faulty text keeps the old value and is reported in
// fLastTransError.
void TCustomParametric3DSurface::SetParameterStringValues(const std::string& name, const std::string& text) {
  if (!fTranslator) return;
  std::string n = name;
  int num = -1;
  if (!fTranslator->VariableExists(n, num)) return;
  std::string description;
  if (fTranslator->FindError(text, description)) {
    fLastTransError = description;
    return;
  }
  SetParameterValues(n, fTranslator->CalculateValue(text));
}

bool TCustomParametric3DSurface::AddParameter(const std::string& name, const std::string& value) {
  return fTranslator && fTranslator->AddVariable(name, value);
}

// No redraw follows, so the side curves keep the variables they were last given until the next
// ReFreshGeometry.
void TCustomParametric3DSurface::ClearAllParameters() {
  if (fTranslator) fTranslator->DeleteAllVariables();
}

TParameterWrapper* TCustomParametric3DSurface::Parameters() {
  auto* wrapper = new TParameterWrapper();
  // The range is inclusive and starts at 0; with no parameters its upper end is -1, which makes it
  // empty.
  wrapper->Create(fTranslator, 0, ParameterNumber() - 1);
  return wrapper;
}

void TCustomParametric3DSurface::SetParameters(TParameterWrapper* value) {
  TakeEditedParametersJudged(*this, fTranslator, value, fLastTransError, [this] { ReFreshGeometry(); });
}

// Redraws only if the edited values were taken.
void TCustomParametric3DSurface::SetParametersUnjudged(TParameterWrapper* value) {
  if (TakeEditedParameters(fTranslator, value, fLastTransError)) ReFreshGeometry();
}

TParametricVectorWrapper* TCustomParametric3DSurface::AllFunctions() {
  auto* wrapper = new TParametricVectorWrapper();
  wrapper->Create(fTranslator, fFunctions);
  return wrapper;
}

void TCustomParametric3DSurface::SetAllFunctions(TParametricVectorWrapper* value) {
  TStringVector functions;
  // The edited texts land in a local vector first. The surface's own texts change only inside
  // SetFunctions, which the judging helper is given to run.
  if (!TakeEditedFunctions(fTranslator, value, fFunctions, functions, fLastTransError)) return;
  ChangeFormulasJudged(*this, "AllFunctions", [&] { SetFunctions(functions); });
}

// ---------------------------------------------------------------------------------------------
// Formulas from lines

void TCustomParametric3DSurface::GenerateLineFunctions(int lnum, const TStringVector& sfunctions,
                                                       TStringVector& lfunctions) {
  // The namespace prefix is needed: a plain name would find this member itself and call it without
  // end.
  veltra::GenerateLineFunctions(lnum, sfunctions, lfunctions);
}

void TCustomParametric3DSurface::CombineLineEquations(const TStringArray& lnames1, const TStringArray& lvalues1,
                                                      const TStringArray& lnames2, const TStringArray& lvalues2,
                                                      const TStringVector& lfunctions1,
                                                      const TStringVector& lfunctions2, bool invertsecond,
                                                      TStringArray& pnames, TStringArray& pvalues,
                                                      TStringVector& sfunctions, std::string& error) {
  veltra::CombineLineEquations(lnames1, lvalues1, lnames2, lvalues2, lfunctions1, lfunctions2, invertsecond, pnames,
                               pvalues, sfunctions, error);
}

// A formula curve hands over the equations it already holds, while a straight line has them built
// from its two ends and its system. Any other kind of line is refused with its title in the error.
bool TCustomParametric3DSurface::ExtractLineEquations(int k, TBaseLine* line, std::string& LCSType,
                                                      TStringArray& pnames, TStringArray& pvalues,
                                                      TStringVector& lfunctions, std::string& error) {
  error.clear();
  if (auto* curve = AsClass<TCustomParametric3DCurve>(line)) {
    curve->GetEquations(lfunctions, pnames, pvalues, LCSType);
    return true;
  }
  if (auto* straight = AsClass<TStraightLine>(line)) {
    // Owns just the default system made below. The line's own system is borrowed through sys and
    // must not be freed here.
    std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> fallback(nullptr, [](TBaseSystem* s) { Free(s); });
    const TBaseSystem* sys = straight->LocalSystem();
    if (!sys) {
      fallback.reset(NewDefaultSystem());
      sys = fallback.get();
    }
    StraightLineEquations(k, *sys, straight->BeginPosition(), straight->EndPosition(), LCSType, pnames, pvalues,
                          lfunctions);
    return true;
  }
  error = UnsupportedLineTypeMessage + GetObjectDisplayTitle(line, true);
  return false;
}

bool TCustomParametric3DSurface::GenerateSurfaceFunctions(TBaseLine* line1, TBaseLine* line2, std::string& LCSType,
                                                          TStringArray& pnames, TStringArray& pvalues,
                                                          TStringVector& sfunctions, std::string& error) {
  // Outputs are emptied before the first test, so a refusal leaves nothing from an earlier call.
  error.clear();
  LCSType.clear();
  pnames.clear();
  pvalues.clear();
  sfunctions = EmptyStringVector;
  if (!line1 || !line2) {
    error = LinesNotAssignedMessage;
    return false;
  }
  const TBaseSystem* s1 = line1->LocalSystem();
  const TBaseSystem* s2 = line2->LocalSystem();
  // A difference between the systems is noted but does not stop the work. Two lines without a
  // system compare equal, as both give a null class.
  if ((s1 ? s1->ClassType() : nullptr) != (s2 ? s2->ClassType() : nullptr)) error = LineSystemsDifferMessage;
  std::string type2, message;
  TStringArray names1, values1, names2, values2;
  TStringVector functions1 = EmptyStringVector, functions2 = EmptyStringVector;
  // The second line is read first, so its message stands ahead of the first line's. Its system
  // type goes to type2 and is not used further; the result takes the type of the first line.
  const bool ok2 = ExtractLineEquations(2, line2, type2, names2, values2, functions2, message);
  error = JoinLines(error, message);
  if (!ok2) return false;
  const bool ok1 = ExtractLineEquations(1, line1, LCSType, names1, values1, functions1, message);
  error = JoinLines(error, message);
  if (!ok1) return false;
  const bool invert = TTwoLineSurface::SecondLineInverted(line1, line2);
  CombineLineEquations(names1, values1, names2, values2, functions1, functions2, invert, pnames, pvalues, sfunctions,
                       message);
  error = JoinLines(error, message);
  // True means that formulas were written, yet error may still hold a remark such as the
  // difference of systems, so both are worth reading.
  return true;
}

// ---------------------------------------------------------------------------------------------
// Side curves and geometry

TClass TCustomParametric3DSurface::GeneratedObjectsClass() const { return TCustomParametric3DCurve::StaticClass(); }

// Valid indexes are 0 to 3, one for each side; anything else gives null.
TBaseLine* TCustomParametric3DSurface::GetLines(int index) const {
  if (index < 0 || index > 3) return nullptr;
  return AsClass<TBaseLine>(GetGeneratedObjects(index));
}

void TCustomParametric3DSurface::PlaceGeneratedObjects() {
  if (fFunctions == EmptyStringVector || !fTranslator) return;
  // The edges take their formulas before the surface's system, which redraws them: an edge left with
  // formulas that do not evaluate (by a change given back) is never drawn with them again.
  for (int i = 0; i < 4; ++i) {
    auto* curve = AsClass<TCustomParametric3DCurve>(GetGeneratedObjects(i));
    if (!curve || !curve->Translator()) continue;
    TStringVector lf;
    GenerateLineFunctions(i, fFunctions, lf);
    // The parameters are copied before the formulas are set, because the curve checks the texts
    // against its own translator and they may use those names.
    curve->Translator()->CopyVariablesFrom(*fTranslator, false);
    curve->SetFunctions(lf);
  }
  PassLocalSystemToGenerated();
}

// No coordinates are passed to the wrapper, as a redraw covers many points; a failing formula is
// therefore looked for on the grid.
void TCustomParametric3DSurface::ReFreshGeometry() {
  Told([this] {
    PlaceGeneratedObjects();
    TBaseSurface::ReFreshGeometry();
  });
}

TVector TCustomParametric3DSurface::LocalPointAt(TFloat lc1, TFloat lc2) const {
  if (!fTranslator) return ZeroVector;
  // Kept outside the lambda so that the coordinates are still there when the wrapper handles a
  // fault.
  const TFloat at[2] = {lc1, lc2};
  return Told(
      [&] {
        // L is shared by all evaluations of this translator, so it is set immediately before the
        // formulas are calculated.
        fTranslator->SetArrayValues("L", 1, {lc1, lc2});
        return fTranslator->CalculateValue(fFunctionsFormula);
      },
      at);
}

void TCustomParametric3DSurface::LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1,
                                                 TVector& ltangent2, TVector& lnormal, bool normalization) const {
  // The system is handed on as a reference, so it must exist. When it or the translator is
  // missing, all four outputs are set to zero rather than left untouched.
  if (!fTranslator || !fLCSys) {
    lpoint = ltangent1 = ltangent2 = lnormal = ZeroVector;
    return;
  }
  const TFloat at[2] = {lc1, lc2};
  Told(
      [&] {
        FormulaSurfaceLocalGeometry(*fTranslator, fFunctionsFormula, fTangentsFormula,
                                    fAttributeCalculation == TCalculationType::ctAnalytical, *fLCSys,
                                    fInvertedDirection, lc1, lc2, normalization, lpoint, ltangent1, ltangent2, lnormal);
      },
      at);
}

// Declaring one overload hides the base class's others of that name; this one keeps the array form
// callable and leaves the work to the base.
void TCustomParametric3DSurface::LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints,
                                                 TVectorArray& ltangents1, TVectorArray& ltangents2,
                                                 TVectorArray& lnormals, bool normalization) const {
  TBaseSurface::LocalGeometryAt(lcs1, lcs2, lpoints, ltangents1, ltangents2, lnormals, normalization);
}

// Takes the whole local geometry and drops three of the four results, so the normal agrees with
// the one LocalGeometryAt gives.
TVector TCustomParametric3DSurface::LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  LocalGeometryAt(lc1, lc2, p, t1, t2, n, normalization);
  return n;
}

// ---------------------------------------------------------------------------------------------
// Information and stored form

std::string TCustomParametric3DSurface::Information() const {
  std::string s = TBaseSurface::Information() + CR + "Surface Functions:" + CR +
                  VectorNamesValuesToText(ComponentFunctionNames, fFunctions);
  TStringArray info;
  if (fTranslator) fTranslator->VariablesInfo(info);
  if (!info.empty()) {
    // CR is a single character: added straight to a literal it would move a pointer instead of
    // joining text, so it is made a string first.
    s += std::string(1, CR) + "Parameters:";
    for (const std::string& line : info) s += CR + line;
  }
  s += std::string(2, CR) + "Attributes: ";
  if (fAttributeCalculation == TCalculationType::ctAnalytical) {
    s += std::string(1, CR) + "Tangent 1:" + CR + VectorNamesValuesToText(ComponentFunctionNames, TenzorColumn(fTangents, 0)) +
         "Tangent 2:" + CR + VectorNamesValuesToText(ComponentFunctionNames, TenzorColumn(fTangents, 1)) +
         "Normal   :" + CR + VectorNamesValuesToText(ComponentFunctionNames, TenzorColumn(fTangents, 2));
  } else {
    s += std::string("Numerical") + CR;
  }
  if (!fLastTransError.empty()) s += CR + std::string("Last Translation Error = ") + fLastTransError;
  return s;
}

bool TCustomParametric3DSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseSurface::LoadByNames(untyped)) return false;
  // The mode and the translator go out ahead of the texts, because ReadByName compiles each text
  // set as soon as it is read and needs both by then.
  untyped.WriteNamedData("AttributeCalculation", std::int32_t(fAttributeCalculation));
  if (!WriteOwnedTranslator(untyped, "Translator", fTranslator)) return false;
  untyped.WriteNamedData("Functions", fFunctions);
  untyped.WriteNamedData("Tangents", fTangents);
  return true;
}

bool TCustomParametric3DSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseSurface::ReadByName(dataname, untyped)) return true;
  if (dataname == "AttributeCalculation") return ReadStoredOrdinal(untyped, 2, fAttributeCalculation);
  if (dataname == "Translator") {
    return ReadOwnedTranslator(untyped, fTranslator);
  }
  if (dataname == "Functions") {
    if (!untyped.TryReadDataByAttribute(fFunctions)) return false;
    CompileFunctions();
    return true;
  }
  if (dataname == "Tangents") {
    // Stored tangents are compiled as they are, not derived again.
    if (!untyped.TryReadDataByAttribute(fTangents)) return false;
    CompileTangents();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TCustomParametric3DSurface)
    .RecordKeys({"AttributeCalculation", "Translator", "Functions", "Tangents"})
    .Property("AttributeCalculation", &TCustomParametric3DSurface::AttributeCalculation,
              &TCustomParametric3DSurface::SetAttributeCalculation)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParametric3DSurface)
    .Property("LocalSystem", [](TParametric3DSurface& o) { return LocalSystemCopy(o); },
              [](TParametric3DSurface& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("Function1", [](TParametric3DSurface& s) { return s.GetFunction(1); },
              [](TParametric3DSurface& s, const std::string& t) {
                ChangeFunctionJudged(s, 1, t);
              })
        .RefusedUnlessTaken(TranslationError)
    .Property("Function2", [](TParametric3DSurface& s) { return s.GetFunction(2); },
              [](TParametric3DSurface& s, const std::string& t) {
                ChangeFunctionJudged(s, 2, t);
              })
        .RefusedUnlessTaken(TranslationError)
    .Property("Function3", [](TParametric3DSurface& s) { return s.GetFunction(3); },
              [](TParametric3DSurface& s, const std::string& t) {
                ChangeFunctionJudged(s, 3, t);
              })
        .RefusedUnlessTaken(TranslationError)
    .Property("Parameters", &TParametric3DSurface::Parameters, &TParametric3DSurface::SetParameters).CallerFreesValue()
    .Property("AllFunctions", &TParametric3DSurface::AllFunctions, &TParametric3DSurface::SetAllFunctions).CallerFreesValue()
VELTRA_END_CLASS

}  // namespace veltra
