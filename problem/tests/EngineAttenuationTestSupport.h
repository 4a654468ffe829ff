#pragma once
// The attenuation coefficient of the transport engine's photon model, computed apart from the
// engine: what a beam through a body of known chord is counted against.

#include <cmath>
#include <numbers>

namespace veltra::testing {

// Total Klein-Nishina cross section per electron (cm2) of a photon of k electron rest energies, in
// the textbook arrangement, with the CODATA classical electron radius.
inline double KleinNishinaPerElectron(double k) {
  const double re = 2.8179403262e-13;
  const double l = std::log(1 + 2 * k);
  return 2 * std::numbers::pi * re * re *
         ((1 + k) / (k * k) * (2 * (1 + k) / (1 + 2 * k) - l / k) + l / (2 * k) -
          (1 + 3 * k) / ((1 + 2 * k) * (1 + 2 * k)));
}

// mu (1/cm) of the engine's model computed apart from it: Klein-Nishina in closed form plus the
// engine's photoelectric law (5.00917103808e-14 Z^2.94 / E^3 per electron above the K edge), times
// the electron density. A published coefficient for lead (0.110 cm2/g at 662 keV) holds coherent
// scattering and a fuller photoelectric model that the engine does not have.
inline double EngineMu(double energy, double z, double density, double zOverA) {
  const double electrons = density * 6.02214076e23 * zOverA;
  const double photo = 5.00917103808e-14 * std::pow(z, 2.94) / (energy * energy * energy);
  return (KleinNishinaPerElectron(energy / 510998.95) + photo) * electrons;
}

}  // namespace veltra::testing
