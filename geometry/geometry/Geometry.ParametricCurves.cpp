/*
 * Turns three formula texts into a curve that can be evaluated, edited and stored. Accepted texts
 * are compiled against the curve's translator, differentiated into tangent texts that are compiled
 * in turn, and only then is the geometry refreshed. Evaluation sets "l" in the translator and runs
 * the compiled formulas; an analytical tangent relies on the "l" left by the point computed just
 * before it. The public evaluation methods turn the caller's coordinate round on an inverted line,
 * while the helpers beneath them work along the formulas' own l. Edited parameters are taken after
 * a snapshot of the old values, so a refused change can be undone.
 */
#include "Geometry.ParametricCurves.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "CoordinateSystems.h"
#include "FloatFaults.h"
#include "Geometry.ParametricLibraries.h"
#include "Geometry.Utils.h"
#include "IO.Untyped.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

namespace {

constexpr TByteSet AllComponents = CoordinateFormulaSet;
// Measured in l, so it is one ten-thousandth of the range 0 to 1 whatever the length of the curve.
constexpr TFloat CurveDifferenceStep = 1e-4;

// Bit k stands for component k and the loops run from 1 to 3, so bit 0 selects nothing: the set 4
// (1 shifted by 2) means component 2 alone.
bool InSet(TByteSet set, int k) { return (set >> k) & 1u; }

}  // namespace

TCustomParametric3DCurve::~TCustomParametric3DCurve() { delete fTranslator; }

void TCustomParametric3DCurve::Create() {
  TBaseLine::Create();
  fFunctions = EmptyStringVector;
  fTangents = EmptyStringVector;
  fFunctionsFormula = TFormulaVector{};
  fTangentsFormula = TFormulaVector{};
  fAttributeCalculation = TCalculationType::ctAnalytical;
  fTranslator = NewObject<TTranslator>();
  // "l" has to be the first variable added: Parameters, GetEquations and Information all start at
  // index 1 to leave it out.
  fTranslator->AddVariable(LineParameterName, "0");
  fTranslator->AddArray(LameArrayName, "4");
  SetName("Parametric3DCurve" + std::to_string(ID()));
}

void TCustomParametric3DCurve::Create(const TStringVector& pfunctions) {
  Create();
  SetFunctions(pfunctions);
}

// The names and values are parallel arrays. If a value text has an error, the curve keeps its
// local system but takes neither parameters nor functions, and the reason is left in
// fLastTransError.
void TCustomParametric3DCurve::Create(const TBaseSystem* aLCS, const TStringArray& pnames,
                                      const TStringArray& pvalues, const TStringVector& pfunctions) {
  Create(aLCS);
  std::string description;
  if (fTranslator->FindError(pvalues, description)) {
    fLastTransError = description;
    return;
  }
  // The parameters go in before the functions, because SetFunctions checks and compiles against
  // the translator: a text such as R*l needs R to be there already.
  fTranslator->AddVariables(pnames, pvalues);
  SetFunctions(pfunctions);
}

// ---------------------------------------------------------------------------------------------
// Formulas

void TCustomParametric3DCurve::Compile(const TStringVector& texts, TFormulaVector& formulas,
                                       TByteSet components) const {
  for (int k = 1; k <= 3; ++k) {
    if (!InSet(components, k)) continue;
    const std::size_t i = std::size_t(k - 1);
    // The formulas are bound to the translator they were compiled with, so without one they are
    // reset to empty instead of keeping an earlier result.
    if (fTranslator)
      fTranslator->MakeTheFormula(texts[i], formulas[i]);  // a text that does not compile leaves it empty
    else
      formulas[i] = TFormula{};
  }
}

void TCustomParametric3DCurve::CompileFunctions(TByteSet components) {
  Compile(fFunctions, fFunctionsFormula, components);
}

void TCustomParametric3DCurve::CompileTangents(TByteSet components) {
  Compile(fTangents, fTangentsFormula, components);
}

