/*
 * Implements the condition hierarchy: formulas typed by the user are compiled by a translator that
 * each condition owns, evaluated at function nodes for integration and at plot nodes for drawing,
 * and turned into limits, colours and arrows. The scalar and vector families then compare these
 * values with a calculator's field to build least-squares systems, functionals and error fields.
 * Data flows from text to compiled formula to values to plot data, and a change at one stage must
 * refresh those after it. Colour scales are merged across conditions at the end. Records are
 * written and read by name along the inheritance chain.
 */
#include "BoundaryConditions.h"

#include <cmath>
#include <string>
#include <vector>

#include "ArrayUtils.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FloatFaults.h"
#include "Geometry.h"
#include "Graphix.GLDevice.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"

namespace veltra {

namespace {

// Reads a stored integer as one of count enumeration values. A value outside them marks the read
// as refused, so that the object's whole read fails instead of taking a value the type lacks.
template <class E>
bool ReadEnumInt(TUntypedDataIO& untyped, E& value, int count, bool& refused) {
  std::int32_t v = 0;
  if (!untyped.TryReadAnyIntByAttribute(v)) return false;
  // With a count of 5 the values 0 to 4 pass, while -1 and 5 are refused. The true result says
  // that the field was recognised, so derived readers do not go on to try the name.
  if (v < 0 || v >= count) {
    refused = true;
    return true;
  }
  value = static_cast<E>(v);
  return true;
}

TStringArray EnumCaptions(PTypeInfo info) {
  TStringArray names;
  GetEnumNames(info, true, names);
  return names;
}

}  // namespace

// Built on the first call and kept for later ones. Callers index it with the enumeration value, so
// the captions have to stay in declaration order.
const TStringArray& BoundaryVectorDirectionNames() {
  static const TStringArray names = EnumCaptions(TypeInfo<TBoundaryVectorDirection>());
  return names;
}

const TStringArray& BoundarySymmetryNames() {
  static const TStringArray names = EnumCaptions(TypeInfo<TBoundarySymmetry>());
  return names;
}

// ---------------------------------------------------------------------------------------------
// Evaluation at nodes

namespace {

// Gathers the four node arrays and checks that they agree: a stored mesh may be corrupt, and the
// evaluation indexes all four by node.
bool GatherNodes(const TTranslator* translator, const TGetVectorArrayMethod& localNodesGetter,
                 const TGetVectorArrayMethod& globalNodesGetter, const TGetArrayMethod& lsc1Getter,
                 const TGetArrayMethod& lsc2Getter, TVectorArray& localNodes, TVectorArray& globalNodes,
                 TArray& lsc1, TArray& lsc2) {
  if (!translator || !localNodesGetter || !globalNodesGetter || !lsc1Getter || !lsc2Getter) return false;
  localNodes.clear();
  globalNodes.clear();
  const int count = localNodesGetter(localNodes);
  globalNodesGetter(globalNodes);
  lsc1Getter(lsc1);
  lsc2Getter(lsc2);
  // A negative count is treated as an empty set, which then agrees only with four empty arrays.
  const std::size_t n = count < 0 ? 0 : std::size_t(count);
  return localNodes.size() == n && globalNodes.size() == n && lsc1.size() == n && lsc2.size() == n;
}

// Writes the node's coordinates into LX, GX and L (the arrays a condition's translator declares)
// for one evaluation, and gives the arrays back their values when it ends: the translator is
// stored with its condition, and the last node an evaluation visited would otherwise make two
// conditions alike in all the user gave differ in their files (and an unchanged open and save
// change the file).
class TNodeVariables {
 public:
  // Looks each array up once, so that setting a node does not search by name. The order LX, GX, L
  // fixes the indices that Set uses. A missing array gets -1 and an empty saved value, which keeps
  // both lists the same length.
  explicit TNodeVariables(TTranslator& t) : fTranslator(t) {
    for (const char* name : {"LX", "GX", "L"}) {
      std::string n = name;
      int num = -1;
      fArrays.push_back(t.ArrayExists(n, num) ? num : -1);
      fSaved.push_back(num >= 0 ? t.Arrays()[std::size_t(num)].A : TArray{});
    }
  }
  // Restores from element 0 because the saved copy is the whole array, whereas Set starts at
  // element 1. Being a destructor, it also runs when an exception leaves the evaluation.
  ~TNodeVariables() {
    for (std::size_t i = 0; i < fArrays.size(); ++i)
      if (fArrays[i] >= 0) fTranslator.SetArrayValues(fArrays[i], 0, fSaved[i]);
  }
  TNodeVariables(const TNodeVariables&) = delete;
  TNodeVariables& operator=(const TNodeVariables&) = delete;

  // Coordinates are written from element 1 on, so formulas count from one: a local node (2, 5, 7)
  // becomes LX[1] = 2, LX[2] = 5, LX[3] = 7. The two surface coordinates go to L[1] and L[2] in
  // the same way.
  void Set(const TVector& local, const TVector& global, TFloat c1, TFloat c2) {
    if (fArrays[0] >= 0) fTranslator.SetArrayValues(fArrays[0], 1, {local[0], local[1], local[2]});
    if (fArrays[1] >= 0) fTranslator.SetArrayValues(fArrays[1], 1, {global[0], global[1], global[2]});
    if (fArrays[2] >= 0) fTranslator.SetArrayValues(fArrays[2], 1, {c1, c2});
  }

