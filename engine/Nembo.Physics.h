#pragma once
// Photon interactions with matter: photoelectric absorption, Compton scattering on free electrons
// and pair production. Cross sections are per electron (cm2), energies in eV, attenuation per cm.

#include <array>
#include <cstdint>
#include <vector>

#include "photrak.h"

namespace veltra::Nembo {

// The historical constants of the engine's tables; results and stored spectra depend on them.
inline constexpr double ElectronRestEnergy = 510976.0;
inline constexpr std::int32_t ElectronRestEnergyInt = 510976;
inline constexpr std::int32_t PairThreshold = 1021952;  // twice the rest energy
inline constexpr double ElectronRadiusSquared = 7.940774571843999e-26;
inline constexpr double Avogadro = 6.0247e23;
inline constexpr double PhotoFactorAboveK = 5.00917103808e-14;
inline constexpr double PhotoExponentAboveK = 2.94;
inline constexpr double PhotoFactorBelowK = 1.616596107744e-15;
inline constexpr double PhotoExponentBelowK = 3.3;
inline constexpr double KEdgeFactor = 11.4;

inline constexpr int ComptonTableSize = 281;  // 10 keV..990 keV by 10 keV, 1 MeV..10 MeV by 50 keV
inline constexpr int PairTableSize = 181;     // 1 MeV..10 MeV by 50 keV
static_assert(1000000 + 50000 * (PairTableSize - 1) == PHOTRAK_MAX_ENERGY &&
                  1000000 + 50000 * (ComptonTableSize - 101) == PHOTRAK_MAX_ENERGY,
              "the energy range callers are told ends where the tables end");

struct MaterialRecord {
  std::int32_t Index = 0;
  double Z = 0;
  double ZA = 0;
  double Density = 0;
  double PhotoAboveK = 0;
  double PhotoBelowK = 0;
  double ElectronDensity = 0;
  std::int32_t KEdge = 0;
};

// Constants a material record can be made of: finite, 0 < Z <= MaxZ, density >= 0 (0 is a
// transparent body), 0 < Z/A <= 1. Anything else would poison every cross section of a body (a NaN
// makes it transparent) or overflow the K-edge energy.
inline constexpr double MaxZ = 150;
bool ValidMaterialConstants(double Z, double density, double ZA);

// Fills the derived constants of a material.
MaterialRecord MakeMaterialRecord(std::int32_t index, double Z, double density, double ZA);

// Total Klein-Nishina cross section per electron, cm2.
double KleinNishina(double E);
// The pair-production fit per electron and per unit of Z, cm2.
double PairFit(double E);

// Global, rebuilt at every session start and released at its end.
inline std::vector<double> ComptonTable;
inline std::vector<double> PairTable;
void BuildTables();
void ReleaseTables();

// Per-electron cross sections of a photon in a body, as kept with the photon.
struct TCrossSections {
  double Photo = 1.0;
  double Compton = 0.0;
  double Pair = 0.0;
  double Total() const { return Photo + Compton + Pair; }
};

// mode 1 allows pair production (a source's photon), mode 0 does not (the second photon of a
// pair). Pair production needs at least twice the rest energy, so that no interaction deposits a
// negative amount. Energies at or above 10 MeV take the 10 MeV values rather than reading past the
// tables, and a negative energy the first entry.
TCrossSections CrossSections(std::int32_t E, const MaterialRecord& material, int mode);

// Linear attenuation coefficient, per cm.
inline double Attenuation(const TCrossSections& xs, const MaterialRecord& material) {
  return xs.Total() * material.ElectronDensity;
}

enum TInteraction { inPhoto, inCompton, inPair };
// u in (0, 1]: photo when its share reaches u, then Compton, then pair.
TInteraction ChooseInteraction(const TCrossSections& xs, double u);

// One accepted sample of Kahn's method for a photon of energy E: eta = E / E' and cos(theta).
// Draws streams 7, 8 and 9 once per attempt. attempts (optional) counts the attempts.
struct TKahnSample {
  double Eta;
  double CosTheta;
};
TKahnSample SampleKahn(std::int32_t E, long* attempts = nullptr);

// Rotates the unit direction d by the polar angle with cosine cosTheta and the azimuth phi about
// it. Close to the z axis the frame is the fixed one, keeping the sign of d's z component.
void RotateDirection(std::array<double, 3>& d, double cosTheta, double phi);

// A Compton scattering of a photon (energy, unit direction): Kahn's sample, the new energy
// truncated to whole eV, the azimuth from stream 2, the new direction.
void ComptonScatter(std::int32_t& energy, std::array<double, 3>& direction);

}  // namespace veltra::Nembo
