/*
 * Implements heat transfer, a condition with two formulas: the temperature of the surroundings,
 * kept by the base class, and a coefficient kept here. Both are evaluated at the function nodes
 * for integration and at the plot nodes for display. The least-squares system, the functional and
 * the error fields all measure the residual (T - T_ht) C - q . n. The prescribed temperature and
 * heat flow conditions need only their registration, found at the end.
 */
#include "BoundaryConditions.Thermodynamics.h"

#include "IO.Untyped.h"

namespace veltra {

void TSurfaceTemperatureIII::Create() {
  inherited::Create();
  static const std::string unitCoefficient = "1";
  fHeatTransferCoefficient = unitCoefficient;
}

std::string TSurfaceTemperatureIII::GetLabel() { return "(HT) T=" + fFunction + " C=" + fHeatTransferCoefficient; }

// The inherited step clears the recorded fault and evaluates weight and temperature first. The
// coefficient has to follow it, or a fault of its own would be wiped out.
void TSurfaceTemperatureIII::Recalculate() {
  inherited::Recalculate();
  CalculateHeatTransferCoefficient();
}

std::string TSurfaceTemperatureIII::Information() { return inherited::Information() + "\rC=" + fHeatTransferCoefficient; }

// A formula that cannot be read is dropped at once. A readable one is compiled and evaluated on
// trial, and the former text stays when that evaluation fails at a node.
void TSurfaceTemperatureIII::SetHeatTransferCoefficient(const std::string& value) {
  std::string description;
  if (!fTranslator || fTranslator->FindError(value, description)) return;
  TakeUnlessFailing(fHeatTransferCoefficient, value, [this] {
    CompileHeatTransferCoefficient();
    CalculateHeatTransferCoefficient();
  });
}

void TSurfaceTemperatureIII::CompileHeatTransferCoefficient() {
  // The formula is emptied both before compiling and after a failed attempt, so no formula of an
  // earlier text remains.
  fHTCFormula = TFormula{};
  if (fTranslator && !fTranslator->MakeTheFormula(fHeatTransferCoefficient, fHTCFormula)) fHTCFormula = TFormula{};
}

void TSurfaceTemperatureIII::CalculateHeatTransferCoefficient() {
  TConditionNodeSets nodes;
  EvaluateAtNodeSets(fHTCFormula, fHeatTransferCoefficient, Surface, nodes, fHTCFuncValues, fHTCGeomValues);
}

void TSurfaceTemperatureIII::EnsureCoefficient() {
  // Compares counts, not texts. It catches coefficients that were not evaluated or belong to
  // another node set; a new text is evaluated by the setter itself.
  if (fHTCFuncValues.size() == fFuncValues.size()) return;
  CompileHeatTransferCoefficient();
  CalculateHeatTransferCoefficient();
}

bool TSurfaceTemperatureIII::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("HTCoefficient", fHeatTransferCoefficient);
  untyped.WriteNamedData("HTCFuncValues", fHTCFuncValues);
  untyped.WriteNamedData("HTCGeomValues", fHTCGeomValues);
  return true;
}

bool TSurfaceTemperatureIII::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  if (dataname == "HTCoefficient") {
    const bool ok = untyped.TryReadDataByAttribute(fHeatTransferCoefficient);
    // Compiled even after a failed read, so that the formula matches whatever text is now held.
    // The values are not evaluated here, since they have records of their own.
    CompileHeatTransferCoefficient();
    return ok;
  }
  if (dataname == "HTCFuncValues") return untyped.TryReadDataByAttribute(fHTCFuncValues);
  if (dataname == "HTCGeomValues") return untyped.TryReadDataByAttribute(fHTCGeomValues);
  return false;
}

namespace {

// Fetches the function nodes with one normal each. False covers a missing calculator or getter, an
// empty set and counts that disagree.
bool NodesAndNormals(TBaseConditions& c, const TSurfaceConditionGetters& s, TQuantityCalculator* calculator,
                     TVectorArray& nodes, TVectorArray& normals) {
  if (!calculator || !c.CanIntegrate()) return false;
  const int n = c.GlobalFuncNodesGetter(nodes);
  if (n <= 0 || nodes.size() != std::size_t(n) || !s.GlobalFuncNormalsGetter) return false;
  s.GlobalFuncNormalsGetter(normals);
  return normals.size() == nodes.size();
}

}  // namespace

// Each row combines the normal heat flow and the temperature of the basis functions. With C = 2
// and T_ht = 300 the fit is q . n - 2 T = -600, which T = 310 and q . n = 20 satisfy: 20 - 620 =
// -600.
int TSurfaceTemperatureIII::LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) {
  LBTM.clear();
  rx.clear();
  TVectorArray nodes, normals;
  if (!NodesAndNormals(*this, Surface, calculator, nodes, normals)) return 0;
  TMatrix FT, F;
  TVectorMatrix G;
  if (!calculator->CalculateScalarFunctions(pqTemperature, nodes, normals, FT)) return 0;
  if (!calculator->CalculateVectorFunctions(pqHeatFlow, nodes, normals, G)) return 0;
  if (!ScalarProductMatrix(G, normals, F)) return 0;
  EnsureCoefficient();
  TArray c, b;
  // Fits q.n - C T = -C T_ht.
  if (!MultiplyArrayByScalar(fHTCFuncValues, -1, c)) return 0;
  // AccumulateScaledMatrix adds the temperature rows, scaled by -C, onto the flux rows already in
  // F; the sizes are checked first because rows and coefficients are paired by index.
  if (c.size() < FT.size() || FT.size() != F.size() || !AccumulateScaledMatrix(FT, c, F)) return 0;
  if (!MultiplyArrays(fFuncValues, c, b)) return 0;
  EnsureWeights(fFuncValues.size());
  if (!BuildLeastSquaresSystem(F, b, fWeights, Integrator, LBTM, rx)) {
    LBTM.clear();
    rx.clear();
    return 0;
  }
  return int(LBTM.size());
}