 private:
  TTranslator& fTranslator;
  std::vector<int> fArrays;  // LX, GX, L; -1 where the translator lacks one
  std::vector<TArray> fSaved;
};

// Serves scalar and vector formulas alike; the value type follows from the array passed in. The
// result is false only for a numeric fault during evaluation. Missing getters or node arrays that
// disagree give true with no values, because the formula itself is not to blame. Callers therefore
// have to look at the size of the values as well as at the result.
template <class Value, class Formula>
bool EvaluateNodes(Formula& formula, const TTranslator* translator, const TGetVectorArrayMethod& localNodesGetter,
                   const TGetVectorArrayMethod& globalNodesGetter, const TGetArrayMethod& lsc1Getter,
                   const TGetArrayMethod& lsc2Getter, TVectorArray& localNodes, TVectorArray& globalNodes,
                   std::vector<Value>& values) {
  values.clear();
  TArray lsc1, lsc2;
  if (!GatherNodes(translator, localNodesGetter, globalNodesGetter, lsc1Getter, lsc2Getter, localNodes,
                   globalNodes, lsc1, lsc2))
    return true;
  // The node coordinates are the translator's state during evaluation; the translator is private
  // to its condition, so writing to it is not visible elsewhere.
  TTranslator& t = const_cast<TTranslator&>(*translator);
  // Declared before the evaluation so that the saved arrays go back on each way out of this
  // function, including the failing one.
  TNodeVariables vars(t);
  values.resize(localNodes.size());
  std::string fault;
  const bool evaluated = EvaluatesWithoutFault(
      [&] {
        for (std::size_t i = 0; i < localNodes.size(); ++i) {
          vars.Set(localNodes[i], globalNodes[i], lsc1[i], lsc2[i]);
          values[i] = t.CalculateValue(formula);
        }
      },
      fault);
  if (evaluated) return true;
  // Values computed before the failing node are dropped, so a condition does not hold a partly
  // filled array. The fault text goes to the translator, where GetLastError finds it.
  values.clear();
  t.SetLastError(fault);
  return false;
}

}  // namespace

// Runs the evaluation and turns the three kinds of calculation fault into a text. Exceptions of
// other types pass through to the caller, since they do not describe a bad formula.
bool EvaluatesWithoutFault(const std::function<void()>& evaluation, std::string& fault) {
  fault.clear();
  try {
    evaluation();
    return true;
  } catch (const EMathError& e) {
    fault = e.what();
  } catch (const EConvertError& e) {
    fault = e.what();
  } catch (const ERangeError& e) {
    fault = e.what();
  }
  return false;
}

// On failure value keeps what it held before, because the exception comes before the assignment.
// On success error is left as it was, so the result decides whether it may be read.
bool FormulaValueWithoutFault(const TTranslator& translator, const std::string& formula, TFloat& value,
                              std::string& error) {
  std::string fault;
  if (EvaluatesWithoutFault([&] { value = translator.CalculateValue(formula); }, fault)) return true;
  error = "Error in formula \"" + formula + "\"\r" + fault + ".";
  return false;
}

// Passes the node arrays back along with the values, because the callers need the positions to
// place their limits. This and the vector form below expose the file-local template under fixed
// types.
bool EvaluateAtNodes(TFormula& formula, const TTranslator* translator, const TGetVectorArrayMethod& localNodesGetter,
                     const TGetVectorArrayMethod& globalNodesGetter, const TGetArrayMethod& lsc1Getter,
                     const TGetArrayMethod& lsc2Getter, TVectorArray& localNodes, TVectorArray& globalNodes,
                     TArray& values) {
  return EvaluateNodes(formula, translator, localNodesGetter, globalNodesGetter, lsc1Getter, lsc2Getter, localNodes,
                globalNodes, values);
}

bool EvaluateVectorAtNodes(TFormulaVector& formula, const TTranslator* translator,
                           const TGetVectorArrayMethod& localNodesGetter,
                           const TGetVectorArrayMethod& globalNodesGetter, const TGetArrayMethod& lsc1Getter,
                           const TGetArrayMethod& lsc2Getter, TVectorArray& localNodes, TVectorArray& globalNodes,
                           TVectorArray& values) {
  return EvaluateNodes(formula, translator, localNodesGetter, globalNodesGetter, lsc1Getter, lsc2Getter, localNodes,
                globalNodes, values);
}

// ---------------------------------------------------------------------------------------------
// TBaseConditions

TBaseConditions::~TBaseConditions() { delete fTranslator; }

// Stores the style and nothing more; the vector family overrides it to refresh the data that
// depends on the style.
void TBaseConditions::SetPlotStyle(TConditionsPlotStyle value) { fPlotStyle = value; }

// The condition owns its translator, so the old one is freed before a new one takes its place. The
// new one has no variables until ResetVariables runs.
void TBaseConditions::CreateTranslator() {
  FreeTranslator();
  fTranslator = NewObject<TTranslator>();
}

void TBaseConditions::FreeTranslator() {
  delete fTranslator;
  // Cleared so that the destructor or a second call does not delete the same object again. The
  // methods that use the translator test for null.
  fTranslator = nullptr;
}

// Declares the names a formula may use. The sizes of 4 leave room for elements 1 to 3, which
// TNodeVariables fills. Overrides call this one first and then add their own arrays, because
// everything declared earlier is deleted here.
void TBaseConditions::ResetVariables() {
  if (!fTranslator) return;
  fTranslator->DeleteEverything();
  fTranslator->AddVariable("Time", "0");
  fTranslator->AddArray("LX", "4");
  fTranslator->AddArray("GX", "4");
}

// Operations that have no meaning at this level throw. A class that is to be evaluated, drawn or
// fitted must override the ones its callers reach.
void TBaseConditions::CompileFormulas() { throw EAbstractError(); }

// Starts from an empty formula and returns to it when compiling fails, so that the result of an
// earlier text cannot be evaluated under the new one.
void TBaseConditions::CompileWeight() {
  fWeightFormula = TFormula{};
  if (fTranslator && !fTranslator->MakeTheFormula(fWeight, fWeightFormula)) fWeightFormula = TFormula{};
}

void TBaseConditions::CalculateWeights() { throw EAbstractError(); }
void TBaseConditions::CalculateValues() { throw EAbstractError(); }

// Draws the text at the centre of the set. It is also the fallback for drawings that lack
// geometry, so it checks its own getter and the screen.
void TBaseConditions::PlotLabel() {
  if (!CenterGetter || !CurrentScreen) return;
  TVector centre = ZeroVector;
  CenterGetter(centre);
  CurrentScreen->DrawText(centre, GetLabel());
}

void TBaseConditions::PlotGrid() { throw EAbstractError(); }
void TBaseConditions::PlotContour() { throw EAbstractError(); }
void TBaseConditions::PlotVector() { throw EAbstractError(); }
std::string TBaseConditions::GetLabel() { throw EAbstractError(); }

// The fault is cleared first because NoteEvaluation keeps the first one it is given; an old fault
// would hide a new one. The formulas are evaluated as compiled, without compiling them again.
void TBaseConditions::Recalculate() {
  ClearEvaluationFault();
  CalculateWeights();
  CalculateValues();
}

void TBaseConditions::AddLVariable() {
  if (fTranslator) fTranslator->AddVariable("l", "0");
}

// Size 3 leaves elements 1 and 2 for the two surface coordinates of a node.
void TBaseConditions::AddLArray() {
  if (fTranslator) fTranslator->AddArray("L", "3");
}

// The order matters: variables need a translator, and the weight is compiled against the declared
// variables. ResetVariables is virtual, so the arrays a derived class adds are in place before
// that. Overrides call this first and then replace the defaults they differ in.
void TBaseConditions::Create() {
  CreateTranslator();
  ResetVariables();
  fWeight = "1";
  CompileWeight();
  fLineWidth = 1.0f;
  fDecimation = 1;
  fPlotStyle = bcpsNone;
}

void TBaseConditions::Plot() {
  // Every plot draws into the screen being painted; without one there is nothing to draw into.
  if (!CurrentScreen) return;
  switch (fPlotStyle) {
    case bcpsNone: return;
    case bcpsData: PlotLabel(); return;
    case bcpsGrid: PlotGrid(); return;
    case bcpsContour: PlotContour(); return;
    case bcpsVector: PlotVector(); return;
  }
  // Reached by a style value outside the named ones; the label needs the least data.
  PlotLabel();
}

void TBaseConditions::Refresh() { Recalculate(); }

std::string TBaseConditions::Information() { return "Weight = " + fWeight; }

// A value below 1 is ignored and the former one stays.
void TBaseConditions::SetDecimation(int value) {
  if (value >= 1) fDecimation = value;
}

void TBaseConditions::SetWeight(const std::string& value) {
  if (!fTranslator) return;
  std::string description;
  const std::string unit = "1";
  // A faulty weight, or one that fails at a node of the set, falls back to 1.
  fWeight = unit;
  // fWeight already holds 1 at this point, so a trial that fails goes back to 1 and not to the
  // weight set before. An unreadable text is replaced by 1 before the trial begins.
  TakeUnlessFailing(fWeight, fTranslator->FindError(value, description) ? unit : value, [this] {
    CompileWeight();
    CalculateWeights();
  });
}

namespace {

// The translator's description of a formula it cannot read; "" for one it reads.
std::string FormulaReadError(const TBaseConditions& condition, const std::string& formula) {
  std::string description;
  if (!condition.Translator() || !condition.Translator()->FindError(formula, description)) return {};
  // Supplies a general message when the translator reports an error without a description, because
  // an empty text would mean that the formula is readable.
  return description.empty() ? "Error in formula \"" + formula + "\"" : description;
}

}  // namespace

// Tries a formula without taking it and returns the reason it fails, or an empty text. It compiles
// into a local formula and evaluates into local arrays, so the condition's own formula and values
// are not touched. Reading errors are reported first; without a translator or surface getters the
// check ends there.
std::string TBaseConditions::FormulaFault(const std::string& formula, bool atPlotNodes) {
  const std::string unread = FormulaReadError(*this, formula);
  const TSurfaceConditionGetters* s = SurfaceGetters();
  if (!unread.empty() || !fTranslator || !s) return unread;
  TFormula compiled;
  if (!fTranslator->MakeTheFormula(formula, compiled)) return {};
  TConditionNodeSets nodes;
  TArray funcValues, plotValues;
  // The plot nodes are tried only after the function nodes have succeeded, and only on request.
  const bool evaluated =
      EvaluateAtNodes(compiled, fTranslator, LocalFuncNodesGetter, GlobalFuncNodesGetter, s->FuncLSC1Getter,
                      s->FuncLSC2Getter, nodes.FuncLocal, nodes.FuncGlobal, funcValues) &&
      (!atPlotNodes || EvaluateAtNodes(compiled, fTranslator, LocalPlotNodesGetter, GlobalPlotNodesGetter,
                                       s->PlotLSC1Getter, s->PlotLSC2Getter, nodes.PlotLocal, nodes.PlotGlobal,
                                       plotValues));
  if (evaluated) return {};
  // The failed evaluation has just left its message in the translator; an empty message is
  // replaced by a general one.
  const std::string fault = GetLastError();
  return fault.empty() ? "Error in formula \"" + formula + "\"" : fault;
}

// Weights are evaluated at the function nodes alone, so a weight that would fail only at a plot
// node is not refused.
std::string ConditionWeightRefusal(TBaseConditions& condition, const std::string& weight) {
  return condition.FormulaFault(weight, false);
}

// Value formulas are needed for integration and for drawing, so both node sets are tried.
std::string ConditionFormulaRefusal(TBaseConditions& condition, const std::string& formula) {
  return condition.FormulaFault(formula, true);
}

// The system is borrowed: the destructor does not delete it. Values are evaluated again because
// vectors given in local directions are converted through this system.
void TBaseConditions::SetLCS(TBaseSystem* value) {
  fLCS = value;
  ClearEvaluationFault();
  CalculateWeights();
  CalculateValues();
}

// Remembers the text of the first formula that failed since the fault was cleared and hands the
// result through. If the weight fails and then the function fails too, the weight is the one kept.
bool TBaseConditions::NoteEvaluation(bool evaluated, const std::string& formula) {
  if (!evaluated && fEvaluationFault.empty()) fEvaluationFault = formula;
  return evaluated;
}

namespace {

// Treats the two node sets as one unit: if either fails, both value arrays are emptied, so a
// condition cannot be integrated with values it cannot draw. The nodes are returned for the limits
// and projections that follow.
template <class Formula, class Values>
bool EvaluateBoth(TBaseConditions& c, Formula& formula, const TTranslator* translator,
                  const TSurfaceConditionGetters& s, TConditionNodeSets& nodes, Values& funcValues,
                  Values& plotValues) {
  // A formula that fails at a function node has no values at all: the plot nodes are not tried.
  const bool evaluated =
      EvaluateNodes(formula, translator, c.LocalFuncNodesGetter, c.GlobalFuncNodesGetter, s.FuncLSC1Getter,
                    s.FuncLSC2Getter, nodes.FuncLocal, nodes.FuncGlobal, funcValues) &&
      EvaluateNodes(formula, translator, c.LocalPlotNodesGetter, c.GlobalPlotNodesGetter, s.PlotLSC1Getter,
                    s.PlotLSC2Getter, nodes.PlotLocal, nodes.PlotGlobal, plotValues);
  if (!evaluated) {
    funcValues.clear();
    plotValues.clear();
  }
  return evaluated;
}

}  // namespace

// Adds to EvaluateBoth the recording of the failing formula. The text is passed separately because
// the compiled formula is what gets evaluated, while the text is what is reported.
bool TBaseConditions::EvaluateAtNodeSets(TFormula& formula, const std::string& text, const TSurfaceConditionGetters& s,
                                         TConditionNodeSets& nodes, TArray& funcValues, TArray& plotValues) {
  return NoteEvaluation(EvaluateBoth(*this, formula, fTranslator, s, nodes, funcValues, plotValues), text);
}

bool TBaseConditions::EvaluateAtNodeSets(TFormulaVector& formula, const std::string& text,
                                         const TSurfaceConditionGetters& s, TConditionNodeSets& nodes,
                                         TVectorArray& funcValues, TVectorArray& plotValues) {
  return NoteEvaluation(EvaluateBoth(*this, formula, fTranslator, s, nodes, funcValues, plotValues), text);
}

// A reading error has priority. Otherwise the last message of the translator is returned, which is
// where a failed evaluation puts its fault.
std::string ConditionFormulaError(const TBaseConditions& condition, const std::string& formula) {
  const std::string unread = FormulaReadError(condition, formula);
  return unread.empty() ? condition.GetLastError() : unread;
}

std::string TBaseConditions::GetLastError() const { return fTranslator ? fTranslator->LastError() : std::string(); }

bool TBaseConditions::LoadTranslator(TUntypedDataIO& untyped) {
  return TUntypedDataIO::TryWriteObjectByClass(untyped, fTranslator);
}

bool TBaseConditions::ReadTranslator(TUntypedDataIO& untyped) { return ReadOwnedTranslator(untyped, fTranslator); }

// Writes the fields, despite its name, each under a key that ReadByName recognises. The translator
// goes before the weight, and derived classes append their formulas after it, because texts are
// compiled against the translator when they are read back. A false result stops the derived
// writers too.
bool TBaseConditions::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("Name", fName);
  untyped.WriteData(std::string("Translator"));
  if (!LoadTranslator(untyped)) return false;
  untyped.WriteNamedData("PlotStyle", std::int32_t(fPlotStyle));
  untyped.WriteNamedData("LineWidth", fLineWidth);
  untyped.WriteNamedData("Decimation", std::int32_t(fDecimation));
  untyped.WriteNamedData("Weight", fWeight);
  untyped.WriteNamedData("Weights", fWeights);
  return true;
}

