#include "Geometry.FaceArea.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "VectorMath.h"

namespace veltra {

namespace {

// The ten-point Gauss-Legendre rule on [-1, 1] (nodes in increasing order): exact for polynomials
// of degree 19, and its nodes never on a side of the cell, where a map's derivatives may grow
// without bound.
constexpr std::size_t Order = 10;
constexpr std::array<TFloat, Order> Nodes = {
    -0.9739065285171717200779640, -0.8650633666889845107320967, -0.6794095682990244062343274,
    -0.4333953941292471907992659, -0.1488743389816312108848260, 0.1488743389816312108848260,
    0.4333953941292471907992659,  0.6794095682990244062343274,  0.8650633666889845107320967,
    0.9739065285171717200779640};
constexpr std::array<TFloat, Order> Weights = {
    0.0666713443086881375935688, 0.1494513491505805931457763, 0.2190863625159820439955349,
    0.2692667193099963550912269, 0.2955242247147528701738930, 0.2955242247147528701738930,
    0.2692667193099963550912269, 0.2190863625159820439955349, 0.1494513491505805931457763,
    0.0666713443086881375935688};

// The derivative at each node of the polynomial through values at the nodes, on [-1, 1]: the
// differentiation matrix of the Lagrange basis in barycentric form.
using TDifferentiation = std::array<std::array<TFloat, Order>, Order>;
TDifferentiation MakeDifferentiation() {
  std::array<TFloat, Order> w{};
  for (std::size_t j = 0; j < Order; ++j) {
    w[j] = 1;
    for (std::size_t m = 0; m < Order; ++m)
      if (m != j) w[j] /= Nodes[j] - Nodes[m];
  }
  TDifferentiation d{};
  for (std::size_t i = 0; i < Order; ++i) {
    TFloat diagonal = 0;
    for (std::size_t j = 0; j < Order; ++j)
      if (j != i) {
        d[i][j] = (w[j] / w[i]) / (Nodes[i] - Nodes[j]);
        diagonal -= d[i][j];
      }
    d[i][i] = diagonal;
  }
  return d;
}

// The area of the face on n x n cells.
TFloat AreaOnCells(const TBaseSurface& face, int n, const TDifferentiation& d) {
  const TFloat width = TFloat(1) / n;
  TFloat total = 0;
  std::array<std::array<TVector, Order>, Order> p{};
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      for (std::size_t i = 0; i < Order; ++i)
        for (std::size_t j = 0; j < Order; ++j)
          p[i][j] = face.PointAt(width * (a + (1 + Nodes[i]) / 2), width * (b + (1 + Nodes[j]) / 2));
      // Differences from the cell's first point, so that a face far from the origin loses no more
      // to the rounding of its coordinates than the points themselves carry.
      const TVector base = p[0][0];
      TFloat cell = 0;
      for (std::size_t i = 0; i < Order; ++i)
        for (std::size_t j = 0; j < Order; ++j) {
          TVector du = ZeroVector, dv = ZeroVector;
          for (std::size_t m = 0; m < Order; ++m) {
            du = VectorSum(du, ScaledVector(VectorDifference(p[m][j], base), d[i][m]));
            dv = VectorSum(dv, ScaledVector(VectorDifference(p[i][m], base), d[j][m]));
          }
          cell += Weights[i] * Weights[j] * VectorNorm(VectorProduct(du, dv));
        }
      // d/du on a cell of that width is 2 / width times d/dx on [-1, 1], and its quarter of the
      // weights' square [-1, 1]^2 is width^2 / 4 of parameters: the two cancel.
      total += cell;
    }
  return total;
}

}  // namespace

TFaceArea FaceMapArea(const TBaseSurface& face, int cells) {
  static const TDifferentiation d = MakeDifferentiation();
  const int fine = std::max(4, cells - cells % 4);
  // Three grids, each with twice the cells a side of the one before: how fast their areas close in
  // tells how far the finest may still be off (a map smooth over the square converges far faster
  // than one whose derivatives grow without bound at a side).
  const TFloat coarse = AreaOnCells(face, fine / 4, d), middle = AreaOnCells(face, fine / 2, d);
  TFaceArea result;
  result.Area = AreaOnCells(face, fine, d);
  const TFloat before = std::fabs(middle - coarse), last = std::fabs(result.Area - middle);
  // Steps that shrink by less than a quarter each time are taken as shrinking so, so that a slow
  // convergence is never read as a fast one; a step a thousand times smaller than the one before is
  // taken as a thousandth, so that a coarse grid's luck does not promise digits no grid showed.
  const TFloat ratio = last > 0 ? std::clamp(before / last, TFloat(1.25), TFloat(1024)) : 1024;
  result.Error = last / (ratio - 1);
  if (!std::isfinite(result.Area) || !std::isfinite(result.Error))
    result.Area = result.Error = std::numeric_limits<TFloat>::quiet_NaN();
  return result;
}

}  // namespace veltra