// Rebuilds the tangent texts of the chosen components from the current function texts and compiles
// them. The function texts must therefore be stored first; the compiled functions are not used
// here.
void TCustomParametric3DCurve::DeriveTangents(TByteSet components) {
  if (fAttributeCalculation == TCalculationType::ctNumerical) {
    // Numerical mode needs no tangent formulas, so all three are dropped even when only one
    // component was asked for.
    fTangents = EmptyStringVector;
    fTangentsFormula = TFormulaVector{};
    return;
  }
  // The coefficients enter the text by name, not by value, since they depend on the point. For F1
  // = l*l the tangent text is the derivative multiplied by element 1 of the Lame array, which
  // AnalyticalTangent fills for each point.
  const TStringVector lame = LameComponentNames();
  for (int k = 1; k <= 3; ++k) {
    if (!InSet(components, k)) continue;
    const std::size_t i = std::size_t(k - 1);
    std::string derivative;
    // A failed derivative keeps the text it leaves, which compiles to the empty formula.
    if (fTranslator && fTranslator->Derivative(fFunctions[i], LineParameterName, derivative))
      fTangents[i] = MultiplyFormulas(derivative, lame[i]);
    else
      fTangents[i] = derivative;
  }
  CompileTangents(components);
}

void TCustomParametric3DCurve::SetFunctions(const TStringVector& value) {
  std::string description;
  // All three texts are checked before any is stored, so one bad text leaves the other two
  // unchanged as well.
  if (!fTranslator || fTranslator->FindError(value, description)) {
    fLastTransError = description;
    return;
  }
  fFunctions = value;
  fLastTransError.clear();
  // The order matters: the tangents are derived from the texts just stored, the refresh
  // recalculates length and centre from the new curve, and the owners are refreshed last, when the
  // curve itself is up to date.
  CompileFunctions(AllComponents);
  DeriveTangents(AllComponents);
  ReFreshGeometry();
  ReFreshOwners();
}

void TCustomParametric3DCurve::SetFunction(int k, const std::string& text) {
  // An index outside 1 to 3 is ignored without an error text; past this line k - 1 is a valid
  // array index.
  if (k < 1 || k > 3) return;
  std::string description;
  if (!fTranslator || fTranslator->FindError(text, description)) {
    fLastTransError = description;
    return;
  }
  fFunctions[std::size_t(k - 1)] = text;
  fLastTransError.clear();
  // Only the changed component is compiled and derived again: k = 3 gives the set 8. The other two
  // do not depend on its text.
  const TByteSet one = TByteSet(1u << k);
  CompileFunctions(one);
  DeriveTangents(one);
  ReFreshGeometry();
  ReFreshOwners();
}

void TCustomParametric3DCurve::SetAttributeCalculation(TCalculationType value) {
  if (value == fAttributeCalculation) return;
  fAttributeCalculation = value;
  // Numerical mode threw the tangent texts away, so going back to analytical derives them afresh.
  // This also replaces tangents that were read from a stored record.
  DeriveTangents(AllComponents);
  ReFreshGeometry();
}

// ---------------------------------------------------------------------------------------------
// Parameters

int TCustomParametric3DCurve::ParameterCount() const {
  return fTranslator ? fTranslator->VariablesNumber() : 0;
}

std::string TCustomParametric3DCurve::GetParameterNames(int i) const {
  return fTranslator ? fTranslator->GetVariableNames(i) : std::string();
}

TFloat TCustomParametric3DCurve::GetParameterValues(const std::string& name) const {
  return fTranslator ? fTranslator->GetVariableValues(name) : NaN;
}

void TCustomParametric3DCurve::SetParameterValues(const std::string& name, TFloat value) {
  if (!fTranslator) return;
  std::string n = name;
  int num = -1;
  if (!fTranslator->VariableExists(n, num)) return;
  if (SameParameterValue(fTranslator->GetVariableValues(n), value)) return;
  fTranslator->SetVariableValues(n, value);
  // A new value needs a refresh but no compiling: the formulas read the variables when they are
  // evaluated, just as they read "l".
  ReFreshGeometry();
}

std::string TCustomParametric3DCurve::GetParameterStringValues(const std::string& name) const {
  return fTranslator ? fTranslator->GetVariableStringValues(name) : std::string();
}

// The text is worked out at once and only the number is kept: "2*3" sets the parameter to 6. A
// text with an error is ignored, and fLastTransError stays as it was.
void TCustomParametric3DCurve::SetParameterStringValues(const std::string& name, const std::string& text) {
  std::string description;
  if (!fTranslator || fTranslator->FindError(text, description)) return;
  SetParameterValues(name, fTranslator->CalculateValue(text));
}

// Neither compiles nor refreshes anything, so add a parameter before setting the function texts
// that use it.
bool TCustomParametric3DCurve::AddParameter(const std::string& name, const std::string& value) {
  return fTranslator && fTranslator->AddVariable(name, value);
}