// True means that the field was recognised and taken. Overrides ask the inherited reader first and
// try their own names when it returns false, so a key must not be used twice along one inheritance
// chain with different meanings.
bool TBaseConditions::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Name") return untyped.TryReadDataByAttribute(fName);
  if (dataname == "Translator") return ReadTranslator(untyped);
  if (dataname == "PlotStyle") return ReadEnumInt(untyped, fPlotStyle, 5, fReadRefused);
  // Only drawn: whatever number an older release stored opens within the range a geometry object's
  // line width keeps, the repair named.
  if (dataname == "LineWidth")
    return untyped.TryReadDataByAttribute(fLineWidth) &&
           StoredValueInDeclaredRange(untyped, *this, dataname, fName, fLineWidth);
  if (dataname == "Decimation") {
    std::int32_t v = 0;
    if (!untyped.TryReadAnyIntByAttribute(v)) return false;
    fDecimation = v;
    return true;
  }
  if (dataname == "Weight") {
    const bool ok = untyped.TryReadDataByAttribute(fWeight);
    // Compiled whatever the read gave, so that the weight formula never outlives its text.
    CompileWeight();
    return ok;
  }
  if (dataname == "Weights") return untyped.TryReadDataByAttribute(fWeights);
  return false;
}

// Hands each stored name to the virtual ReadByName, so one call fills the whole object. A field
// may be consumed and still be unacceptable; the refusal flag records that and makes the complete
// read fail. It is reset here so that an earlier refusal does not count.
bool TBaseConditions::ReadByNames(TUntypedDataIO& untyped) {
  fReadRefused = false;
  const bool ok = untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this, fName);
  return ok && !fReadRefused;
}

// The least requirement for integrating. Derived classes add the normals, tangents or vector
// integrator their equations use.
bool TBaseConditions::CanIntegrate() { return GlobalFuncNodesGetter && Integrator; }

bool TBaseConditions::ScalarErrors(TPhysicalQuantity, TQuantityCalculator*, TVectorArray&, TVectorArray&,
                                   TVectorArray&, TVectorArray&, TIntMatrix&, TArray&) {
  throw EAbstractError();
}
bool TBaseConditions::VectorErrors(TPhysicalQuantity, TQuantityCalculator*, TVectorArray&, TVectorArray&,
                                   TVectorArray&, TVectorArray&, TIntMatrix&, TVectorArray&) {
  throw EAbstractError();
}
bool TBaseConditions::ScalarFunctionalErrors(TPhysicalQuantity, TQuantityCalculator*, TVectorArray&, TVectorArray&,
                                             TVectorArray&, TVectorArray&, TArray&) {
  throw EAbstractError();
}
bool TBaseConditions::VectorFunctionalErrors(TPhysicalQuantity, TQuantityCalculator*, TVectorArray&, TVectorArray&,
                                             TVectorArray&, TVectorArray&, TVectorArray&) {
  throw EAbstractError();
}

// Compares the number of weights with the number of values to be integrated. Matching weights are
// used as they are; after a failed evaluation or a changed node count they are compiled and
// evaluated again.
void TBaseConditions::EnsureWeights(std::size_t count) {
  if (fWeights.size() == count) return;
  CompileWeight();
  CalculateWeights();
}

void TBaseConditions::CalculateSurfaceWeights(const TSurfaceConditionGetters& s) {
  // Weights are needed at the function nodes only, so the node positions gathered here are
  // discarded and a fault is noted under the weight's text.
  TVectorArray local, global;
  NoteEvaluation(EvaluateAtNodes(fWeightFormula, fTranslator, LocalFuncNodesGetter, GlobalFuncNodesGetter,
                                 s.FuncLSC1Getter, s.FuncLSC2Getter, local, global, fWeights),
                 fWeight);
}

// ---------------------------------------------------------------------------------------------
// TQuantityConditions

void TQuantityConditions::CalculateColors() { throw EAbstractError(); }
TPhysicalQuantity TQuantityConditions::PhysicalQuantity() { throw EAbstractError(); }

// The plot limits are the scale shared by several conditions and are kept apart from fLimits,
// which describes this condition's own values. Colours and arrow lengths are derived from the
// shared ones.
bool TQuantityConditions::SetPlotLimits(TQuantityLimits& theLimits) {
  fPlotLimits = theLimits;
  return true;
}

int TQuantityConditions::LSMatrix(TQuantityCalculator*, TMatrix&, TArray&) { throw EAbstractError(); }
TPhysicalQuantities TQuantityConditions::ErrorQuantities() { throw EAbstractError(); }
TFloat TQuantityConditions::Functional(TQuantityCalculator*) { throw EAbstractError(); }

bool TQuantityConditions::LoadLimits(TUntypedDataIO& untyped) { return TLimitsIO::WriteLimitsByNames(untyped, fLimits); }
bool TQuantityConditions::ReadLimits(TUntypedDataIO& untyped) { return TLimitsIO::ReadLimitsByNames(untyped, fLimits); }

void TQuantityConditions::Create() {
  inherited::Create();
  // Follows the inherited part, and asks the virtual PhysicalQuantity, so the limits carry the
  // quantity of the concrete class.
  ResetLimits();
}

// Zeroing the structure also wipes the quantity in both ends, so it has to be put back each time.
void TQuantityConditions::ResetLimits() {
  fLimits = ZeroLimits;
  fLimits.MinData.Quantity = PhysicalQuantity();
  fLimits.MaxData.Quantity = PhysicalQuantity();
}

std::string TQuantityConditions::Information() {
  return inherited::Information() + "\rLimits : " + QuantityLimitsText(fLimits);
}

// The shared plot limits are not written, whereas the colours made from them are.
bool TQuantityConditions::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  untyped.WriteData(std::string("Limits"));
  if (!LoadLimits(untyped)) return false;
  untyped.WriteNamedData("PlotColors", fPlotColors);
  return true;
}

bool TQuantityConditions::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  if (dataname == "Limits") return ReadLimits(untyped);
  if (dataname == "PlotColors") return untyped.TryReadDataByAttribute(fPlotColors);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TSurfaceQuantityConditions

void TSurfaceQuantityConditions::ResetVariables() {
  // The inherited call deletes all declarations, so the surface array has to be added after it.
  inherited::ResetVariables();
  AddLArray();
}

void TSurfaceQuantityConditions::CalculateWeights() { CalculateSurfaceWeights(Surface); }
void TSurfaceQuantityConditions::PlotGrid() { PlotElements(true); }
void TSurfaceQuantityConditions::PlotContour() { PlotElements(false); }

void TSurfaceQuantityConditions::Recalculate() {
  inherited::Recalculate();
  // Values may have changed, so the colours are dropped here and made again when the next plot
  // finds them empty.
  fPlotColors.clear();
}

void TSurfaceQuantityConditions::Create() {
  inherited::Create();
  // Goes through the virtual setter. In the vector family this already refreshes inverted flags
  // and limits, at a time when no values exist yet, so those steps must cope with empty arrays.
  SetPlotStyle(bcpsGrid);
}

bool TSurfaceQuantityConditions::SetPlotLimits(TQuantityLimits& theLimits) {
  if (!inherited::SetPlotLimits(theLimits)) return false;
  // A new scale changes the colour of a value even when the value stays the same.
  fPlotColors.clear();
  return true;
}