TPhysicalQuantities TSurfaceTemperatureIII::ErrorQuantities() { return {pqHeatFlow}; }

TFloat TSurfaceTemperatureIII::Functional(TQuantityCalculator* calculator) {
  TVectorArray nodes, normals, q;
  if (!NodesAndNormals(*this, Surface, calculator, nodes, normals)) return NaN;
  TArray T, qn;
  if (!calculator->CalculateScalars(pqTemperature, nodes, normals, T)) return NaN;
  if (!calculator->CalculateVectors(pqHeatFlow, nodes, normals, q)) return NaN;
  if (!ScalarProductArrayOverFirst(q, normals, qn)) return NaN;
  EnsureCoefficient();
  const std::size_t n = qn.size();
  if (T.size() != n || fFuncValues.size() != n || fHTCFuncValues.size() != n) return NaN;
  TArray r(n);
  // The residual in the condition's own terms: T = 310, T_ht = 300, C = 2 and a normal flow of 15
  // give 20 - 15 = 5, which enters the integral as 25.
  for (std::size_t i = 0; i < n; ++i) r[i] = (T[i] - fFuncValues[i]) * fHTCFuncValues[i] - qn[i];
  EnsureWeights(fFuncValues.size());
  for (TFloat& x : r) x *= x;
  return Integrator(r, fWeights);
}

// Returns the residual as a vector along the normal, so it can be drawn like a flux: a residual of
// 5 on normal (0, 0, 1) gives (0, 0, 5). The values and coefficients passed in must belong to the
// same nodes as the geometry.
bool TSurfaceTemperatureIII::Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                    const TVectorArray& nodes, const TVectorArray& normals, const TArray& tht,
                                    const TArray& coefficient, TVectorArray& errors) {
  if (!calculator || equantity != pqHeatFlow) return false;
  TVectorArray q;
  TArray T;
  if (!calculator->CalculateVectors(pqHeatFlow, nodes, normals, q)) return false;
  if (!calculator->CalculateScalars(pqTemperature, nodes, normals, T)) return false;
  const std::size_t n = nodes.size();
  if (q.size() != n || T.size() != n || normals.size() != n || tht.size() != n || coefficient.size() != n)
    return false;
  errors.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TFloat r = (T[i] - tht[i]) * coefficient[i] - ScalarProduct(q[i], normals[i]);
    for (int c = 0; c < 3; ++c) errors[i][c] = normals[i][c] * r;
  }
  return true;
}

bool TSurfaceTemperatureIII::VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                          TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                          TVectorArray& tangents2, TIntMatrix& elems, TVectorArray& errors) {
  errors.clear();
  if (!GetPlotGeometry(nodes, normals, tangents1, tangents2, elems)) return false;
  // Plot geometry goes with the plot-node values; VectorFunctionalErrors pairs the function nodes
  // with theirs.
  return Errors(equantity, calculator, nodes, normals, fGeomValues, fHTCGeomValues, errors);
}

bool TSurfaceTemperatureIII::VectorFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                                    TVectorArray& nodes, TVectorArray& normals,
                                                    TVectorArray& tangents1, TVectorArray& tangents2,
                                                    TVectorArray& errors) {
  errors.clear();
  if (!GetFuncGeometry(nodes, normals, tangents1, tangents2)) return false;
  return Errors(equantity, calculator, nodes, normals, fFuncValues, fHTCFuncValues, errors);
}

// The record keys of the heat transfer class repeat the names used by its LoadByNames and
// ReadByName. Each formula property is registered with the shared error and refusal functions,
// because the setters return without a message.
VELTRA_BEGIN_CLASS(TSurfaceTemperatureI)
    .Property("Temperature", &TSurfaceTemperatureI::ScalarFunction, &TSurfaceTemperatureI::SetScalarFunction)
    .RefusedUnlessTaken(ConditionFormulaError, ConditionFormulaRefusal)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSurfaceTemperatureII)
    .Property("NormalHeatFlow", &TSurfaceTemperatureII::ScalarFunction, &TSurfaceTemperatureII::SetScalarFunction)
    .RefusedUnlessTaken(ConditionFormulaError, ConditionFormulaRefusal)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSurfaceTemperatureIII)
    .RecordKeys({"HTCoefficient", "HTCFuncValues", "HTCGeomValues"})
    .Property("HeatTransferTemperature", &TSurfaceTemperatureIII::ScalarFunction,
              &TSurfaceTemperatureIII::SetScalarFunction)
    .RefusedUnlessTaken(ConditionFormulaError, ConditionFormulaRefusal)
    .Property("HeatTransferCoefficient", &TSurfaceTemperatureIII::HeatTransferCoefficient,
              &TSurfaceTemperatureIII::SetHeatTransferCoefficient)
    .RefusedUnlessTaken(ConditionFormulaError, ConditionFormulaRefusal)
VELTRA_END_CLASS

}  // namespace veltra