TParameterWrapper* TCustomParametric3DCurve::Parameters() {
  auto* wrapper = new TParameterWrapper();
  // Index 0 is "l", which every evaluation overwrites, so it is not offered for editing. With "l"
  // and two parameters the arguments are 1 and 2.
  wrapper->Create(fTranslator, 1, ParameterCount() - 1);
  return wrapper;
}

bool TakeEditedParameters(TTranslator* translator, TParameterWrapper* value, std::string& lastError) {
  if (!value || !value->Changed() || !translator) return false;
  std::string error;
  if (!translator->StrToVariables(value->AssignedParameterString(), error)) lastError = error;
  return true;
}

void TakeEditedParametersJudged(TGeomObject& object, TTranslator* translator, TParameterWrapper* value,
                                std::string& lastError, const std::function<void()>& refresh) {
  if (!value || !value->Changed() || !translator) return;
  std::vector<std::pair<std::string, TFloat>> held;
  // Starts at 0, so the snapshot holds "l" as well as the parameters. It must be complete before
  // the edit runs, because the edit writes straight into the translator.
  for (int i = 0; i < translator->VariablesNumber(); ++i) {
    const std::string name = translator->GetVariableNames(i);
    held.emplace_back(name, translator->GetVariableValues(name));
  }
  // Both lambdas capture locals of this function by reference, so they must not be kept and run
  // after it returns.
  ChangeShapeJudged(
      object, "Parameters",
      [&] {
        if (TakeEditedParameters(translator, value, lastError)) refresh();
      },
      [&] {
        // Values are put back by name as numbers. The refresh that follows is needed because the
        // geometry was already recalculated with the refused values.
        for (const auto& [name, v] : held) translator->SetVariableValues(name, v);
        refresh();
      });
}

bool TakeEditedFunctions(TTranslator* translator, TParametricVectorWrapper* value, const TStringVector& current,
                         TStringVector& functions, std::string& lastError) {
  if (!value || !translator) return false;
  std::string error;
  if (!translator->StrToSVector(value->GetStringValue(), ComponentFunctionNames, current, functions, error)) {
    lastError = error;
    return false;
  }
  return true;
}

void TCustomParametric3DCurve::SetParameters(TParameterWrapper* value) {
  TakeEditedParametersJudged(*this, fTranslator, value, fLastTransError, [this] { ReFreshGeometry(); });
}

void TCustomParametric3DCurve::SetParametersUnjudged(TParameterWrapper* value) {
  if (TakeEditedParameters(fTranslator, value, fLastTransError)) ReFreshGeometry();
}

TParametricVectorWrapper* TCustomParametric3DCurve::AllFunctions() {
  auto* wrapper = new TParametricVectorWrapper();
  wrapper->Create(fTranslator, fFunctions);
  return wrapper;
}

void TCustomParametric3DCurve::SetAllFunctions(TParametricVectorWrapper* value) {
  // The edited texts are read into a separate vector, so fFunctions is untouched until
  // SetFunctions has checked them.
  TStringVector functions;
  if (!TakeEditedFunctions(fTranslator, value, fFunctions, functions, fLastTransError)) return;
  ChangeFormulasJudged(*this, "AllFunctions", [&] { SetFunctions(functions); });
}

void TCustomParametric3DCurve::GetEquations(TStringVector& funcs, TStringArray& pnames, TStringArray& pvalues,
                                            std::string& LCS) const {
  funcs = fFunctions;
  LCS = LocalSystem() ? LocalSystem()->TypeName() : std::string();
  pnames.clear();
  pvalues.clear();
  // Without a translator ParameterCount is 0 and the body never runs, so fTranslator is only used
  // here when it exists. The values are taken as texts, not as numbers.
  for (int i = 1; i < ParameterCount(); ++i) {
    pnames.push_back(fTranslator->GetVariableNames(i));
    pvalues.push_back(fTranslator->GetVariableStringValues(pnames.back()));
  }
}

// ---------------------------------------------------------------------------------------------
// Evaluation

TVector TCustomParametric3DCurve::FunctionsAt(TFloat l) const {
  if (!fTranslator) return ZeroVector;
  // Leaves "l" set to this value afterwards, and AnalyticalTangent depends on that.
  fTranslator->SetVariableValues(LineParameterName, l);
  return fTranslator->CalculateValue(fFunctionsFormula);
}