// Draws the surface mesh with one colour per node, as lines or filled. Colours are made on demand;
// if there are still none, as for a condition without values, nothing is drawn.
void TSurfaceQuantityConditions::PlotElements(bool lined) {
  if (!PlotElemsGetter || !GlobalPlotNodesGetter || !Surface.GlobalPlotNormalsGetter) return;
  if (fPlotColors.empty()) CalculateColors();
  if (fPlotColors.empty()) return;
  TIntMatrix elems;
  const int count = PlotElemsGetter(elems);
  TVectorArray nodes, normals;
  GlobalPlotNodesGetter(nodes);
  Surface.GlobalPlotNormalsGetter(normals);
  if (count <= 0 || elems.empty()) return;
  // The first element fixes the node count for the whole batch, since one primitive type is used
  // between Begin and End. Shorter rows are skipped, and of longer ones the first m nodes are
  // drawn.
  const std::size_t m = elems[0].size();
  TGLDevice& gl = GLDevice();
  // The negative offset factor pulls sloping elements towards the viewer, so that they are not
  // lost in a surface drawn at the same depth. Lines get -2 and fills -1, which puts lines in
  // front of fills.
  if (lined) {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    SetBlendedLineWidth(fLineWidth);
    gl.Enable(GL_POLYGON_OFFSET_LINE);
    gl.PolygonOffset(-2.0f, 1.0f);
  } else {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(-1.0f, 1.0f);
  }
  // Colours, normals and nodes are read by node number; a stored mesh whose numbers run past
  // them is corrupt, and its elements are left out rather than read out of bounds.
  const std::size_t limit = std::min({fPlotColors.size(), nodes.size(), normals.size()});
  gl.Begin(GLPrimitiveForNodeCount(int(m)));
  for (const TIntArray& row : elems) {
    if (row.size() < m) continue;
    bool inRange = true;
    // The whole element is checked before its first vertex is sent, because leaving out a single
    // vertex would shift the grouping of all that follow. With 10 colours and 12 nodes the limit
    // is 10, so an element using node 10 is skipped.
    for (std::size_t j = 0; j < m; ++j)
      if (row[j] < 0 || std::size_t(row[j]) >= limit) inRange = false;
    if (!inRange) continue;
    for (std::size_t j = 0; j < m; ++j) {
      const std::size_t k = std::size_t(row[j]);
      SetGLColorAlpha(fPlotColors[k], 1.0f);
      sceneNormal(normals[k]);
      sceneVertex(nodes[k]);
    }
  }
  gl.End();
}

namespace {

// Collects what a drawn error field needs. The outputs are emptied first, so data of an earlier
// call cannot remain, but a missing getter can leave the earlier arrays filled: after false none
// of them should be used.
bool FillPlotGeometry(const TBaseConditions& c, const TSurfaceConditionGetters& s, TVectorArray& nodes,
                      TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2, TIntMatrix& elems) {
  nodes.clear();
  normals.clear();
  tangents1.clear();
  tangents2.clear();
  elems.clear();
  if (!c.GlobalPlotNodesGetter) return false;
  c.GlobalPlotNodesGetter(nodes);
  if (!s.GlobalPlotNormalsGetter) return false;
  s.GlobalPlotNormalsGetter(normals);
  if (!s.GlobalPlotTangents1Getter) return false;
  s.GlobalPlotTangents1Getter(tangents1);
  if (!s.GlobalPlotTangents2Getter) return false;
  s.GlobalPlotTangents2Getter(tangents2);
  if (!c.PlotElemsGetter) return false;
  c.PlotElemsGetter(elems);
  return true;
}

// The counterpart for the function nodes, which have no elements. The same rule applies to the
// arrays after a false result.
bool FillFuncGeometry(const TBaseConditions& c, const TSurfaceConditionGetters& s, TVectorArray& nodes,
                      TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2) {
  nodes.clear();
  normals.clear();
  tangents1.clear();
  tangents2.clear();
  if (!c.GlobalFuncNodesGetter) return false;
  c.GlobalFuncNodesGetter(nodes);
  if (!s.GlobalFuncNormalsGetter) return false;
  s.GlobalFuncNormalsGetter(normals);
  if (!s.GlobalFuncTangents1Getter) return false;
  s.GlobalFuncTangents1Getter(tangents1);
  if (!s.GlobalFuncTangents2Getter) return false;
  s.GlobalFuncTangents2Getter(tangents2);
  return true;
}

}  // namespace

bool TSurfaceQuantityConditions::GetPlotGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                                 TVectorArray& tangents2, TIntMatrix& elems) {
  return FillPlotGeometry(*this, Surface, nodes, normals, tangents1, tangents2, elems);
}

bool TSurfaceQuantityConditions::GetFuncGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                                 TVectorArray& tangents2) {
  return FillFuncGeometry(*this, Surface, nodes, normals, tangents1, tangents2);
}

// ---------------------------------------------------------------------------------------------
// TScalarSurfaceConditions

void TScalarSurfaceConditions::CompileFormulas() {
  // Leaves an empty formula when there is no translator or the text cannot be compiled, in place
  // of the one compiled before.
  fFormula = TFormula{};
  if (fTranslator && !fTranslator->MakeTheFormula(fFunction, fFormula)) fFormula = TFormula{};
}

// Evaluates both node sets and rebuilds the limits. Limits and plot data are reset before the
// evaluation, so a failing formula leaves the condition empty and not with a mixture of old and
// new data.
void TScalarSurfaceConditions::CalculateValues() {
  ResetLimits();
  ClearPlotData();
  TConditionNodeSets nodes;
  if (!EvaluateAtNodeSets(fFormula, fFunction, Surface, nodes, fFuncValues, fGeomValues)) return;
  // Nodes may have been gathered although no values were made, for instance when the arrays
  // disagree in size. They are emptied so that values and positions match in count.
  if (fFuncValues.empty()) nodes.FuncGlobal.clear();
  UpdateQuantityLimits(fFuncValues, nodes.FuncGlobal, fLimits, true);
  if (fGeomValues.empty()) nodes.PlotGlobal.clear();
  // The first update starts the limits from the function nodes and this one widens them with the
  // plot nodes, so the scale covers both.
  UpdateQuantityLimits(fGeomValues, nodes.PlotGlobal, fLimits, false);
}

// Draws the values as arrows along the normals. Colours, vectors and inverted flags are made on
// demand, which also covers a condition just read from a file.
void TScalarSurfaceConditions::PlotVector() {
  if (!GlobalPlotNodesGetter || !Surface.GlobalPlotTangents1Getter || !Surface.GlobalPlotTangents2Getter) return;
  if (fPlotColors.empty()) CalculateColors();
  if (fPlotVectors.empty()) CalculatePlotVectors();
  if (fPlotVectors.empty()) return;
  // The flags are stored separately from the vectors, so their count is compared before the
  // drawing pairs them by node.
  if (fInverted.size() != fGeomValues.size()) CalculateInverted();
  TVectorArray nodes, tangents1;
  GlobalPlotNodesGetter(nodes);
  Surface.GlobalPlotTangents1Getter(tangents1);
  if (nodes.empty()) return;
  PlotVectorField(nodes, fPlotVectors, tangents1, MaxAbs(fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value), 1.0,
                  fPlotColors, fLineWidth, fDecimation, CurrentScreen, fInverted, true, true);
}

std::string TScalarSurfaceConditions::GetLabel() {
  return std::string(PhysicalQuantitySymbols[PhysicalQuantity()]) + "=" + fFunction;
}

std::string TScalarSurfaceConditions::Information() {
  return inherited::Information() + "\r" + PhysicalQuantitySymbols[PhysicalQuantity()] + " = " + fFunction;
}

// Evaluated values and plot data are stored beside the formula, so reading restores them without
// evaluating.
bool TScalarSurfaceConditions::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("Function", fFunction);
  untyped.WriteNamedData("FuncValues", fFuncValues);
  untyped.WriteNamedData("GeomValues", fGeomValues);
  untyped.WriteNamedData("PlotVectors", fPlotVectors);
  untyped.WriteNamedData("Inverted", fInverted);
  return true;
}

bool TScalarSurfaceConditions::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  if (dataname == "Function") {
    const bool ok = untyped.TryReadDataByAttribute(fFunction);
    // Compiled whatever the read gave, so that formula and text agree. The values are left to
    // their own records.
    CompileFormulas();
    return ok;
  }
  if (dataname == "FuncValues") return untyped.TryReadDataByAttribute(fFuncValues);
  if (dataname == "GeomValues") return untyped.TryReadDataByAttribute(fGeomValues);
  if (dataname == "PlotVectors") return untyped.TryReadDataByAttribute(fPlotVectors);
  if (dataname == "Inverted") return untyped.TryReadDataByAttribute(fInverted);
  return false;
}

void TScalarSurfaceConditions::CalculateColors() {
  // The scale comes from the shared plot limits, so equal values get equal colours on all
  // conditions that were given the same limits.
  ValuesToRGBArray(fGeomValues, fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value, fPlotLimits.Delta,
                   ConditionsDefaultColor, TRGBPalett::rpClassic, true, fPlotColors);
}

// A text that cannot be read changes nothing. A readable one is compiled and evaluated on trial,
// and the former formula is kept if it fails at a node.
void TScalarSurfaceConditions::SetScalarFunction(const std::string& value) {
  std::string description;
  if (!fTranslator || fTranslator->FindError(value, description)) return;
  TakeUnlessFailing(fFunction, value, [this] {
    CompileFormulas();
    CalculateValues();
  });
}

int TScalarSurfaceConditions::CalculateInverted() {
  fInverted.resize(fGeomValues.size());
  // The values -2, 0 and 3 give true, false, false: zero counts as pointing along the normal.
  for (std::size_t i = 0; i < fGeomValues.size(); ++i) fInverted[i] = fGeomValues[i] < 0;
  return int(fInverted.size());
}

// The three arrays all derive from the plot-node values, so they are dropped together.
void TScalarSurfaceConditions::ClearPlotData() {
  fPlotColors.clear();
  fPlotVectors.clear();
  fInverted.clear();
}

// Scales each normal by the value at its node, so a negative value gives a vector against the
// normal. If the counts differ the vectors stay empty and PlotVector draws nothing. The flags are
// renewed here to match the vectors.
void TScalarSurfaceConditions::CalculatePlotVectors() {
  if (!Surface.GlobalPlotNormalsGetter) return;
  TVectorArray normals;
  Surface.GlobalPlotNormalsGetter(normals);
  fPlotVectors.clear();
  if (normals.size() == fGeomValues.size()) MultiplyVectorArrayByArray(normals, fGeomValues, fPlotVectors);
  CalculateInverted();
}

// ---------------------------------------------------------------------------------------------
// Least squares of the scalar families

