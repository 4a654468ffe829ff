#include "FCR.Toroidal.h"

#include <cmath>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FCR.Spherical.h"
#include "Geometry.PlotElements.h"
#include "Geometry.Solids.h"
#include "Mesh.h"
#include "RunTimeErrors.h"

namespace veltra {

namespace {
}  // namespace

TClass TToroidalRegion::SystemClass() const { return TToroidalSystem::StaticClass(); }

void TToroidalRegion::BuildToroidalPatch(int side, int j, int k, TSurfaceElements* patch) {
  if (!patch) return;
  patch->Clear();
  // The same drawing divisions as the spheres.
  const int d = TSphericalRegion::QualityDivisions(fQuality);
  const TFloat tau = SideTau(side);
  // A side without a surface stays empty and is neither drawn nor fitted.
  if (!SideFault(side).empty()) return;
  TArray u, v;
  ParameterGridNodes((k - 1) * HalfPi, k * HalfPi, (j - 3) * HalfPi, (j - 2) * HalfPi, d, d, u, v);
  TIntMatrix elements;
  QuadGridElements(d, d, elements);
  TVectorArray nodes(u.size());
  for (std::size_t i = 0; i < u.size() && i < v.size(); ++i) nodes[i] = {tau, u[i], v[i]};
  patch->AddLocalNodes(nodes, elements);
  patch->AddLocalNormals(TVectorArray(nodes.size(), TVector{side == 1 ? 1.0 : -1.0, 0, 0}));
}

std::string TToroidalRegion::SideFault(int side) const {
  // Tori of tau towards 0 grow without bound and close on the z axis; tori of tau towards infinity
  // shrink onto the focal ring.
  const TFloat tau = SideTau(side);
  if (tau > 0 && std::isfinite(tau)) return {};
  const std::string target = fTarget ? fTarget->Name() : std::string("the target");
  if (tau > 0)
    return target + " reaches the focal ring, where a torus outside it shrinks to the ring";
  return target + " reaches the axis of the torus, where a torus around it would be infinitely wide";
}

void TToroidalRegion::Create(const TVector& aCenter, const TVector& aRotation, TBaseSolid* aTarget) {
  TParametricFCR::Create(aCenter, aRotation, aTarget);
  if (!aTarget) return;
  // A region is made to show where it lies: one that draws nothing would be reported as made
  // while nothing of it can be seen. A side that can be drawn is enough.
  for (const TSurfaceElements* patch : fAdvancedPlotElements)
    if (patch && patch->NodesNumber() > 0) return;
  std::string reasons;
  for (int side = FirstSide(); side <= LastSide(); ++side)
    if (const std::string fault = SideFault(side); !fault.empty()) reasons += (reasons.empty() ? "" : "; ") + fault;
  throw ERangeError(TypeName() + " not created: " + reasons + ".");
}

void TToroidalRegion::BuildSides(int first, int last) {
  FreeAndNil(fPlotElems);
  std::size_t index = 0;
  for (int side = first; side <= last; ++side)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 4; ++k, ++index)
        if (index < fAdvancedPlotElements.size()) BuildToroidalPatch(side, j, k, fAdvancedPlotElements[index]);
}

VELTRA_BEGIN_CLASS(TToroidalRegion)
    .Property("LCSAlpha", [](TToroidalRegion& r) { return r.LCSAlpha(); },
              [](TToroidalRegion& r, TFloat v) { r.SetLCSAlpha(v); })
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TTorus)
    .Property("TauMin", &TTorus::TauMin)
    .Property("TauMax", &TTorus::TauMax)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSolidTorus)
    .Property("TauMin", &TSolidTorus::TauMin)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(THollowTorus)
    .Property("TauMin", &THollowTorus::TauMin)
VELTRA_END_CLASS

}  // namespace veltra
