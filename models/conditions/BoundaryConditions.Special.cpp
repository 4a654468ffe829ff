/*
 * Turns a symmetry type into equations, error fields and drawings. For temperature or electric
 * potential the work is done on the matching flux; for displacement it is done on displacement and
 * force together. LSMatrix, Functional and Errors apply the same split into normal and tangential
 * parts, and antisymmetry exchanges the parts that must vanish. Geometry comes from the getters in
 * Surface, and weights are brought up to date before each integration.
 */
#include "BoundaryConditions.Special.h"

#include "ArrayUtils.h"
#include "Graphix.OGL.h"
#include "IO.Untyped.h"

namespace veltra {

namespace {

bool IsScalarMain(TPhysicalQuantity q) { return q == pqTemperature || q == pqElectricPotential; }
// Meant for quantities that IsScalarMain accepts: everything other than temperature maps to the
// electric field.
TPhysicalQuantity FluxOf(TPhysicalQuantity main) { return main == pqTemperature ? pqHeatFlow : pqElectricField; }

// The least-squares rows that fit the basis values G projected on the frame vectors to zero.
bool BuildZeroFit(const TVectorMatrix& G, const TVectorArray& frame, const TArray& zero, const TArray& weights,
                  const TWeightIntegrateMethod& integrator, TMatrix& M, TArray& r) {
  TMatrix F;
  if (!ScalarProductMatrix(G, frame, F)) return false;
  return BuildLeastSquaresSystem(F, zero, weights, integrator, M, r);
}

// Builds a separate system for one more direction and adds it to M and r, so that several zero
// conditions share one set of unknowns. BuildZeroFit must have filled M and r first. A failure may
// leave them partly updated, which is why LSMatrix clears both.
bool AddZeroFit(const TVectorMatrix& G, const TVectorArray& frame, const TArray& zero, const TArray& weights,
                const TWeightIntegrateMethod& integrator, TMatrix& M, TArray& r) {
  TMatrix M2;
  TArray r2;
  return BuildZeroFit(G, frame, zero, weights, integrator, M2, r2) && AccumulateMatrix(M2, M) &&
         AccumulateArray(r2, r);
}

// Integrates a . a over the nodes. NaN marks a failed product, and it carries through the sum in
// Functional, so a half-computed result cannot pass for a number.
TFloat SquaredLengthIntegral(const TWeightIntegrateMethod& integrator, const TVectorArray& a, const TArray& weights) {
  TArray squares;
  if (!ScalarProductArray(a, a, squares)) return NaN;
  return integrator(squares, weights);
}

}  // namespace

// Draws the surface normals as arrows of one magnitude. Without the needed getters, a screen or
// nodes it falls back to the label at the centre.
void TSurfaceSymmetry::PlotVector() {
  if (!GlobalPlotNodesGetter || !Surface.GlobalPlotNormalsGetter || !Surface.GlobalPlotTangents1Getter ||
      !CurrentScreen) {
    PlotLabel();
    return;
  }
  TVectorArray nodes, normals, tangents1;
  GlobalPlotNodesGetter(nodes);
  if (nodes.empty()) {
    PlotLabel();
    return;
  }
  Surface.GlobalPlotNormalsGetter(normals);
  Surface.GlobalPlotTangents1Getter(tangents1);
  TBoolArray flags;
  TFloat scale = 0.33;
  if (fSymmetryType == bsAntiSymmetric) {
    // Antisymmetry flags every node as inverted and uses a negative scale; symmetry leaves the
    // flags empty.
    MakeBoolArray(true, int(nodes.size()), flags);
    scale = -0.33;
  }
  PlotVectorField(nodes, normals, tangents1, 1.0, scale, {}, fLineWidth, fDecimation, CurrentScreen, flags, true,
                  true);
}

// The enumeration value is the index into the names, so it has to stay within the range that
// ReadByName enforces.
std::string TSurfaceSymmetry::GetLabel() { return BoundarySymmetryNames()[fSymmetryType]; }
std::string TSurfaceSymmetry::GetShortLabel() { return GetLabel().substr(0, 1); }

std::string TSurfaceSymmetry::Information() {
  return TBaseConditions::Information() + "\rSymmetry Type = " + GetLabel();
}

// Writes the record, despite its name. The inherited fields come first, and nothing is added when
// they fail.
bool TSurfaceSymmetry::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("SymmetryType", std::int32_t(fSymmetryType));
  return true;
}