namespace {

// Nodes and normals at the function nodes for the least-squares operations; False when the
// condition cannot integrate, there is no calculator or no node, or (needNormals) the normals do
// not match the nodes.
bool FunctionNodesAndNormals(TBaseConditions& c, const TSurfaceConditionGetters& s, TQuantityCalculator* calculator,
                             bool needNormals, TVectorArray& nodes, TVectorArray& normals) {
  nodes.clear();
  normals.clear();
  if (!calculator || !c.CanIntegrate()) return false;
  const int n = c.GlobalFuncNodesGetter(nodes);
  if (n <= 0 || nodes.size() != std::size_t(n)) return false;
  // The normals are fetched when they are available even if they are not required, because the
  // calculator receives them in either case.
  if (s.GlobalFuncNormalsGetter) s.GlobalFuncNormalsGetter(normals);
  return !needNormals || normals.size() == nodes.size();
}

TFloat SquaredIntegral(const TWeightIntegrateMethod& integrator, const TArray& r, const TArray& weights) {
  TArray squares(r.size());
  for (std::size_t i = 0; i < r.size(); ++i) squares[i] = r[i] * r[i];
  return integrator(squares, weights);
}

// errors[i] = normal[i] * (values[i] - v[i] . normal[i]).
bool NormalDeviation(const TVectorArray& v, const TVectorArray& normals, const TArray& values, TVectorArray& errors) {
  // Measures the difference along the normal and returns it as a vector on that normal. With
  // normal (0, 0, 1), v = (1, 2, 3) and a prescribed 5 the difference is 5 - 3 = 2 and the error
  // (0, 0, 2); the tangential part of v plays no role.
  errors.clear();
  if (v.size() != normals.size() || v.size() != values.size()) return false;
  errors.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const TFloat d = values[i] - ScalarProduct(v[i], normals[i]);
    for (int c = 0; c < 3; ++c) errors[i][c] = normals[i][c] * d;
  }
  return true;
}

}  // namespace

// Fits the basis functions of the condition's own quantity to the prescribed values in the
// weighted least-squares sense. The outputs are cleared at the start and again after a failed
// build, so a result of 0 comes with empty arrays.
int TSimpleScalarSurfaceConditions::LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) {
  LBTM.clear();
  rx.clear();
  TVectorArray nodes, normals;
  if (!FunctionNodesAndNormals(*this, Surface, calculator, true, nodes, normals)) return 0;
  TMatrix F;
  if (!calculator->CalculateScalarFunctions(PhysicalQuantity(), nodes, normals, F)) return 0;
  // Has to come before the system is built, which pairs each value with a weight.
  EnsureWeights(fFuncValues.size());
  if (!BuildLeastSquaresSystem(F, fFuncValues, fWeights, Integrator, LBTM, rx)) {
    LBTM.clear();
    rx.clear();
    return 0;
  }
  return int(LBTM.size());
}

TPhysicalQuantities TSimpleScalarSurfaceConditions::ErrorQuantities() { return {PhysicalQuantity()}; }

// Integrates the weighted square of field minus prescribed value. A perfect fit gives 0, while NaN
// says that no value could be computed, so the two must not be confused.
TFloat TSimpleScalarSurfaceConditions::Functional(TQuantityCalculator* calculator) {
  TVectorArray nodes, normals;
  if (!FunctionNodesAndNormals(*this, Surface, calculator, true, nodes, normals)) return NaN;
  TArray s, r;
  if (!calculator->CalculateScalars(PhysicalQuantity(), nodes, normals, s)) return NaN;
  if (!SubtractArrays(s, fFuncValues, r)) return NaN;
  EnsureWeights(fFuncValues.size());
  return SquaredIntegral(Integrator, r, fWeights);
}

// Works for either node set: the caller passes nodes, normals and the prescribed values that
// belong together. A quantity this condition does not constrain is turned down before anything is
// calculated.
bool TSimpleScalarSurfaceConditions::Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                            const TVectorArray& nodes, const TVectorArray& normals,
                                            const TArray& values, TArray& errors) {
  if (!calculator || !ErrorQuantities().Contains(equantity)) return false;
  TArray s;
  const bool ok = calculator->CalculateScalars(equantity, nodes, normals, s);
  // values - s per node
  if (!ArrayDeviation(s, values, errors, false, false)) errors.clear();
  return ok;
}

bool TSimpleScalarSurfaceConditions::ScalarErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                                  TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                                  TVectorArray& tangents2, TIntMatrix& elems, TArray& errors) {
  errors.clear();
  if (!GetPlotGeometry(nodes, normals, tangents1, tangents2, elems)) return false;
  // Plot nodes are compared with the values at plot nodes; ScalarFunctionalErrors does the same
  // with the function nodes.
  return Errors(equantity, calculator, nodes, normals, fGeomValues, errors);
}

bool TSimpleScalarSurfaceConditions::ScalarFunctionalErrors(TPhysicalQuantity equantity,
                                                            TQuantityCalculator* calculator, TVectorArray& nodes,
                                                            TVectorArray& normals, TVectorArray& tangents1,
                                                            TVectorArray& tangents2, TArray& errors) {
  errors.clear();
  if (!GetFuncGeometry(nodes, normals, tangents1, tangents2)) return false;
  return Errors(equantity, calculator, nodes, normals, fFuncValues, errors);
}

void TProjectiveScalarSurfaceConditions::Create() {
  inherited::Create();
  // Replaces the grid style set by the inherited call: a normal component is shown as arrows along
  // the normals.
  fPlotStyle = bcpsVector;
}

bool TProjectiveScalarSurfaceConditions::CanIntegrate() {
  // The equations use the projection on the normal, so without normals there is nothing to
  // integrate.
  return inherited::CanIntegrate() && bool(Surface.GlobalFuncNormalsGetter);
}

// Prescribes one component of a vector field. The vector basis values are first projected on the
// normals, and from there the system is the same as for a scalar quantity.
int TProjectiveScalarSurfaceConditions::LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) {
  LBTM.clear();
  rx.clear();
  TVectorArray nodes, normals;
  if (!FunctionNodesAndNormals(*this, Surface, calculator, true, nodes, normals)) return 0;
  TVectorMatrix G;
  TMatrix F;
  if (!calculator->CalculateVectorFunctions(PhysicalQuantity(), nodes, normals, G)) return 0;
  if (!ScalarProductMatrix(G, normals, F)) return 0;
  EnsureWeights(fFuncValues.size());
  if (!BuildLeastSquaresSystem(F, fFuncValues, fWeights, Integrator, LBTM, rx)) {
    LBTM.clear();
    rx.clear();
    return 0;
  }
  return int(LBTM.size());
}

TPhysicalQuantities TProjectiveScalarSurfaceConditions::ErrorQuantities() { return {PhysicalQuantity()}; }

// The residual is the prescribed value less v . n, squared and integrated with the weights.
// Tangential parts of the field do not contribute.
TFloat TProjectiveScalarSurfaceConditions::Functional(TQuantityCalculator* calculator) {
  TVectorArray nodes, normals, v;
  if (!FunctionNodesAndNormals(*this, Surface, calculator, true, nodes, normals)) return NaN;
  if (!calculator->CalculateVectors(PhysicalQuantity(), nodes, normals, v)) return NaN;
  TArray p, r;
  if (!ScalarProductArrayOverFirst(v, normals, p)) return NaN;
  if (!SubtractArrays(fFuncValues, p, r)) return NaN;
  EnsureWeights(fFuncValues.size());
  return SquaredIntegral(Integrator, r, fWeights);
}

// Gives a vector error along the normal, through NormalDeviation, although the prescribed value is
// a scalar.
bool TProjectiveScalarSurfaceConditions::Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                                const TVectorArray& nodes, const TVectorArray& normals,
                                                const TArray& values, TVectorArray& errors) {
  if (!calculator || !ErrorQuantities().Contains(equantity)) return false;
  TVectorArray v;
  const bool ok = calculator->CalculateVectors(equantity, nodes, normals, v);
  NormalDeviation(v, normals, values, errors);
  return ok;
}

bool TProjectiveScalarSurfaceConditions::VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                                      TVectorArray& nodes, TVectorArray& normals,
                                                      TVectorArray& tangents1, TVectorArray& tangents2,
                                                      TIntMatrix& elems, TVectorArray& errors) {
  errors.clear();
  if (!GetPlotGeometry(nodes, normals, tangents1, tangents2, elems)) return false;
  // Uses the plot-node values because the geometry above is that of the plot nodes.
  return Errors(equantity, calculator, nodes, normals, fGeomValues, errors);
}

bool TProjectiveScalarSurfaceConditions::VectorFunctionalErrors(TPhysicalQuantity equantity,
                                                                TQuantityCalculator* calculator, TVectorArray& nodes,
                                                                TVectorArray& normals, TVectorArray& tangents1,
                                                                TVectorArray& tangents2, TVectorArray& errors) {
  errors.clear();
  if (!GetFuncGeometry(nodes, normals, tangents1, tangents2)) return false;
  return Errors(equantity, calculator, nodes, normals, fFuncValues, errors);
}

// ---------------------------------------------------------------------------------------------
// TVectorSurfaceConditions

const TVectorArray& TVectorSurfaceConditions::GeomProjections(int k) const { return fGeomProjections[k - 1]; }
// Like the accessor above, it takes k from 1 to 3, the numbering of the stored names, while the
// arrays start at 0. The range is not checked, so callers must keep to it.
const TArray& TVectorSurfaceConditions::GeomProjectionValues(int k) const { return fGeomProjectionValues[k - 1]; }
const TRGBArray& TVectorSurfaceConditions::ProjectionColors(int k) const { return fProjectionColors[k - 1]; }
const TBoolArray& TVectorSurfaceConditions::InvertedComponent(int k) const { return fInvertedK[k - 1]; }