TVector TCustomParametric3DCurve::LameAt(const TVector& localPoint) const {
  // Without a local system each coefficient is 1, so derivatives pass through unscaled.
  return LocalSystem() ? LocalSystem()->Lame(localPoint) : TVector{1, 1, 1};
}

TVector TCustomParametric3DCurve::LocalPointAt(TFloat llc) const {
  return FunctionsAt(InvertedDirection() ? 1 - llc : llc);
}

// Takes the point but not l: the formulas are evaluated at whatever "l" the translator holds. The
// caller must have computed p with FunctionsAt immediately before, as LocalTangentAt does, or the
// tangent belongs to another place on the curve.
TVector TCustomParametric3DCurve::AnalyticalTangent(const TVector& p) const {
  if (!fTranslator) return ZeroVector;
  const TVector lame = LameAt(p);
  // The derived texts name the coefficients as elements 1 to 3, while the vector counts from 0,
  // hence the start at 1.
  fTranslator->SetArrayValues(LameArrayName, 1, {lame[0], lame[1], lame[2]});
  return fTranslator->CalculateValue(fTangentsFormula);
}

// The difference is stepped into [0, 1]: at an end the tangent comes from the curve's own points,
// never from a place past it where the formulas may not hold.
TVector TCustomParametric3DCurve::DifferenceTangent(TFloat l, const TVector& p) const {
  // At l = 0.5 the step is forward, to 0.5001. At l = 1 it would reach 1.0001, so it goes back to
  // 0.9999 instead.
  const TFloat h = l + CurveDifferenceStep <= 1 ? CurveDifferenceStep : -CurveDifferenceStep;
  const TVector q = FunctionsAt(l + h);
  // Dividing by the signed h keeps the direction: with a backward step both the difference and h
  // change sign, so the tangent still points towards growing l.
  return VectorComponentProduct(ScaledVector(VectorDifference(q, p), 1 / h), LameAt(p));
}

// A curve whose derivative is infinite where its points are finite (a circle written by its height,
// at its ends) has a tangent there all the same: the difference of its points gives it.
TVector TCustomParametric3DCurve::TangentAlongL(TFloat l, const TVector& p) const {
  if (fAttributeCalculation == TCalculationType::ctAnalytical) {
    try {
      const TVector t = AnalyticalTangent(p);
      // An infinite or undefined result and a thrown EMathError are treated alike: both fall
      // through to the difference of points.
      if (AllFinite(t)) return t;
    } catch (const EMathError&) {
    }
  }
  return DifferenceTangent(l, p);
}

TVector TCustomParametric3DCurve::LocalTangentAt(TFloat llc, bool normalization) const {
  const bool inverted = InvertedDirection();
  const TFloat l = inverted ? 1 - llc : llc;
  // FunctionsAt(l) runs before TangentAlongL is entered, which is what sets "l" for the analytical
  // formulas.
  TVector t = TangentAlongL(l, FunctionsAt(l));
  // On an inverted line the point at llc is F(1 - llc), so the derivative by llc is the negative
  // of the derivative by l. For llc = 0.25 the formulas are evaluated at 0.75 and the result is
  // turned round.
  if (inverted) t = {-t[0], -t[1], -t[2]};
  if (normalization) NormalizeVector(t);
  return t;
}

void TCustomParametric3DCurve::LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const {
  const bool inverted = InvertedDirection();
  lpts.resize(llcs.size());
  for (std::size_t i = 0; i < llcs.size(); ++i) lpts[i] = FunctionsAt(inverted ? 1 - llcs[i] : llcs[i]);
}

void TCustomParametric3DCurve::LocalTangentsAt(const TArray& llcs, TVectorArray& ltngs, bool normalization) const {
  ltngs.resize(llcs.size());
  // Asked for at full length; the array is normalized once at the end. LocalTangentAt already
  // deals with an inverted line, so llcs go in unchanged.
  for (std::size_t i = 0; i < llcs.size(); ++i) ltngs[i] = LocalTangentAt(llcs[i], false);
  if (normalization) NormalizeVectorArray(ltngs);
}

// Length and centre are recalculated before the generated objects are placed. Every setter that
// changes the shape has to end up here.
void TCustomParametric3DCurve::ReFreshGeometry() {
  TElementedObject::ReFreshGeometry();
  CalculateLineLength();
  CalculateCenter();
  PlaceGeneratedObjects();
}

