#pragma once
// Independent checks of elasticity bases: the code's displacements and strains are turned into
// global Cartesian components, the strain is compared with the symmetric finite-difference gradient
// of the displacement and the stress of the strain must be free of divergence. Differences are of
// fourth order so that the checks can be tight.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "BaseTypes.h"

namespace veltra::test {

using TBasisVectors = std::array<TVector, 3>;
// Local coordinates and the unit vectors of the local components at a Cartesian point.
using TLocalFrame = std::function<void(const TVector& X, TVector& local, TBasisVectors& e)>;

inline void SphericalFrame(const TVector& X, TVector& local, TBasisVectors& e) {
  const TFloat r = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]);
  const TFloat phi = std::atan2(X[1], X[0]), theta = std::atan2(std::hypot(X[0], X[1]), X[2]);
  const TFloat sp = std::sin(phi), cp = std::cos(phi), st = std::sin(theta), ct = std::cos(theta);
  local = {r, phi, theta};
  e = {TVector{st * cp, st * sp, ct}, TVector{-sp, cp, 0}, TVector{ct * cp, ct * sp, -st}};
}

inline void CylindricalFrame(const TVector& X, TVector& local, TBasisVectors& e) {
  const TFloat r = std::hypot(X[0], X[1]), phi = std::atan2(X[1], X[0]);
  local = {r, phi, X[2]};
  e = {TVector{std::cos(phi), std::sin(phi), 0}, TVector{-std::sin(phi), std::cos(phi), 0}, TVector{0, 0, 1}};
}

// Evaluates every function of a basis at a local point.
using TDisplacementsAt = std::function<TVectorArray(const TVector& local)>;
using TStrainsAt = std::function<TTenzorArray(const TVector& local)>;
using TStressOf = std::function<TTenzor(const TTenzor& strain)>;

struct TElasticityErrors {
  std::vector<TFloat> strain;       // relative mismatch of strain and symmetric gradient
  std::vector<TFloat> equilibrium;  // |div sigma| relative to |sigma| / |X|
};

inline TVector ToCartesian(const TVector& v, const TBasisVectors& e) {
  TVector c{0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int a = 0; a < 3; ++a) c[a] += v[i] * e[i][a];
  return c;
}

inline TTenzor ToCartesian(const TTenzor& t, const TBasisVectors& e) {
  TTenzor c{};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[3 * a + b] += e[i][a] * t[3 * i + j] * e[j][b];
  return c;
}

inline TElasticityErrors CheckElasticity(const TVector& X, TFloat h, const TLocalFrame& frame,
                                         const TDisplacementsAt& u, const TStrainsAt& eps, const TStressOf& stress) {
  auto at = [&](const TVector& P, std::vector<TVector>& disp, std::vector<TTenzor>& sig, std::vector<TTenzor>* str) {
    TVector local;
    TBasisVectors e;
    frame(P, local, e);
    const TVectorArray d = u(local);
    const TTenzorArray s = eps(local);
    disp.resize(d.size());
    sig.resize(s.size());
    if (str) str->resize(s.size());
    for (std::size_t k = 0; k < d.size(); ++k) disp[k] = ToCartesian(d[k], e);
    for (std::size_t k = 0; k < s.size(); ++k) {
      const TTenzor c = ToCartesian(s[k], e);
      if (str) (*str)[k] = c;
      sig[k] = stress(c);
    }
  };
  const TFloat radius = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]);
  std::vector<TVector> d0;
  std::vector<TTenzor> s0, e0;
  at(X, d0, s0, &e0);
  const std::size_t n = d0.size();
  // grad[k][a][b] = d u_a / d x_b; div[k][a] = d sigma_ab / d x_b.
  std::vector<std::array<TFloat, 9>> grad(n, std::array<TFloat, 9>{});
  std::vector<TVector> div(n, TVector{0, 0, 0});
  std::vector<TFloat> sigmaMax(n, 0);
  const TFloat weights[4] = {1, -8, 8, -1}, steps[4] = {-2, -1, 1, 2};
  for (int b = 0; b < 3; ++b)
    for (int q = 0; q < 4; ++q) {
      TVector P = X;
      P[b] += steps[q] * h;
      std::vector<TVector> d;
      std::vector<TTenzor> s;
      at(P, d, s, nullptr);
      for (std::size_t k = 0; k < n; ++k) {
        for (int a = 0; a < 3; ++a) {
          grad[k][3 * a + b] += weights[q] * d[k][a] / (12 * h);
          div[k][a] += weights[q] * s[k][3 * a + b] / (12 * h);
        }
        for (TFloat v : s[k]) sigmaMax[k] = std::max(sigmaMax[k], std::abs(v));
      }
    }
  TElasticityErrors out;
  for (std::size_t k = 0; k < n; ++k) {
    // Rigid motions have no gradient to compare with: the displacement over the distance is the
    // scale below which differences are noise.
    TFloat scale = std::sqrt(d0[k][0] * d0[k][0] + d0[k][1] * d0[k][1] + d0[k][2] * d0[k][2]) / radius, err = 0;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        const TFloat sym = 0.5 * (grad[k][3 * a + b] + grad[k][3 * b + a]);
        scale = std::max({scale, std::abs(grad[k][3 * a + b]), std::abs(e0[k][3 * a + b])});
        err = std::max(err, std::abs(sym - e0[k][3 * a + b]));
      }
    out.strain.push_back(scale > 0 ? err / scale : err);
    const TFloat d = std::sqrt(div[k][0] * div[k][0] + div[k][1] * div[k][1] + div[k][2] * div[k][2]);
    out.equilibrium.push_back(sigmaMax[k] > 0 ? d * radius / sigmaMax[k] : d);
  }
  return out;
}

}  // namespace veltra::test