// Finds one range common to all three components: the first component starts the limits and the
// other two widen them.
void TVectorSurfaceConditions::CalculateProjectionLimits() {
  if (!GlobalPlotNodesGetter) return;
  TVectorArray nodes;
  GlobalPlotNodesGetter(nodes);
  for (int k = 0; k < 3; ++k) {
    const TArray& values = fGeomProjectionValues[k];
    // When the counts differ, zero vectors stand in for the positions. The extreme values are
    // still found, but they are then placed at the origin.
    UpdateQuantityLimits(values, values.size() == nodes.size() ? nodes : TVectorArray(values.size(), ZeroVector),
                         fLimits, k == 0);
  }
}

// Ranges over the vector lengths at both node sets. The function nodes start the limits and the
// plot nodes widen them, as in the scalar family.
void TVectorSurfaceConditions::CalculateNormLimits() {
  TVectorArray nodes;
  if (GlobalFuncNodesGetter) {
    GlobalFuncNodesGetter(nodes);
    UpdateQuantityLimits(fFuncNorms, fFuncNorms.size() == nodes.size() ? nodes : TVectorArray(fFuncNorms.size(), ZeroVector),
                         fLimits, true);
  }
  if (GlobalPlotNodesGetter) {
    GlobalPlotNodesGetter(nodes);
    UpdateQuantityLimits(fGeomNorms, fGeomNorms.size() == nodes.size() ? nodes : TVectorArray(fGeomNorms.size(), ZeroVector),
                         fLimits, false);
  }
}

// The three components share one scale, so a colour means the same value whichever component it is
// drawn on.
void TVectorSurfaceConditions::CalculateProjectionColors() {
  for (int k = 0; k < 3; ++k)
    ValuesToRGBArray(fGeomProjectionValues[k], fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value, fPlotLimits.Delta,
                     ConditionsDefaultColor, TRGBPalett::rpClassic, true, fProjectionColors[k]);
}

void TVectorSurfaceConditions::CalculateNormColors() {
  ValuesToRGBArray(fGeomNorms, fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value, fPlotLimits.Delta,
                   ConditionsDefaultColor, TRGBPalett::rpClassic, true, fPlotColors);
}

// Refreshes what depends on the chosen style without evaluating the formula again. The limits come
// from a virtual method, so a class with its own style rules is served as well.
void TVectorSurfaceConditions::StyleChanged() {
  ClearColors();
  CalculateInverted();
  CalculateLimits();
}

// Drops both the total and the component colours, since a style change decides which of them the
// next plot needs.
void TVectorSurfaceConditions::ClearColors() {
  fPlotColors.clear();
  for (TRGBArray& c : fProjectionColors) c.clear();
}

// Components count only when arrows are drawn by component; every other plot style shows lengths.
// CalculateColors follows the same rule, and the two have to stay in step, or values would be
// coloured on a range that is not theirs.
void TVectorSurfaceConditions::CalculateLimits() {
  if (fPlotStyle == bcpsVector) {
    if (fVectorStyle == bcvsComponent)
      CalculateProjectionLimits();
    else if (fVectorStyle == bcvsTotal)
      CalculateNormLimits();
  } else {
    CalculateNormLimits();
  }
}

void TVectorSurfaceConditions::CalculateInverted() {
  // All flags are dropped first, so the early returns below leave empty arrays and not flags of a
  // former style.
  fInverted.clear();
  for (TBoolArray& f : fInvertedK) f.clear();
  TVectorArray normals;
  if (fVectorStyle == bcvsComponent) {
    // In normal directions the first component lies along the normal, so the sign of its value is
    // enough. The other two are tangential and keep empty flags.
    if (fDirection == bvdNormal) {
      const TArray& v = fGeomProjectionValues[0];
      fInvertedK[0].resize(v.size());
      for (std::size_t i = 0; i < v.size(); ++i) fInvertedK[0][i] = v[i] < 0;
      return;
    }
    if (!Surface.GlobalPlotNormalsGetter) return;
    Surface.GlobalPlotNormalsGetter(normals);
    const std::size_t n = fGeomProjections[0].size();
    if (normals.size() != n || fGeomProjections[1].size() != n || fGeomProjections[2].size() != n) return;
    for (int k = 0; k < 3; ++k) {
      fInvertedK[k].resize(n);
      // A vector that points against the normal is inverted: with normal (0, 0, 1) the projection
      // (0, 0, -4) gives -4 and true, while (3, 0, 0) gives 0 and false.
      for (std::size_t i = 0; i < n; ++i) fInvertedK[k][i] = ScalarProduct(fGeomProjections[k][i], normals[i]) < 0;
    }
  } else if (fVectorStyle == bcvsTotal) {
    if (!Surface.GlobalPlotNormalsGetter) return;
    Surface.GlobalPlotNormalsGetter(normals);
    if (normals.size() != fGeomValues.size()) return;
    fInverted.resize(normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) fInverted[i] = ScalarProduct(fGeomValues[i], normals[i]) < 0;
  }
}

// All three components are checked before any is taken, so one unreadable text leaves the whole
// vector as it was.
void TVectorSurfaceConditions::SetVectorFunction(const TStringVector& value) {
  if (!fTranslator) return;
  std::string description;
  for (const std::string& f : value)
    if (fTranslator->FindError(f, description)) return;
  TakeFunction(value);
}

// The common end of both setters: compiles and evaluates the new vector on trial and keeps the
// former one if it fails at a node.
void TVectorSurfaceConditions::TakeFunction(const TStringVector& value) {
  TakeUnlessFailing(fFunction, value, [this] {
    CompileFormulas();
    CalculateValues();
  });
}

void TVectorSurfaceConditions::SetDirection(TBoundaryVectorDirection value) {
  fDirection = value;
  // The formula has to be evaluated again, because ProjectVectors has turned the stored vectors
  // into global ones and the components as given are gone. The compiled formula does not depend on
  // the direction.
  CalculateValues();
}

// Total and component data are both kept after an evaluation, so switching between them needs no
// new values.
void TVectorSurfaceConditions::SetVectorStyle(TConditionsVectorStyle value) {
  fVectorStyle = value;
  StyleChanged();
}

std::string TVectorSurfaceConditions::GetComponentFunction(int index) {
  // The index runs from 1 to 3; any other gives an empty text.
  return index >= 1 && index <= 3 ? fFunction[std::size_t(index - 1)] : std::string();
}

void TVectorSurfaceConditions::SetComponentFunction(int index, const std::string& value) {
  if (index < 1 || index > 3 || !fTranslator) return;
  std::string description;
  if (fTranslator->FindError(value, description)) return;
  // Works on a copy, so the former vector is intact if the trial in TakeFunction fails. All three
  // components are evaluated again, since they are compiled as one formula.
  TStringVector components = fFunction;
  components[std::size_t(index - 1)] = value;
  TakeFunction(components);
}

void TVectorSurfaceConditions::SetPlotStyle(TConditionsPlotStyle value) {
  inherited::SetPlotStyle(value);
  // Runs after the style is stored, because limits and flags are worked out from the new one.
  StyleChanged();
}

void TVectorSurfaceConditions::CompileFormulas() {
  fFormula = TFormulaVector{};
  if (fTranslator && !fTranslator->MakeTheFormula(fFunction, fFormula)) fFormula = TFormulaVector{};
}

// Evaluates, converts to global directions, then derives flags, norms and limits, each step
// relying on the one before. A failed evaluation leaves both value arrays empty, and the later
// steps then run on empty arrays.
void TVectorSurfaceConditions::CalculateValues() {
  ResetLimits();
  ClearColors();
  TVectorArray unusedParts[3];
  TArray unusedValues[3];
  TBasisArray orts;
  TConditionNodeSets nodes;
  EvaluateAtNodeSets(fFormula, StringVectorToStr(fFunction), Surface, nodes, fFuncValues, fGeomValues);
  // Integration needs the global vectors only, so no projections are requested here and the part
  // arrays are placeholders.
  ProjectVectors(fDirection, nodes.FuncLocal, false, fLCS, Surface.GlobalFuncNormalsGetter,
                 Surface.GlobalFuncTangents1Getter, Surface.GlobalFuncTangents2Getter, fFuncValues, unusedParts[0],
                 unusedParts[1], unusedParts[2], unusedValues[0], unusedValues[1], unusedValues[2], orts);
  VectorArrayNorms(fFuncValues, fFuncNorms);
  // The plot nodes also need the separate components, which the component style draws and colours.
  ProjectVectors(fDirection, nodes.PlotLocal, true, fLCS, Surface.GlobalPlotNormalsGetter,
                 Surface.GlobalPlotTangents1Getter, Surface.GlobalPlotTangents2Getter, fGeomValues,
                 fGeomProjections[0], fGeomProjections[1], fGeomProjections[2], fGeomProjectionValues[0],
                 fGeomProjectionValues[1], fGeomProjectionValues[2], orts);
  CalculateInverted();
  VectorArrayNorms(fGeomValues, fGeomNorms);
  // Must come last, as the limits are taken from the projections or the norms.
  CalculateLimits();
}

