#include "Nembo.Sources.h"

#include <cmath>
#include <numbers>

#include "Nembo.Random.h"

namespace veltra::Nembo {

namespace {

// A line with a yield of 0 (or one that is negative or not a number) has no weight.
inline bool Weighted(double yield) { return yield > 0 && std::isfinite(yield); }

}  // namespace

void Linelist::AddLine(std::int32_t energy, double yield) {
  Lines.push_back({energy, yield, 0.0});
  double sum = 0;
  for (const EmissionLine& l : Lines)
    if (Weighted(l.Yield)) sum += l.Yield;
  for (EmissionLine& l : Lines) l.Probability = Weighted(l.Yield) && sum > 0 ? l.Yield / sum : 0.0;
}

const EmissionLine* Linelist::ChooseLine(double u) const {
  const EmissionLine* lastWeighted = nullptr;
  for (auto it = Lines.rbegin(); it != Lines.rend(); ++it) {
    if (!(it->Probability > 0)) continue;  // never chosen, even when u is used up
    u -= it->Probability;
    if (u <= 0) return &*it;
    lastWeighted = &*it;
  }
  // u = 1 exactly can outrun probabilities that sum to just below 1 after rounding.
  return lastWeighted;
}

Source::Source(std::int32_t id, ExternalObject* body, const TVector3& centre, double activity)
    : Objective(id, okSource, body), Activity(activity) {
  Position = centre;
}

double BlurFactorOf(std::int32_t referenceEnergy, double resolution) {
  return std::sqrt(referenceEnergy / std::log(4.0)) * resolution / 200.0;
}

Detector::Detector(std::int32_t id, ExternalObject* body)
    : Objective(id, okDetector, body),
      TrueSpectrum(SpectrumBins, 0),
      DeviceSpectrum(SpectrumBins, 0),
      FieldSpectrum(SpectrumBins, 0),
      BlurFactor(BlurFactorOf(662000, 13)) {}

void Detector::SetResolution(std::int32_t energy, double resolution) {
  ReferenceEnergy = energy;
  Resolution = resolution;
  BlurFactor = BlurFactorOf(energy, resolution);
}

void Detector::Enter(std::int32_t E, int scoring) {
  // The first photon to enter counts; when that was the second photon of a pair, the source's
  // photon counts too at its first entry after it.
  if (EntryState1 == 2 && EntryState2 == 2) {
    FieldTally += E;
    EntryState1 = 0;
    EntryState2 = scoring == 0 ? 2 : 0;
  }
  if (EntryState1 == 0 && EntryState2 == 2 && scoring == 2) {
    FieldTally += E;
    EntryState2 = 0;
  }
}

void Detector::ClearTallies() {
  DepositTally = 0;
  FieldTally = 0;
  EntryState1 = 2;
  EntryState2 = 2;
}

Source* ChooseSource(Session& session) {
  if (WeightsStale) {
    double sum = 0;
    for (const Source* s : session.Sources) sum += s->Activity;
    for (Source* s : session.Sources) s->Weight = s->Activity / sum;
    WeightsStale = false;
  }
  double u = Uniform(rsSourceAndBlur);
  Source* lastPositive = nullptr;
  double activitySum = 0;
  for (auto it = session.Sources.rbegin(); it != session.Sources.rend(); ++it) {
    Source* s = *it;
    u -= s->Weight;
    if (u <= 0) return s;
    if (s->Weight > 0) lastPositive = s;
    activitySum += s->Activity;
  }
  // u = 1 exactly can outrun weights that sum to just below 1 after rounding.
  return activitySum > 0 ? lastPositive : nullptr;
}

TEmission Emit(const Source& source) {
  TEmission e;
  const double phi = 2.0 * std::numbers::pi * Uniform(rsEmissionAzimuth);
  const double u = Uniform(rsEmissionPolar);
  const double cp = std::cos(phi), sp = std::sin(phi);
  if (source.Angle1 == 0.0 && source.Angle2 == 0.0) {
    // Uniform in solid angle over the whole sphere.
    const double c = 1.0 - 2.0 * u;
    const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
    e.Direction = {s * cp, s * sp, c};
  } else {
    // Uniform in solid angle between the two polar angles about the axis.
    const double c1 = std::cos(source.Angle1), c2 = std::cos(source.Angle2);
    const double c = c1 - u * (c1 - c2);
    const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
    const TVector3& d = source.Direction;
    if (source.ZAxis == 1) {
      e.Direction = {s * cp, s * sp, d[2] > 0 ? c : -c};
    } else if (RotateFn) {
      RotateFn(std::acos(c), phi, d[0], d[1], d[2], &e.Direction[0], &e.Direction[1],
               &e.Direction[2]);
    } else {
      // No rotate callback was given: turn the unit axis by the engine's own rotation.
      const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      e.Direction = {d[0] / n, d[1] / n, d[2] / n};
      RotateDirection(e.Direction, c, phi);
    }
  }
  const EmissionLine* line = source.ChooseLine(Uniform(rsLine));
  e.Emitted = line != nullptr;
  e.Energy = line ? line->Energy : 0;
  e.Position = source.Position;
  e.Body = source.Body;
  return e;
}

void ScoreDetectors(Session& session, int scoring) {
  if (scoring != 2) return;
  for (auto it = session.Detectors.rbegin(); it != session.Detectors.rend(); ++it) {
    Detector* det = *it;
    const std::int32_t D = det->DepositTally;
    if (D != 0 && det->WindowLow <= D && D <= det->WindowHigh) {
      det->TrueSpectrum[std::min(D / det->BinWidth, det->BinCount - 1)] += 1;
      const double u1 = Uniform(rsSourceAndBlur);
      const double u2 = Uniform(rsSourceAndBlur);
      const double r = std::sqrt(-2.0 * D * std::log(u1)) * det->BlurFactor;
      const double value = D + r * std::sin(2.0 * std::numbers::pi * u2);
      double b = std::trunc(value / det->BinWidth);
      if (!(b >= 0)) b = 0;  // also a blur that is not a number (a nonsense resolution)
      if (b > det->BinCount - 1) b = det->BinCount - 1;
      det->DeviceSpectrum[static_cast<int>(b)] += 1;
    }
    const std::int32_t F = det->FieldTally;
    if (F != 0 && det->WindowLow <= F && F <= det->WindowHigh)
      det->FieldSpectrum[std::min(F / det->BinWidth, det->BinCount - 1)] += 1;
    det->ClearTallies();
  }
}

void ClearDetectorTallies(Session& session) {
  for (Detector* d : session.Detectors) d->ClearTallies();
}

}  // namespace veltra::Nembo
