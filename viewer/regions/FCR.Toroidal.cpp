#include "FCR.Toroidal.h"

#include <cmath>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FCR.Spherical.h"
#include "Geometry.PlotElements.h"
#include "Mesh.h"

namespace veltra {

namespace {
constexpr TFloat HalfPi = Pi / 2;
}  // namespace

TClass TToroidalRegion::SystemClass() const { return TToroidalSystem::StaticClass(); }

void TToroidalRegion::BuildToroidalPatch(int side, int j, int k, TSurfaceElements* patch) {
  if (!patch) return;
  patch->Clear();
  // The same drawing divisions as the spheres.
  const int d = TSphericalRegion::QualityDivisions(fQuality);
  const TFloat tau = side == 1 ? 1.02 * TauMax() : 0.98 * TauMin();
  // tau = 0 is the z axis (a target that touches it) and an infinite tau the focal ring: no
  // surface lies there, so the side stays empty and is neither drawn nor fitted.
  if (!(tau > 0) || !std::isfinite(tau)) return;
  TArray u, v;
  ParameterGridNodes((k - 1) * HalfPi, k * HalfPi, (j - 3) * HalfPi, (j - 2) * HalfPi, d, d, u, v);
  TIntMatrix elements;
  QuadGridElements(d, d, elements);
  TVectorArray nodes(u.size());
  for (std::size_t i = 0; i < u.size() && i < v.size(); ++i) nodes[i] = {tau, u[i], v[i]};
  patch->AddLocalNodes(nodes, elements);
  patch->AddLocalNormals(TVectorArray(nodes.size(), TVector{side == 1 ? 1.0 : -1.0, 0, 0}));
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
