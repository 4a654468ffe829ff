/*
 * Gives the elastic vector conditions their default drawing style and registers their three
 * formula components as properties. A displacement also routes its limits and colours through one
 * style decision, so that its grid drawing can show either separate components or the total
 * vector. Evaluation, projection and the least-squares work stay in the inherited vector classes.
 */
#include "BoundaryConditions.Elasticity.h"

#include "Graphix.OGL.h"
#include "ScalarMath.h"

namespace veltra {

void TSurfaceDisplacement::Create() {
  inherited::Create();
  SetPlotStyle(bcpsGrid);
}

// Both CalculateLimits and CalculateColors switch on this result, so the colour scale and the
// coloured values come from the same data. Unlike the inherited rule, the grid style follows the
// vector style here as well.
int TSurfaceDisplacement::StyleBranch() const {
  if (fPlotStyle != bcpsGrid && fPlotStyle != bcpsVector) return 2;
  if (fVectorStyle == bcvsComponent) return 0;
  if (fVectorStyle == bcvsTotal) return 1;
  return -1;
}

void TSurfaceDisplacement::CalculateLimits() {
  switch (StyleBranch()) {
    case 0: CalculateProjectionLimits(); break;
    case 1:
    case 2: CalculateNormLimits(); break;
    default: break;
  }
}

void TSurfaceDisplacement::CalculateColors() {
  switch (StyleBranch()) {
    case 0: CalculateProjectionColors(); break;
    case 1:
    case 2: CalculateNormColors(); break;
    default: break;
  }
}

void TSurfaceDisplacement::PlotGrid() {
  if (!GlobalPlotNodesGetter) return;
  TVectorArray nodes;
  GlobalPlotNodesGetter(nodes);
  TFloat m = MaxAbs(fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value);
  // When both limits are zero the largest magnitude is zero too; 1 then keeps the scale handed to
  // the drawing nonzero.
  if (m == 0) m = 1;
  if (fVectorStyle == bcvsComponent) {
    // One missing component is enough to rebuild all three, since they are coloured together.
    if (fProjectionColors[0].empty() || fProjectionColors[1].empty() || fProjectionColors[2].empty())
      CalculateColors();
    for (int k = 0; k < 3; ++k)
      PlotDirectionPins(nodes, fGeomProjections[k], m, 0.3, fProjectionColors[k], fLineWidth, fDecimation,
                        CurrentScreen, true);
  } else if (fVectorStyle == bcvsTotal) {
    if (fPlotColors.empty()) CalculateColors();
    PlotDirectionPins(nodes, fGeomValues, m, 0.3, fPlotColors, fLineWidth, fDecimation, CurrentScreen, true);
  }
}

void TSurfaceRotation::Create() {
  inherited::Create();
  SetPlotStyle(bcpsGrid);
}

void TSurfaceMoment::Create() {
  inherited::Create();
  SetPlotStyle(bcpsGrid);
}

namespace {

// The three indexed formula properties of a vector condition class, named Prefix1 .. Prefix3.
template <class T>
TClassBuilder<T>& ComponentProperties(TClassBuilder<T>& b, const std::string& prefix) {
  // The index is captured by value, so each accessor keeps its own component after the loop ends;
  // the indices start at 1, as GetComponentFunction expects.
  for (int k = 1; k <= 3; ++k)
    b.Property(prefix + std::to_string(k), [k](T& c) { return c.GetComponentFunction(k); },
               [k](T& c, const std::string& v) { c.SetComponentFunction(k, v); })
        .RefusedUnlessTaken(ConditionFormulaError, ConditionFormulaRefusal);
  return b;
}

}  // namespace

TClass TSurfaceDisplacement::StaticClass() {
  // The function-local static builds the description on the first call, and later calls return the
  // same pointer.
  static const TMetaClass* const meta = [] {
    TClassBuilder<TSurfaceDisplacement> b("TSurfaceDisplacement");
    return ComponentProperties(b, "Displacement").Build();
  }();
  return meta;
}

TClass TSurfaceForce::StaticClass() {
  static const TMetaClass* const meta = [] {
    TClassBuilder<TSurfaceForce> b("TSurfaceForce");
    return ComponentProperties(b, "Force").Build();
  }();
  return meta;
}

TClass TSurfaceRotation::StaticClass() {
  static const TMetaClass* const meta = [] {
    TClassBuilder<TSurfaceRotation> b("TSurfaceRotation");
    return ComponentProperties(b, "Rotation").Build();
  }();
  return meta;
}

TClass TSurfaceMoment::StaticClass() {
  static const TMetaClass* const meta = [] {
    TClassBuilder<TSurfaceMoment> b("TSurfaceMoment");
    return ComponentProperties(b, "Moment").Build();
  }();
  return meta;
}

}  // namespace veltra
