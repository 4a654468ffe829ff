/*
 * Draws the spheroidal regions as eight patches for each bounding side and registers their
 * published properties. BuildSides walks the requested sides, the two hemispheres and the four
 * quarters of phi, and fills the patches that RebuildPlot has allocated beforehand. Each patch is
 * meshed in local (mu, phi, theta) at constant mu, with the oblate or prolate subclass supplying
 * the pole and equator thetas. The extents must be known first, because they fix the mu of each
 * side.
 */
#include "FCR.Spheroidal.h"

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FCR.Spherical.h"
#include "Geometry.PlotElements.h"
#include "Mesh.h"

namespace veltra {

namespace {
}  // namespace

void TSpheroidalRegion::BuildSpheroidalPatch(int side, int j, int k, TSurfaceElements* patch) {
  if (!patch) return;
  patch->Clear();
  // The same drawing divisions as the spheres.
  const int d = TSphericalRegion::QualityDivisions(fQuality);
  // With MuMin 2 the inner surface lies at 1.98, and with MuMax 3 the outer one at 3.03, so
  // neither coincides with the extreme mu of the target.
  const TFloat mu = side == 1 ? 0.99 * MuMin() : 1.01 * MuMax();
  TFloat pole = 0, equator = 0;
  HemisphereThetas(j, pole, equator);
  TIntMatrix elements;
  TArray u, v;
  TrapezoidMesh(d, 0, (k - 1) * HalfPi, k * HalfPi, equator, pole, elements, u, v);
  TVectorArray nodes(u.size());
  for (std::size_t i = 0; i < u.size() && i < v.size(); ++i) nodes[i] = {mu, u[i], v[i]};
  patch->AddLocalNodes(nodes, elements);
  patch->AddLocalNormals(TVectorArray(nodes.size(), TVector{side == 1 ? -1.0 : 1.0, 0, 0}));
}

// The patch index follows from the loop order: with first = 1, side 2, hemisphere 1, quarter 3
// fills patch 8 + 0 + 2 = 10. ColorPlotElements picks colours by that same index, so reordering
// the loops would move the colours.
void TSpheroidalRegion::BuildSides(int first, int last) {
  FreeAndNil(fPlotElems);
  std::size_t index = 0;
  for (int side = first; side <= last; ++side)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= 4; ++k, ++index)
        if (index < fAdvancedPlotElements.size()) BuildSpheroidalPatch(side, j, k, fAdvancedPlotElements[index]);
}

VELTRA_BEGIN_CLASS(TSpheroidalRegion)
VELTRA_END_CLASS

TClass TOblateSpheroidalRegion::SystemClass() const { return TOblateSpheroidalSystem::StaticClass(); }

void TOblateSpheroidalRegion::HemisphereThetas(int j, TFloat& pole, TFloat& equator) const {
  pole = j == 1 ? HalfPi : -HalfPi;
  equator = 0;
}

VELTRA_BEGIN_CLASS(TOblateSpheroidalRegion)
    .Property("LCSAlpha", [](TOblateSpheroidalRegion& r) { return r.LCSAlpha(); },
              [](TOblateSpheroidalRegion& r, TFloat v) { r.SetLCSAlpha(v); })
VELTRA_END_CLASS

TClass TProlateSpheroidalRegion::SystemClass() const { return TProlateSpheroidalSystem::StaticClass(); }

void TProlateSpheroidalRegion::HemisphereThetas(int j, TFloat& pole, TFloat& equator) const {
  pole = j == 1 ? 0 : Pi;
  equator = HalfPi;
}

VELTRA_BEGIN_CLASS(TProlateSpheroidalRegion)
    .Property("LCSAlpha", [](TProlateSpheroidalRegion& r) { return r.LCSAlpha(); },
              [](TProlateSpheroidalRegion& r, TFloat v) { r.SetLCSAlpha(v); })
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TOblateSpheroid)
    .Property("MuMin", &TOblateSpheroid::MuMin)
    .Property("MuMax", &TOblateSpheroid::MuMax)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSolidOblateSpheroid)
    .Property("MuMax", &TSolidOblateSpheroid::MuMax)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(THollowOblateSpheroid)
    .Property("MuMin", &THollowOblateSpheroid::MuMin)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TProlateSpheroid)
    .Property("MuMin", &TProlateSpheroid::MuMin)
    .Property("MuMax", &TProlateSpheroid::MuMax)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSolidProlateSpheroid)
    .Property("MuMax", &TSolidProlateSpheroid::MuMax)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(THollowProlateSpheroid)
    .Property("MuMin", &THollowProlateSpheroid::MuMin)
VELTRA_END_CLASS

}  // namespace veltra