bool TSurfaceSymmetry::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  if (dataname != "SymmetryType") return false;
  std::int32_t v = 0;
  if (!untyped.TryReadAnyIntByAttribute(v)) return false;
  // An unknown type refuses the whole read. True is still returned because the name was recognised
  // and its value consumed.
  if (v < 0 || v > 1) {
    RefuseRead();
    return true;
  }
  fSymmetryType = TBoundarySymmetry(v);
  return true;
}

// The tangents are required for both symmetry types, because elasticity uses them under either
// one.
bool TSurfaceSymmetry::CanIntegrate() {
  return inherited::CanIntegrate() && VectorIntegrator && Surface.GlobalFuncNormalsGetter &&
         Surface.GlobalFuncTangents1Getter && Surface.GlobalFuncTangents2Getter;
}

TPhysicalQuantities TSurfaceSymmetry::ErrorQuantities(TPhysicalQuantity MainQuantity) {
  switch (MainQuantity) {
    case pqTemperature: return {pqHeatFlow};
    case pqElectricPotential: return {pqElectricField};
    case pqDisplacement: return {pqDisplacement, pqForce};
    default: return {};
  }
}

// Builds the normal equations and returns their row count, or 0 with both outputs empty when
// anything is missing. Each condition is a projection fitted to zero: for a symmetric flux q . n =
// 0, for an antisymmetric one q . t1 = 0 and q . t2 = 0.
int TSurfaceSymmetry::LSMatrix(TPhysicalQuantity MainQuantity, TQuantityCalculator* calculator, TMatrix& LBTM,
                               TArray& rx) {
  LBTM.clear();
  rx.clear();
  if (!IsScalarMain(MainQuantity) && MainQuantity != pqDisplacement) return 0;
  if (!calculator || !CanIntegrate()) return 0;
  TVectorArray nodes, normals, tangents1, tangents2;
  const int n = GlobalFuncNodesGetter(nodes);
  if (n <= 0 || nodes.size() != std::size_t(n)) return 0;
  Surface.GlobalFuncNormalsGetter(normals);
  Surface.GlobalFuncTangents1Getter(tangents1);
  Surface.GlobalFuncTangents2Getter(tangents2);
  // The projections pair basis values and frame vectors node by node, so each array must have one
  // entry per node.
  if (normals.size() != nodes.size() || tangents1.size() != nodes.size() || tangents2.size() != nodes.size()) return 0;
  const TArray zero = ConstantArray(0, n);
  bool ok = false;
  if (IsScalarMain(MainQuantity)) {
    TVectorMatrix G;
    if (!calculator->CalculateVectorFunctions(FluxOf(MainQuantity), nodes, normals, G)) return 0;
    EnsureWeights(nodes.size());
    if (fSymmetryType == bsSymmetric)
      ok = BuildZeroFit(G, normals, zero, fWeights, Integrator, LBTM, rx);
    else if (fSymmetryType == bsAntiSymmetric)
      ok = BuildZeroFit(G, tangents1, zero, fWeights, Integrator, LBTM, rx) &&
           AddZeroFit(G, tangents2, zero, fWeights, Integrator, LBTM, rx);
    else
      return int(LBTM.size());
  } else {
    EnsureWeights(nodes.size());
    TVectorMatrix GU, GF;
    if (!calculator->CalculateVectorFunctions(pqDisplacement, nodes, normals, GU)) return 0;
    if (!calculator->CalculateVectorFunctions(pqForce, nodes, normals, GF)) return 0;
    // Symmetry holds the normal displacement and both tangential forces at zero; antisymmetry
    // holds the normal force and both tangential displacements. Either way three scalar conditions
    // per node are summed into one system.
    if (fSymmetryType == bsSymmetric)
      ok = BuildZeroFit(GU, normals, zero, fWeights, Integrator, LBTM, rx) &&
           AddZeroFit(GF, tangents1, zero, fWeights, Integrator, LBTM, rx) &&
           AddZeroFit(GF, tangents2, zero, fWeights, Integrator, LBTM, rx);
    else if (fSymmetryType == bsAntiSymmetric)
      ok = BuildZeroFit(GF, normals, zero, fWeights, Integrator, LBTM, rx) &&
           AddZeroFit(GU, tangents1, zero, fWeights, Integrator, LBTM, rx) &&
           AddZeroFit(GU, tangents2, zero, fWeights, Integrator, LBTM, rx);
    else
      return int(LBTM.size());
  }
  if (!ok) {
    LBTM.clear();
    rx.clear();
    return 0;
  }
  return int(LBTM.size());
}