// Takes vectors whose components refer to the chosen directions and rewrites them in place as
// global vectors. On request it also returns each component as a global vector and as a signed
// value. It must not be applied twice to the same vectors. False means that the directions were
// missing or did not match the vectors in number; the vectors are then left unconverted.
bool TVectorSurfaceConditions::ProjectVectors(TBoundaryVectorDirection direction, const TVectorArray& LocalNodes,
                                              bool getprojections, TBaseSystem* LCS,
                                              const TGetVectorArrayMethod& NormalGetter,
                                              const TGetVectorArrayMethod& Tangent1Getter,
                                              const TGetVectorArrayMethod& Tangent2Getter, TVectorArray& vectors,
                                              TVectorArray& pr1, TVectorArray& pr2, TVectorArray& pr3,
                                              TArray& pvalues1, TArray& pvalues2, TArray& pvalues3,
                                              TBasisArray& orts) {
  TVectorArray* pr[3] = {&pr1, &pr2, &pr3};
  TArray* pv[3] = {&pvalues1, &pvalues2, &pvalues3};
  for (int k = 0; k < 3; ++k) {
    pr[k]->clear();
    pv[k]->clear();
  }
  orts.clear();
  // The signed components have to be copied before the cases below overwrite the vectors.
  if (getprojections)
    for (int k = 0; k < 3; ++k) GetVectorArrayComponent(k + 1, vectors, *pv[k]);
  const std::size_t n = vectors.size();
  switch (direction) {
    case bvdLocal: {
      // The local nodes index the bases; a mismatch would read past them.
      if (!LCS || LocalNodes.size() != n) return false;
      LCS->GlobalBasis(LocalNodes, orts);
      if (getprojections)
        for (int k = 0; k < 3; ++k) {
          pr[k]->resize(n);
          // Basis vector k is scaled by component k: a value of 3 on the basis vector (0, 1, 0)
          // gives the part (0, 3, 0).
          for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) (*pr[k])[i][c] = orts[i][k][c] * vectors[i][k];
        }
      // Comes after the projections, which still need the components as they were given.
      for (std::size_t i = 0; i < n; ++i) vectors[i] = LCS->LocalToGlobalVector(LocalNodes[i], vectors[i]);
      return true;
    }
    case bvdGlobal:
      // The vectors are global already, so they stay as they are and are only split: (1, 2, 3)
      // becomes (1, 0, 0), (0, 2, 0) and (0, 0, 3).
      if (getprojections)
        for (int k = 0; k < 3; ++k) {
          pr[k]->assign(n, ZeroVector);
          for (std::size_t i = 0; i < n; ++i) (*pr[k])[i][k] = vectors[i][k];
        }
      return true;
    case bvdNormal: {
      if (!NormalGetter || !Tangent1Getter || !Tangent2Getter) return false;
      // The frame is normal, first tangent, second tangent, in the order of the formula's
      // components. With normal (0, 0, 1) and tangents (1, 0, 0) and (0, 1, 0), the components (5,
      // 1, 2) become the global vector (1, 2, 5).
      TVectorArray frame[3];
      NormalGetter(frame[0]);
      Tangent1Getter(frame[1]);
      Tangent2Getter(frame[2]);
      if (frame[0].size() != n || frame[1].size() != n || frame[2].size() != n) return false;
      // The parts are built even when no projections were asked for, because the global vector is
      // their sum; they are cleared again at the end in that case.
      for (int k = 0; k < 3; ++k) {
        pr[k]->resize(n);
        for (std::size_t i = 0; i < n; ++i)
          for (int c = 0; c < 3; ++c) (*pr[k])[i][c] = frame[k][i][c] * vectors[i][k];
      }
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) vectors[i][c] = pr1[i][c] + pr2[i][c] + pr3[i][c];
      if (!getprojections)
        for (int k = 0; k < 3; ++k) pr[k]->clear();
      return true;
    }
  }
  return true;
}

// Draws three arrow fields or one, depending on the vector style. All are scaled by the same
// largest magnitude, so the lengths of the components can be compared with each other.
void TVectorSurfaceConditions::PlotVector() {
  if (!GlobalPlotNodesGetter || !Surface.GlobalPlotTangents1Getter || !Surface.GlobalPlotTangents2Getter) return;
  TVectorArray nodes;
  GlobalPlotNodesGetter(nodes);
  if (nodes.empty()) return;
  if (fPlotColors.empty()) CalculateColors();
  const TFloat maximal = MaxAbs(fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value);
  TVectorArray tangents1, tangents2;
  if (fVectorStyle == bcvsComponent) {
    Surface.GlobalPlotTangents2Getter(tangents2);
    Surface.GlobalPlotTangents1Getter(tangents1);
    // In normal directions the second component runs along the first tangent and the third along
    // the second. Each is therefore given the other tangent, one that is not parallel to it.
    for (int k = 0; k < 3; ++k)
      PlotVectorField(nodes, fGeomProjections[k], k < 2 ? tangents2 : tangents1, maximal, 1.0, fProjectionColors[k],
                      fLineWidth, fDecimation, CurrentScreen, fInvertedK[k], true, true);
  } else if (fVectorStyle == bcvsTotal) {
    Surface.GlobalPlotTangents1Getter(tangents1);
    PlotVectorField(nodes, fGeomValues, tangents1, maximal, 1.0, fPlotColors, fLineWidth, fDecimation, CurrentScreen,
                    fInverted, true, true);
  }
}

std::string TVectorSurfaceConditions::GetLabel() {
  return std::string(PhysicalQuantitySymbols[PhysicalQuantity()]) + "=" + StringVectorToStr(fFunction);
}

// The inherited call leaves the grid style, which is replaced here. Both setters refresh flags and
// limits, and the second ends with the component style in force.
void TVectorSurfaceConditions::Create() {
  inherited::Create();
  fDirection = bvdLocal;
  SetPlotStyle(bcpsVector);
  SetVectorStyle(bcvsComponent);
}

std::string TVectorSurfaceConditions::Information() {
  return inherited::Information() + "\r\r" + PhysicalQuantityName(PhysicalQuantity(), true) + " = " +
         StringVectorToStr(fFunction) + "\rDirection = " + BoundaryVectorDirectionNames()[fDirection];
}

// The numbered keys run from 1 to 3 while the arrays start at 0. Each key must also appear in the
// class's record keys.
bool TVectorSurfaceConditions::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("Direction", std::int32_t(fDirection));
  untyped.WriteNamedData("Function", fFunction);
  untyped.WriteNamedData("FuncValues", fFuncValues);
  untyped.WriteNamedData("GeomValues", fGeomValues);
  untyped.WriteNamedData("VectorStyle", std::int32_t(fVectorStyle));
  untyped.WriteNamedData("FuncNorms", fFuncNorms);
  untyped.WriteNamedData("GeomNorms", fGeomNorms);
  for (int k = 0; k < 3; ++k) untyped.WriteNamedData("GeomProjections" + std::to_string(k + 1), fGeomProjections[k]);
  for (int k = 0; k < 3; ++k)
    untyped.WriteNamedData("GeomProjectionValues" + std::to_string(k + 1), fGeomProjectionValues[k]);
  for (int k = 0; k < 3; ++k) untyped.WriteNamedData("ProjectionColors" + std::to_string(k + 1), fProjectionColors[k]);
  untyped.WriteNamedData("Inverted", fInverted);
  for (int k = 0; k < 3; ++k) untyped.WriteNamedData("Inverted" + std::to_string(k + 1), fInvertedK[k]);
  return true;
}

bool TVectorSurfaceConditions::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  // Three directions are known, so 0 to 2 are taken and any other number refuses the read.
  if (dataname == "Direction") return ReadEnumInt(untyped, fDirection, 3, fReadRefused);
  if (dataname == "Function") {
    const bool ok = untyped.TryReadDataByAttribute(fFunction);
    // Keeps the compiled formula in line with the text just read; the stored values are not
    // evaluated anew.
    CompileFormulas();
    return ok;
  }
  if (dataname == "FuncValues") return untyped.TryReadDataByAttribute(fFuncValues);
  if (dataname == "GeomValues") return untyped.TryReadDataByAttribute(fGeomValues);
  if (dataname == "VectorStyle") return ReadEnumInt(untyped, fVectorStyle, 2, fReadRefused);
  if (dataname == "FuncNorms") return untyped.TryReadDataByAttribute(fFuncNorms);
  if (dataname == "GeomNorms") return untyped.TryReadDataByAttribute(fGeomNorms);
  if (dataname == "Inverted") return untyped.TryReadDataByAttribute(fInverted);
  // Compares the whole name with the number attached, so the plain Inverted key of the total
  // vector does not clash with Inverted1 to Inverted3.
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k + 1);
    if (dataname == "GeomProjections" + n) return untyped.TryReadDataByAttribute(fGeomProjections[k]);
    if (dataname == "GeomProjectionValues" + n) return untyped.TryReadDataByAttribute(fGeomProjectionValues[k]);
    if (dataname == "ProjectionColors" + n) return untyped.TryReadDataByAttribute(fProjectionColors[k]);
    if (dataname == "Inverted" + n) return untyped.TryReadDataByAttribute(fInvertedK[k]);
  }
  return false;
}

bool TVectorSurfaceConditions::CanIntegrate() {
  return inherited::CanIntegrate() && VectorIntegrator && Surface.GlobalFuncNormalsGetter;
}

// Colours whatever CalculateLimits ranged over. In component style the result goes to the three
// projection arrays and fPlotColors is not filled.
void TVectorSurfaceConditions::CalculateColors() {
  if (fPlotStyle == bcpsVector) {
    if (fVectorStyle == bcvsComponent)
      CalculateProjectionColors();
    else if (fVectorStyle == bcvsTotal)
      CalculateNormColors();
  } else {
    CalculateNormColors();
  }
}

// ---------------------------------------------------------------------------------------------
// Least squares of the vector family

int TSimpleVectorSurfaceConditions::LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) {
  // Fits all components of the vector basis to the prescribed global vectors. Normals are not
  // required to match the nodes here, since nothing is projected on them; they are passed on to
  // the calculator.
  LBTM.clear();
  rx.clear();
  TVectorArray nodes, normals;
  if (!FunctionNodesAndNormals(*this, Surface, calculator, false, nodes, normals)) return 0;
  TVectorMatrix G;
  if (!calculator->CalculateVectorFunctions(PhysicalQuantity(), nodes, normals, G)) return 0;
  EnsureWeights(fFuncValues.size());
  if (!BuildVectorLeastSquaresSystem(G, fFuncValues, fWeights, Integrator, LBTM, rx)) {
    LBTM.clear();
    rx.clear();
    return 0;
  }
  return int(LBTM.size());
}

TPhysicalQuantities TSimpleVectorSurfaceConditions::ErrorQuantities() { return {PhysicalQuantity()}; }