std::string TCustomParametric3DCurve::Information() const {
  std::string s = TBaseLine::Information() + CR + "Curve Functions:" + CR;
  for (std::size_t k = 0; k < 3; ++k) s += ComponentFunctionNames[k] + " = " + fFunctions[k] + CR;
  s += std::string(1, CR) + "Tangent Functions:";
  if (fAttributeCalculation == TCalculationType::ctAnalytical) {
    s += CR;
    for (std::size_t k = 0; k < 3; ++k) s += ComponentFunctionNames[k] + " = " + fTangents[k] + CR;
  } else {
    s += "Numerical";
  }
  TStringArray info;
  if (fTranslator) fTranslator->VariablesInfo(info);
  // Entry 0 describes "l", so a single entry means that there are no parameters and the heading is
  // left out.
  if (info.size() > 1) {
    s += std::string(1, CR) + "Parameters:";
    for (std::size_t i = 1; i < info.size(); ++i) s += CR + info[i];
  }
  if (!fLastTransError.empty()) s += std::string(1, CR) + "Last Translation Error = " + fLastTransError;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Stored form

bool TCustomParametric3DCurve::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseLine::LoadByNames(untyped)) return false;
  // The translator is written ahead of the texts because ReadByName compiles each set of texts as
  // it arrives, using the translator present at that moment.
  if (!WriteOwnedTranslator(untyped, "Translator", fTranslator, {LineParameterName})) return false;
  // Stored by ordinal, 0 for analytical and 1 for numerical, so reordering the enumeration would
  // change the meaning of stored curves.
  untyped.WriteNamedData("ACalculation", std::int32_t(fAttributeCalculation));
  untyped.WriteNamedData("Functions", fFunctions);
  untyped.WriteNamedData("Tangents", fTangents);
  return true;
}

bool TCustomParametric3DCurve::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseLine::ReadByName(dataname, untyped)) return true;
  if (dataname == "Translator") return ReadOwnedTranslator(untyped, fTranslator);
  // A mode outside the enumeration would evaluate tangents of neither kind: refused.
  if (dataname == "ACalculation") return ReadStoredOrdinal(untyped, 2, fAttributeCalculation);
  if (dataname == "Functions") {
    if (!untyped.TryReadDataByAttribute(fFunctions)) return false;
    // Compiles only: the tangents come from their own record, and no geometry is refreshed while
    // the records are being read.
    CompileFunctions(AllComponents);
    return true;
  }
  if (dataname == "Tangents") {
    // Stored tangents are taken as they are, not derived again.
    if (!untyped.TryReadDataByAttribute(fTangents)) return false;
    CompileTangents(AllComponents);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TCustomParametric3DCurve)
    .RecordKeys({"Translator", "ACalculation", "Functions", "Tangents"})
    .Property("AttributeCalculation", &TCustomParametric3DCurve::AttributeCalculation,
              &TCustomParametric3DCurve::SetAttributeCalculation)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParametric3DCurve)
    .Property("LocalSystem", [](TParametric3DCurve& o) { return LocalSystemCopy(o); },
              [](TParametric3DCurve& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("Function1", [](TParametric3DCurve& c) { return c.GetFunction(1); },
              [](TParametric3DCurve& c, const std::string& s) {
                // The number is the component counted from 1, the same one that GetFunction takes
                // in the getter.
                ChangeFunctionJudged(c, 1, s);
              })
        .RefusedUnlessTaken(TranslationError)
    .Property("Function2", [](TParametric3DCurve& c) { return c.GetFunction(2); },
              [](TParametric3DCurve& c, const std::string& s) {
                ChangeFunctionJudged(c, 2, s);
              })
        .RefusedUnlessTaken(TranslationError)
    .Property("Function3", [](TParametric3DCurve& c) { return c.GetFunction(3); },
              [](TParametric3DCurve& c, const std::string& s) {
                ChangeFunctionJudged(c, 3, s);
              })
        .RefusedUnlessTaken(TranslationError)
    .Property("Parameters", &TParametric3DCurve::Parameters, &TParametric3DCurve::SetParameters).CallerFreesValue()
    .Property("AllFunctions", &TParametric3DCurve::AllFunctions, &TParametric3DCurve::SetAllFunctions).CallerFreesValue()
VELTRA_END_CLASS

}  // namespace veltra