// Integrates the squared length of the parts that should vanish. The tangential part is found by
// subtraction and not from the tangents: with v = (1, 2, 3) and normal (0, 0, 1) the normal part
// is (0, 0, 3), the rest is (1, 2, 0), and its squared length is 5. NaN means the value could not
// be computed.
TFloat TSurfaceSymmetry::Functional(TPhysicalQuantity MainQuantity, TQuantityCalculator* calculator) {
  if (!IsScalarMain(MainQuantity) && MainQuantity != pqDisplacement) return NaN;
  if (!calculator || !CanIntegrate()) return NaN;
  TVectorArray nodes, normals;
  const int n = GlobalFuncNodesGetter(nodes);
  if (n <= 0 || nodes.size() != std::size_t(n)) return NaN;
  Surface.GlobalFuncNormalsGetter(normals);
  if (normals.size() != nodes.size()) return NaN;
  EnsureWeights(nodes.size());
  if (IsScalarMain(MainQuantity)) {
    TVectorArray v, vn, r;
    if (!calculator->CalculateVectors(FluxOf(MainQuantity), nodes, normals, v)) return NaN;
    if (!ProjectVectorArray(v, normals, vn)) return NaN;
    if (fSymmetryType == bsSymmetric)
      r = vn;
    else if (!SubtractVectorArrays(v, vn, r))
      return NaN;
    return SquaredLengthIntegral(Integrator, r, fWeights);
  }
  TVectorArray u, f, un, fn, a, b;
  if (!calculator->CalculateVectors(pqDisplacement, nodes, normals, u)) return NaN;
  if (!calculator->CalculateVectors(pqForce, nodes, normals, f)) return NaN;
  if (!ProjectVectorArray(u, normals, un) || !ProjectVectorArray(f, normals, fn)) return NaN;
  if (fSymmetryType == bsSymmetric) {
    a = un;
    if (!SubtractVectorArrays(f, fn, b)) return NaN;
  } else {
    if (!SubtractVectorArrays(u, un, a)) return NaN;
    b = fn;
  }
  // The two integrals are added as they are, so the weights act equally on displacement and force.
  return SquaredLengthIntegral(Integrator, a, fWeights) + SquaredLengthIntegral(Integrator, b, fWeights);
}

bool TSurfaceSymmetry::Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, const TVectorArray& nodes,
                              const TVectorArray& normals, TVectorArray& errors) {
  if (!calculator) return false;
  TVectorArray v, vn;
  const bool ok = calculator->CalculateVectors(equantity, nodes, normals, v);
  if (!ProjectVectorArray(v, normals, vn)) return false;
  // The error is the part that should vanish: the normal part of a flux or displacement under
  // symmetry, the tangential part of a force.
  const bool normalPart = (equantity == pqForce) == (fSymmetryType == bsAntiSymmetric);
  // Two equal answers select the normal part: a flux under symmetry (false, false) or a force
  // under antisymmetry (true, true). The mixed cases select the tangential part.
  if (normalPart)
    errors = vn;
  else
    SubtractVectorArrays(v, vn, errors);
  return ok;
}

bool TSurfaceSymmetry::VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                                    TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                                    TIntMatrix& elems, TVectorArray& errors) {
  errors.clear();
  // Quantities that symmetry says nothing about are turned down before any geometry is fetched,
  // which leaves the caller's node arrays as they were.
  if (equantity != pqHeatFlow && equantity != pqElectricField && equantity != pqDisplacement &&
      equantity != pqForce)
    return false;
  if (!GetPlotGeometry(nodes, normals, tangents1, tangents2, elems)) return false;
  return Errors(equantity, calculator, nodes, normals, errors);
}

// The same error as VectorErrors, taken at the function nodes where the integration happens
// instead of at the plot nodes.
bool TSurfaceSymmetry::VectorFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                              TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                              TVectorArray& tangents2, TVectorArray& errors) {
  errors.clear();
  if (equantity != pqHeatFlow && equantity != pqElectricField && equantity != pqDisplacement &&
      equantity != pqForce)
    return false;
  if (!GetFuncGeometry(nodes, normals, tangents1, tangents2)) return false;
  return Errors(equantity, calculator, nodes, normals, errors);
}

// The record key is the name that LoadByNames writes and ReadByName compares; the three must stay
// the same.
VELTRA_BEGIN_CLASS(TSurfaceSymmetry)
    .RecordKeys({"SymmetryType"})
    .Property("SymmetryType", &TSurfaceSymmetry::SymmetryType, &TSurfaceSymmetry::SetSymmetryType)
VELTRA_END_CLASS

}  // namespace veltra
