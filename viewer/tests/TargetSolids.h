#pragma once
// Target solids for the region tests: flat quadrilateral faces and the solid of the six faces of an
// axis-aligned box.

#include <array>
#include <memory>
#include <vector>

#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"

namespace veltra::test {

// A flat face through four corners (bilinear map; normal t1 x t2).
class TFlatFace : public TBaseSurface {
  VELTRA_CLASS(TFlatFace, TBaseSurface)
  std::array<TVector, 4> P{};  // P00, P10, P01, P11

  void ReFreshOnChange() override { ReFreshGeometry(); }
  TBaseLine* GetLines(int) const override { return nullptr; }
  TVector LocalPointAt(TFloat u, TFloat v) const override;
  TVector LocalNormalAt(TFloat u, TFloat v, bool normalization) const override;
  using TBaseSurface::LocalGeometryAt;
  void LocalGeometryAt(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n,
                       bool normalization) const override;
};

// The six faces of [lo, hi] and the solid on them; the solid does not own the faces.
struct TBoxSolid {
  TBoxSolid(const TVector& lo, const TVector& hi);
  ~TBoxSolid();
  TBoxSolid(const TBoxSolid&) = delete;
  TBoxSolid& operator=(const TBoxSolid&) = delete;
  std::vector<TFlatFace*> faces;
  TSolidBody* solid = nullptr;
};

}  // namespace veltra::test