// Integrates the squared length of the difference, all components counted alike: a difference of
// (1, 2, 2) contributes 9 before weighting.
TFloat TSimpleVectorSurfaceConditions::Functional(TQuantityCalculator* calculator) {
  TVectorArray nodes, normals, v, r;
  if (!FunctionNodesAndNormals(*this, Surface, calculator, false, nodes, normals)) return NaN;
  if (!calculator->CalculateVectors(PhysicalQuantity(), nodes, normals, v)) return NaN;
  if (!SubtractVectorArrays(v, fFuncValues, r)) return NaN;
  TArray squares;
  if (!ScalarProductArray(r, r, squares)) return NaN;
  EnsureWeights(fFuncValues.size());
  return Integrator(squares, fWeights);
}

// The error is a full vector, not a part along the normal as in the projective family. If the
// arrays do not match in size, errors is left empty.
bool TSimpleVectorSurfaceConditions::Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                            const TVectorArray& nodes, const TVectorArray& normals,
                                            const TVectorArray& values, TVectorArray& errors) {
  if (!calculator || !ErrorQuantities().Contains(equantity)) return false;
  TVectorArray v;
  const bool ok = calculator->CalculateVectors(equantity, nodes, normals, v);
  if (!VectorArrayDeviation(v, values, errors, false, false)) errors.clear();
  return ok;
}

bool TSimpleVectorSurfaceConditions::VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                                  TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                                  TVectorArray& tangents2, TIntMatrix& elems, TVectorArray& errors) {
  errors.clear();
  if (!GetPlotGeometry(nodes, normals, tangents1, tangents2, elems)) return false;
  // Pairs the plot geometry with the plot-node vectors, which CalculateValues has already made
  // global; the function nodes are handled the same way below.
  return Errors(equantity, calculator, nodes, normals, fGeomValues, errors);
}

bool TSimpleVectorSurfaceConditions::VectorFunctionalErrors(TPhysicalQuantity equantity,
                                                            TQuantityCalculator* calculator, TVectorArray& nodes,
                                                            TVectorArray& normals, TVectorArray& tangents1,
                                                            TVectorArray& tangents2, TVectorArray& errors) {
  errors.clear();
  if (!GetFuncGeometry(nodes, normals, tangents1, tangents2)) return false;
  return Errors(equantity, calculator, nodes, normals, fFuncValues, errors);
}

// ---------------------------------------------------------------------------------------------
// Special conditions

int TSpecialConditions::LSMatrix(TPhysicalQuantity, TQuantityCalculator*, TMatrix&, TArray&) {
  throw EAbstractError();
}
TPhysicalQuantities TSpecialConditions::ErrorQuantities(TPhysicalQuantity) { throw EAbstractError(); }
TFloat TSpecialConditions::Functional(TPhysicalQuantity, TQuantityCalculator*) { throw EAbstractError(); }

// Special conditions have no value formula, but their weight may use the surface coordinates, so
// the array is declared for them too.
void TSurfaceSpecialConditions::ResetVariables() {
  inherited::ResetVariables();
  AddLArray();
}

void TSurfaceSpecialConditions::CalculateWeights() { CalculateSurfaceWeights(Surface); }

// Picks evenly spaced nodes for labels, about one for each decimation nodes. For 20 nodes and a
// decimation of 8 there is room for 2 labels, the step is 10, and nodes 0 and 10 are chosen.
TIntArray ShortLabelNodes(int count, int decimation) {
  TIntArray nodes;
  if (count <= 0) return nodes;
  int step;
  if (decimation > 0) {
    const int labels = count / decimation;
    // A mesh with fewer nodes than the decimation has room for one label only, at its first node.
    step = labels > 0 ? count / labels : count;
  } else {
    // Without a positive decimation the aim is about eight labels: 40 nodes give a step of 5.
    step = count / 8;
  }
  // Fewer than eight nodes give a step of 0 above; 1 avoids the division by zero below and labels
  // each node.
  if (step <= 0) step = 1;
  // The last index is step * (count / step - 1), which stays below count.
  for (int i = 0; i < count / step; ++i) nodes.push_back(step * i);
  return nodes;
}

// Repeats the short label over the surface. Without geometry, a screen or nodes it hands over to
// PlotLabel, which makes its own checks.
void TSurfaceSpecialConditions::PlotGrid() {
  if (!GlobalPlotNodesGetter || !CurrentScreen) {
    PlotLabel();
    return;
  }
  TVectorArray nodes;
  GlobalPlotNodesGetter(nodes);
  if (nodes.empty()) {
    PlotLabel();
    return;
  }
  const std::string text = GetShortLabel();
  for (int i : ShortLabelNodes(int(nodes.size()), fDecimation)) CurrentScreen->DrawText(nodes[std::size_t(i)], text);
}

void TSurfaceSpecialConditions::Create() {
  inherited::Create();
  fPlotStyle = bcpsGrid;
  // Spaces the labels out; the inherited default of 1 would put one at each node.
  fDecimation = 8;
}

std::string TSurfaceSpecialConditions::GetShortLabel() { throw EAbstractError(); }

bool TSurfaceSpecialConditions::GetPlotGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                                TVectorArray& tangents2, TIntMatrix& elems) {
  return FillPlotGeometry(*this, Surface, nodes, normals, tangents1, tangents2, elems);
}

bool TSurfaceSpecialConditions::GetFuncGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                                TVectorArray& tangents2) {
  return FillFuncGeometry(*this, Surface, nodes, normals, tangents1, tangents2);
}

// ---------------------------------------------------------------------------------------------
// Common colour scales

int CreateQuantitiesLimits(TQuantitiesLimits& limits) {
  // One entry per quantity, at the index of its enumeration value. All start undefined, so a
  // quantity that no condition uses can be told from one whose range is zero.
  limits.assign(PhysicalQuantityCount, UndefinedLimits);
  for (int q = 0; q < PhysicalQuantityCount; ++q) {
    limits[std::size_t(q)].MinData.Quantity = TPhysicalQuantity(q);
    limits[std::size_t(q)].MaxData.Quantity = TPhysicalQuantity(q);
  }
  return PhysicalQuantityCount;
}

// Gives each quantity the range covering all conditions that prescribe it, so they can share one
// colour scale: two forces reaching 3 and 5 both get an upper end of at least 5. Special
// conditions carry no quantity and are passed over.
int MergeConditionsLimits(const TConditionsArray& values, TQuantitiesLimits& limits) {
  CreateQuantitiesLimits(limits);
  std::vector<bool> seen(PhysicalQuantityCount, false);
  for (TBaseConditions* c : values) {
    auto* q = AsClass<TQuantityConditions>(c);
    if (!q) continue;
    const int k = q->PhysicalQuantity();
    // The first condition of a quantity replaces the undefined entry, and later ones widen it;
    // seen tells the two cases apart.
    UniteQuantityLimits(q->Limits(), limits[std::size_t(k)], !seen[std::size_t(k)]);
    seen[std::size_t(k)] = true;
  }
  return PhysicalQuantityCount;
}

// Hands the merged ranges back to the conditions, normally after MergeConditionsLimits, and
// returns how many received one. A quantity beyond the end of limits is skipped, so a shorter
// array is accepted.
int SetConditionsPlotLimits(TQuantitiesLimits& limits, TConditionsArray& values) {
  int count = 0;
  for (TBaseConditions* c : values) {
    auto* q = AsClass<TQuantityConditions>(c);
    if (!q || std::size_t(q->PhysicalQuantity()) >= limits.size()) continue;
    q->SetPlotLimits(limits[std::size_t(q->PhysicalQuantity())]);
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBaseConditions)
    .RecordKeys({"Name", "Translator", "PlotStyle", "LineWidth", "Decimation", "Weight", "Weights"})
    .Property("Name", &TBaseConditions::Name, &TBaseConditions::SetName)
    .Property("PlotStyle", &TBaseConditions::PlotStyle, &TBaseConditions::SetPlotStyle)
    .Property("LineWidth", &TBaseConditions::LineWidth, &TBaseConditions::SetLineWidth)
        .Range(MinGeomLineWidth, MaxGeomLineWidth, TOutOfRangeOnRead::NearestBound)
    .Property("Decimation", &TBaseConditions::Decimation, &TBaseConditions::SetDecimation)
    .Property("Weight", &TBaseConditions::Weight, &TBaseConditions::SetWeight)
    .RefusedUnlessTaken(ConditionFormulaError, ConditionWeightRefusal)
    .Method("LoadByNames", &TBaseConditions::LoadByNames)
    .Method("ReadByNames", &TBaseConditions::ReadByNames)
    .Method("Information", &TBaseConditions::Information)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TQuantityConditions)
    .RecordKeys({"Limits", "PlotColors"})
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSurfaceQuantityConditions)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TScalarSurfaceConditions)
    .RecordKeys({"Function", "FuncValues", "GeomValues", "PlotVectors", "Inverted"})
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TScalarSurfaceConditions1F)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSimpleScalarSurfaceConditions)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TProjectiveScalarSurfaceConditions)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TVectorSurfaceConditions)
    .RecordKeys({"Direction", "Function", "FuncValues", "GeomValues", "VectorStyle", "FuncNorms", "GeomNorms",
                 "GeomProjections1", "GeomProjections2", "GeomProjections3", "GeomProjectionValues1",
                 "GeomProjectionValues2", "GeomProjectionValues3", "ProjectionColors1", "ProjectionColors2",
                 "ProjectionColors3", "Inverted", "Inverted1", "Inverted2", "Inverted3"})
    .Property("Direction", &TVectorSurfaceConditions::Direction, &TVectorSurfaceConditions::SetDirection)
    .Property("VectorStyle", &TVectorSurfaceConditions::VectorStyle, &TVectorSurfaceConditions::SetVectorStyle)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TVectorSurfaceConditions1F)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSimpleVectorSurfaceConditions)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSpecialConditions)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSurfaceSpecialConditions)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TContactConditions)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSurfaceContactConditions)
VELTRA_END_CLASS

}  // namespace veltra
