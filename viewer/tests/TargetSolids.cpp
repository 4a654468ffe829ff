/*
 * Builds an axis-aligned box from six four-cornered patches and joins them into one solid. Point
 * and normal queries both go through LocalGeometryAt, which blends the corners in P. The box
 * constructor fills P, refreshes each face, then passes the faces to the solid; the destructor
 * frees both.
 */
#include "TargetSolids.h"

#include "VectorMath.h"

namespace veltra::test {

TVector TFlatFace::LocalPointAt(TFloat u, TFloat v) const {
  TVector p, t1, t2, n;
  LocalGeometryAt(u, v, p, t1, t2, n, false);
  return p;
}

TVector TFlatFace::LocalNormalAt(TFloat u, TFloat v, bool normalization) const {
  TVector p, t1, t2, n;
  LocalGeometryAt(u, v, p, t1, t2, n, normalization);
  return n;
}

void TFlatFace::LocalGeometryAt(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n,
                                bool normalization) const {
  for (int i = 0; i < 3; ++i) {
    // The weights sum to 1 and pick one corner at each end: u=1, v=0 gives P[1], while u=v=0.5
    // averages all four.
    p[i] = (1 - u) * (1 - v) * P[0][i] + u * (1 - v) * P[1][i] + (1 - u) * v * P[2][i] + u * v * P[3][i];
    t1[i] = (1 - v) * (P[1][i] - P[0][i]) + v * (P[3][i] - P[2][i]);
    t2[i] = (1 - u) * (P[2][i] - P[0][i]) + u * (P[3][i] - P[1][i]);
  }
  n = VectorProduct(t1, t2);
  // Unnormalized, t1 and t2 stay the true u and v derivatives, so a 2 by 3 rectangle gives n
  // length 6.
  if (!normalization) return;
  NormalizeVector(t1);
  NormalizeVector(t2);
  NormalizeVector(n);
}

TBoxSolid::TBoxSolid(const TVector& lo, const TVector& hi) {
  const TFloat x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
  // Corner order makes t1 x t2 point outward when lo < hi: the z0 face has t1 along +y and t2
  // along +x, giving -z.
  const std::array<std::array<TVector, 4>, 6> corners{{
      {{{x0, y0, z0}, {x0, y1, z0}, {x1, y0, z0}, {x1, y1, z0}}},
      {{{x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}}},
      {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z0}, {x0, y1, z1}}},
      {{{x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}}},
      {{{x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}}},
      {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z0}, {x1, y1, z1}}},
  }};
  TSurfaceArray surfaces;
  for (const auto& c : corners) {
    auto* face = NewObject<TFlatFace>();
    face->P = c;
    face->SetQuality(TGraphicsQuality::gqCoarse);
    face->ReFreshGeometry();
    faces.push_back(face);
    surfaces.push_back(face);
  }
  solid = new TSolidBody();
  solid->Create(surfaces);
}

// Faces first: each tells its owner, the solid, that it is gone.
TBoxSolid::~TBoxSolid() {
  for (TFlatFace* f : faces) Free(f);
  Free(solid);
}

VELTRA_BEGIN_CLASS(TFlatFace)
VELTRA_END_CLASS

}  // namespace veltra::test
