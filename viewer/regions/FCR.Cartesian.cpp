/*
 * Gives Cartesian regions their empty bases and draws the layer as a closed box. The harmonic
 * methods answer with a last index of -1 and the layer creates function data without entries, so
 * the basis code finds nothing to evaluate. Drawing depends only on the local limits and fills
 * patch elements that must already exist.
 */
#include "FCR.Cartesian.h"

#include <cmath>

#include "CoordinateSystems.h"
#include "Geometry.PlotElements.h"
#include "VectorMath.h"

namespace veltra {

// A count is the last index plus one, so -1 means zero functions, whatever number was requested.
void TCartesianRegion::THarmonicsForCount(int, int& actual) { actual = -1; }
void TCartesianRegion::EHarmonicsForCount(int, int& actual) { actual = -1; }
void TCartesianRegion::UHarmonicsForCount(int, int& actual) { actual = -1; }
void TCartesianRegion::RefitTEHarmonics(TFCRFunctionData&, int& last) { last = -1; }
void TCartesianRegion::RefitUHarmonics(TFCRFunctionData&, int& last) { last = -1; }
TClass TCartesianRegion::SystemClass() const { return TCartesianSystem::StaticClass(); }

VELTRA_BEGIN_CLASS(TCartesianRegion)
VELTRA_END_CLASS

void TLayer::CreateTEFunctionData(TFCRFunctionData*& data) {
  // The pointer is passed by reference: the old data is freed and the caller's own pointer then
  // receives the empty set.
  Free(data);
  data = TFCRFunctionData::New({}, {});
}

void TLayer::CreateUFunctionData() {
  Free(fUFuncData);
  fUFuncData = TFCRFunctionData::New({}, {});
}

void TLayer::GetStateColoring(TBasisSpaceState, TRGB& colourA, TRGB& colourB, TIntSet& setA, TIntSet& setB) {
  colourA = colourB = TRGB{1.0f, 0.4f, 0.4f};
  setA.Clear();
  // Patches 0 to 23 all go into the first set, leaving the second empty.
  setA.Include(0, PlotPatchCount() - 1);
  setB.Clear();
}

void TLayer::BuildPlotPatches() {
  // The margin is 1% of the box diagonal: sides 3, 4 and 12 give 13, hence 0.13. It also gives a
  // flat layer some thickness.
  const TFloat a = 0.01 * VectorNorm(VectorDifference(fLMax, fLMin));
  // The split point: the origin when the box holds it, else just outside the near side; the second
  // rule wins where both apply.
  TVector c{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // Limits 2 to 5 put the split at 2 - a, limits -5 to -2 at -2 + a, and -1 to 3 leave it at 0.
    if (fLMin[i] >= 0) c[i] = fLMin[i] - a;
    if (fLMax[i] <= 0) c[i] = fLMax[i] + a;
  }
  std::size_t patch = 0;
  for (int i = 0; i < 3; ++i) {
    // The other two axes in cyclic order: (y, z), (z, x), (x, y).
    const int j1 = (i + 1) % 3, j2 = (i + 2) % 3;
    for (int side = 0; side < 2; ++side) {
      const TFloat face = side == 0 ? fLMin[i] - a : fLMax[i] + a;
      TVector normal{0, 0, 0};
      normal[i] = side == 0 ? -1 : 1;
      for (int q = 0; q < 4; ++q, ++patch) {
        // The index runs as 8 * i + 4 * side + q; a null element is skipped but still uses up its
        // number.
        if (patch >= fAdvancedPlotElements.size()) return;
        TSurfaceElements* e = fAdvancedPlotElements[patch];
        if (!e) continue;
        const TFloat us = c[j1], vs = c[j2];
        // Quarters 0 to 3 reach towards (+, +), (-, +), (-, -) and (+, -) from the split point.
        const TFloat ue = (q == 0 || q == 3) ? fLMax[j1] + a : fLMin[j1] - a;
        const TFloat ve = (q == 0 || q == 1) ? fLMax[j2] + a : fLMin[j2] - a;
        auto node = [&](TFloat u, TFloat v) {
          TVector p;
          p[i] = face;
          p[j1] = u;
          p[j2] = v;
          return p;
        };
        e->Clear();
        // The node order turns oppositely in neighbouring quarters, so the outward direction is
        // carried by the explicit normals.
        e->AddLocalNodes({node(us, vs), node(ue, vs), node(ue, ve), node(us, ve)}, {{0, 1, 2, 3}});
        e->AddLocalNormals({normal, normal, normal, normal});
      }
    }
  }
}

VELTRA_BEGIN_CLASS(TLayer)
    .Property("XMin", &TLayer::XMin)
    .Property("YMin", &TLayer::YMin)
    .Property("ZMin", &TLayer::ZMin)
    .Property("XMax", &TLayer::XMax)
    .Property("YMax", &TLayer::YMax)
    .Property("ZMax", &TLayer::ZMax)
VELTRA_END_CLASS

}  // namespace veltra
