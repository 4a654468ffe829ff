#pragma once
// Sources start the photon histories; detectors tally what reaches them into three spectra of
// 100 bins of 10 keV: true (deposited energy), device (deposit blurred by the resolution) and field
// (energy of the photons entering).

#include <cstdint>
#include <vector>

#include "Nembo.Session.h"

namespace veltra::Nembo {

struct EmissionLine {
  std::int32_t Energy = 0;
  double Yield = 0;
  double Probability = 0;
};

// The emission lines of a source; walked newest first.
class Linelist {
 public:
  std::vector<EmissionLine> Lines;  // oldest first
  std::int32_t LineCount() const { return static_cast<std::int32_t>(Lines.size()); }
  void AddLine(std::int32_t energy, double yield);
  // Walks the weighted lines newest first subtracting each probability; the first line at which
  // the remainder reaches 0, or the last weighted line when rounding leaves a remainder. nullptr
  // when no line has weight (every yield 0): the source emits nothing.
  const EmissionLine* ChooseLine(double u) const;
};

class Source final : public Objective, public Linelist {
 public:
  Source(std::int32_t id, ExternalObject* body, const TVector3& centre, double activity);
  double Activity;
  double Weight = 0;
  TVector3 Direction{0.0, 0.0, 1.0};
  double Angle1 = 0;
  double Angle2 = 0;
  std::int32_t ZAxis = 0;
};

inline constexpr std::int32_t SpectrumBins = 100;
static_assert(SpectrumBins * 10000 == PHOTRAK_SPECTRUM_TOP_ENERGY, "the spectra's top that callers are told");

class Detector final : public Objective {
 public:
  Detector(std::int32_t id, ExternalObject* body);
  void SetResolution(std::int32_t energy, double resolution);
  // A photon of energy E enters; scoring 2 for a source's photon, 0 for the second photon of a pair.
  void Enter(std::int32_t E, int scoring);

  std::int32_t BinCount = SpectrumBins;
  std::vector<std::int32_t> TrueSpectrum;
  std::vector<std::int32_t> DeviceSpectrum;
  std::vector<std::int32_t> FieldSpectrum;
  std::int32_t DepositTally = 0;
  std::int32_t FieldTally = 0;
  std::int32_t EntryState1 = 2;
  std::int32_t EntryState2 = 2;
  std::int32_t WindowLow = 10000;
  std::int32_t WindowHigh = PHOTRAK_SPECTRUM_TOP_ENERGY;
  std::int32_t BinWidth = 10000;
  std::int32_t ReferenceEnergy = 662000;
  double Resolution = 13;
  double BlurFactor;
  // The other detectors on this one's body: what enters or is deposited here reaches them too.
  std::vector<Detector*> Companions;

  void ClearTallies();
};

// sqrt(reference energy / ln 4) * resolution / 200: the standard deviation of the blur at a
// deposit D is this times sqrt(D), a full width at half maximum of resolution percent at the
// reference energy.
double BlurFactorOf(std::int32_t referenceEnergy, double resolution);

// Weights must be recomputed before the next source choice.
inline bool WeightsStale = true;

// Chooses the emitting source by activity (stream 1); nullptr when none can be chosen.
Source* ChooseSource(Session& session);

// Direction, position, energy and body of a source's photon.
struct TEmission {
  TVector3 Position;
  TVector3 Direction;
  std::int32_t Energy;
  Object* Body;
  bool Emitted;  // false: no line of the source has weight, and no photon leaves it
};
TEmission Emit(const Source& source);

// End of a source photon's history (scoring 2): each detector scores its tallies into its spectra.
// Then every tally is cleared.
void ScoreDetectors(Session& session, int scoring);
// Clears every detector's tallies without scoring (a failed history).
void ClearDetectorTallies(Session& session);

}  // namespace veltra::Nembo
