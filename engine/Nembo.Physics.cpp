/*
 * Supplies the cross sections of a photon in a material, picks an interaction from them and
 * carries out Compton scattering. CrossSections reads the two shared tables, so BuildTables has to
 * run first; its result goes to ChooseInteraction with one uniform number. ComptonScatter takes
 * energy loss and angle from the same SampleKahn sample, then turns the direction with
 * RotateDirection.
 */
#include "Nembo.Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Nembo.Random.h"

namespace veltra::Nembo {

bool ValidMaterialConstants(double Z, double density, double ZA) {
  // Written so that a NaN fails every comparison and is refused.
  return Z > 0 && Z <= MaxZ && density >= 0 && density <= std::numeric_limits<double>::max() &&
         ZA > 0 && ZA <= 1;
}

MaterialRecord MakeMaterialRecord(std::int32_t index, double Z, double density, double ZA) {
  MaterialRecord m;
  m.Index = index;
  m.Z = Z;
  m.ZA = ZA;
  m.Density = density;
  // Only the energy dependence is left out here; CrossSections divides the chosen factor by E
  // cubed.
  m.PhotoAboveK = PhotoFactorAboveK * std::pow(Z, PhotoExponentAboveK);
  m.PhotoBelowK = PhotoFactorBelowK * std::pow(Z, PhotoExponentBelowK);
  m.ElectronDensity = density * Avogadro * ZA;
  // Truncated to whole eV: Z = 82 gives 82 * 11.4 * 82 = 76653.6, kept as 76653.
  m.KEdge = static_cast<std::int32_t>(Z * KEdgeFactor * Z);
  return m;
}

double KleinNishina(double E) {
  const double k = E / ElectronRestEnergy;
  const double k2 = k * k, k3 = k2 * k;
  const double p = 1.0 + 2.0 * k;
  return 2.0 * std::numbers::pi * ElectronRadiusSquared *
         (std::log(p) * (k2 - 2.0 * k - 2.0) / (2.0 * k3) +
          (k3 + 9.0 * k2 + 8.0 * k + 2.0) / (k2 * p * p));
}

double PairFit(double E) {
  // At 1 MeV the terms nearly cancel (about 0.926 + 0.589 - 1.514), and the absolute value keeps a
  // small remainder from becoming a negative cross section.
  const double x = E / 1000000.0;
  return std::fabs(1.5385889 * std::pow(std::log(1.0 + x), 1.3866199) +
                   3.2370618 * std::pow(x, 1.8127559) * std::exp(1.5673997 - 3.2721224 * x) -
                   1.5142224) *
         5.78e-28;
}

void BuildTables() {
  ComptonTable.assign(ComptonTableSize, 0.0);
  PairTable.assign(PairTableSize, 0.0);
  for (int i = 1; i <= 99; ++i) ComptonTable[i] = KleinNishina(10000.0 * i);
  // The formula divides by the energy and has no value at 0, so the cross section stays flat below
  // 10 keV.
  ComptonTable[0] = ComptonTable[1];
  for (int j = 0; j < PairTableSize; ++j) {
    const double E = 1000000.0 + 50000.0 * j;
    ComptonTable[100 + j] = KleinNishina(E);
    PairTable[j] = PairFit(E);
  }
}

void ReleaseTables() {
  std::vector<double>().swap(ComptonTable);
  std::vector<double>().swap(PairTable);
}

TCrossSections CrossSections(std::int32_t E, const MaterialRecord& material, int mode) {
  TCrossSections xs;
  const double* C = ComptonTable.data();
  const double* P = PairTable.data();

  if (mode == 1 && E >= PairThreshold) {
    // At 1070000 eV idx is 1 and f is 21.4 - 1 - 20 = 0.4, four tenths of the way from the 1.05
    // MeV entry to the next.
    int idx = (E - 1000000) / 50000;
    double f = E / 50000.0 - idx - 20.0;
    if (idx > PairTableSize - 2) {  // 10 MeV and above: hold the last entry
      idx = PairTableSize - 2;
      f = 1.0;
    }
    xs.Pair = (P[idx] + (P[idx + 1] - P[idx]) * f) * material.Z;
  } else {
    xs.Pair = 0.0;
  }

  const double E3 = static_cast<double>(E) * E * E;
  xs.Photo = (E > material.KEdge ? material.PhotoAboveK : material.PhotoBelowK) / E3;

  int i;
  double f;
  if (E < 0) {  // no such photon comes from a sane source line; stay inside the table
    i = 0;
    f = 0.0;
  } else if (E < 1000000) {
    i = E / 10000;
    f = E / 10000.0 - i;
  } else {
    i = (E - 1000000) / 50000 + 100;
    f = E / 50000.0 - (i - 80);
    if (i > ComptonTableSize - 2) {
      i = ComptonTableSize - 2;
      f = 1.0;
    }
  }
  xs.Compton = C[i] + (C[i + 1] - C[i]) * f;
  return xs;
}

// With shares 0.2, 0.7 and 0.1, u = 0.1 gives photo, 0.5 Compton and 0.95 pair. When Pair is 0 the
// second quotient is exactly 1, so even u = 1 cannot select a pair.
TInteraction ChooseInteraction(const TCrossSections& xs, double u) {
  const double total = xs.Total();
  const double photo = xs.Photo / total;
  // A photon without energy (infinite photo cross section) can only be absorbed.
  if (photo >= u || std::isnan(photo)) return inPhoto;
  if ((xs.Photo + xs.Compton) / total >= u) return inCompton;
  return inPair;
}

// Rejection sampling: eta runs from 1 (forward, cosine 1) to 1 + k2 (backward, cosine -1). E must
// be positive, since at 0 no attempt is ever accepted.
TKahnSample SampleKahn(std::int32_t E, long* attempts) {
  const double a = ElectronRestEnergy / E;
  const double k2 = 2.0 / a;  // twice the energy in rest-energy units
  const double branch = (1.0 + k2) / (9.0 + k2);
  for (;;) {
    if (attempts) ++*attempts;
    const double r1 = Uniform(rsKahnBranch);
    const double r2 = Uniform(rsKahnRatio);
    const double r3 = Uniform(rsKahnAccept);
    if (branch >= r1) {
      const double eta = 1.0 + k2 * r2;
      if (4.0 * (1.0 / eta - 1.0 / (eta * eta)) >= r3) return {eta, 1.0 - (eta - 1.0) * a};
    } else {
      const double eta = (1.0 + k2) / (1.0 + k2 * r2);
      const double c = 1.0 - (eta - 1.0) * a;
      if (0.5 * (c * c + 1.0 / eta) >= r3) return {eta, c};
    }
  }
}

void RotateDirection(std::array<double, 3>& d, double cosTheta, double phi) {
  const double u = d[0], v = d[1], w = d[2];
  const double cp = std::cos(phi), sp = std::sin(phi);
  const double w2 = 1.0 - w * w;
  // Near the z axis w2 approaches 0 and the general formula below would divide by it.
  if (w2 < 1e-6) {
    const double s = std::sqrt(1.0 - cosTheta * cosTheta);
    d = {s * cp, s * sp, w > 0 ? cosTheta : -cosTheta};
    return;
  }
  const double s = std::sqrt((1.0 - cosTheta * cosTheta) / w2);
  const double c = cosTheta - w * s * sp;
  d = {u * c - v * s * cp, v * c + u * s * cp, w * cosTheta + s * sp * w2};
}

void ComptonScatter(std::int32_t& energy, std::array<double, 3>& direction) {
  const TKahnSample k = SampleKahn(energy);
  energy = static_cast<std::int32_t>(energy / k.Eta);
  const double phi = 2.0 * std::numbers::pi * Uniform(rsComptonAzimuth);
  // Rounding can push the cosine just past 1 or -1, which would put a negative number under the
  // square root in RotateDirection.
  RotateDirection(direction, std::clamp(k.CosTheta, -1.0, 1.0), phi);
}

}  // namespace veltra::Nembo
