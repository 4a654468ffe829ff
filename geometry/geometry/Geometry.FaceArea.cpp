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

// The parameter of the face at s of the square the quadrature runs over: 3 s^2 - 2 s^3, whose
// slope vanishes at both sides. A map whose derivatives grow without bound at a side as a square
// root does (a ball written by its height, at its poles) is smooth in s, and its measures converge
// as fast as a smooth map's; the derivatives in s carry the grading's own slope, so that the sums
// are those of the face.
TFloat Graded(TFloat s) { return s * s * (3 - 2 * s); }

struct TMapSums {
  TFloat Area = 0, Volume = 0;
};

// The area and volume share of the face on n x n cells.
TMapSums SumsOnCells(const TBaseSurface& face, int n, const TDifferentiation& d, const TVector& about) {
  const TFloat width = TFloat(1) / n;
  TMapSums total;
  std::array<std::array<TVector, Order>, Order> p{};
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      for (std::size_t i = 0; i < Order; ++i)
        for (std::size_t j = 0; j < Order; ++j)
          p[i][j] = face.PointAt(Graded(width * (a + (1 + Nodes[i]) / 2)), Graded(width * (b + (1 + Nodes[j]) / 2)));
      // Differences from the cell's first point, so that a face far from the origin loses no more
      // to the rounding of its coordinates than the points themselves carry.
      const TVector base = p[0][0], offset = VectorDifference(base, about);
      TMapSums cell;
      for (std::size_t i = 0; i < Order; ++i)
        for (std::size_t j = 0; j < Order; ++j) {
          TVector du = ZeroVector, dv = ZeroVector;
          for (std::size_t m = 0; m < Order; ++m) {
            du = VectorSum(du, ScaledVector(VectorDifference(p[m][j], base), d[i][m]));
            dv = VectorSum(dv, ScaledVector(VectorDifference(p[i][m], base), d[j][m]));
          }
          const TVector normal = VectorProduct(du, dv);
          const TFloat weight = Weights[i] * Weights[j];
          cell.Area += weight * VectorNorm(normal);
          cell.Volume += weight * ScalarProduct(VectorSum(VectorDifference(p[i][j], base), offset), normal) / 3;
        }
      // d/du on a cell of that width is 2 / width times d/dx on [-1, 1], and its quarter of the
      // weights' square [-1, 1]^2 is width^2 / 4 of parameters: the two cancel.
      total.Area += cell.Area;
      total.Volume += cell.Volume;
    }
  return total;
}

// How far the last of three values, each on grids twice as fine as the one before, may be off.
// Steps that shrink by less than a quarter each time are taken as shrinking so, so that a slow
// convergence is never read as a fast one; steps that shrink faster are taken as shrinking to a
// sixteenth, so that a coarse grid's luck does not promise digits no grid showed.
TFloat ConvergedError(TFloat coarse, TFloat middle, TFloat fine) {
  const TFloat before = std::fabs(middle - coarse), last = std::fabs(fine - middle);
  const TFloat ratio = last > 0 ? std::clamp(before / last, TFloat(1.25), TFloat(16)) : 16;
  return last / (ratio - 1);
}

}  // namespace

TFaceArea FaceMapArea(const TBaseSurface& face, int cells, const TVector& about) {
  static const TDifferentiation d = MakeDifferentiation();
  const int fine = std::max(4, cells - cells % 4);
  // Three grids, each with twice the cells a side of the one before: how fast their sums close in
  // tells how far the finest may still be off (a map smooth over the square converges far faster
  // than one whose derivatives grow without bound at a side).
  const TMapSums coarse = SumsOnCells(face, fine / 4, d, about), middle = SumsOnCells(face, fine / 2, d, about);
  const TMapSums last = SumsOnCells(face, fine, d, about);
  TFaceArea result{last.Area, ConvergedError(coarse.Area, middle.Area, last.Area), last.Volume,
                   ConvergedError(coarse.Volume, middle.Volume, last.Volume)};
  if (!std::isfinite(result.Area) || !std::isfinite(result.Error) || !std::isfinite(result.Volume) ||
      !std::isfinite(result.VolumeError))
    result.Area = result.Error = result.Volume = result.VolumeError = std::numeric_limits<TFloat>::quiet_NaN();
  return result;
}

}  // namespace veltra
