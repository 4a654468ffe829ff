// The 22 exports of the engine library. Nothing thrown inside the engine, or by a caller's
// callback, crosses this boundary: every export catches everything and answers as for a call
// without effect.

#include "photrak.h"

#include <algorithm>
#include <cmath>

#include "Nembo.Histories.h"
#include "Nembo.Random.h"
#include "Nembo.Session.h"
#include "Nembo.Sources.h"

using namespace veltra::Nembo;

namespace {

// The result type comes from fallback alone, so body's result must convert to it. Since the
// function is noexcept, an exception from body ends here and becomes the fallback; whatever body
// changed before throwing stays changed.
template <class F, class R>
R Guarded(R fallback, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

template <class F>
void Guarded(F&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// Energies arrive as doubles and are truncated towards zero. A photon energy is never negative:
// a negative value or a NaN becomes 0, and values beyond the 32-bit range saturate (a plain
// conversion would be undefined).
std::int32_t TruncateEnergy(double e) {
  // Written as a negated comparison because every comparison with NaN is false, so NaN takes this
  // exit as well.
  if (!(e > 0)) return 0;
  if (e >= 2147483647.0) return 2147483647;
  return static_cast<std::int32_t>(e);
}

// Without a session, or for an index outside the slots, the result is nullptr, which callers must
// test.
PhotonHistory* SlotAt(std::int32_t index) {
  Session* s = CurrentSession.get();
  if (!s || index < 0 || index >= static_cast<std::int32_t>(s->Slots.size())) return nullptr;
  return &s->Slots[index];
}

// The member pointer selects which of the detector's three spectra is copied. No length is passed,
// so bins needs room for the whole spectrum; a null bins only asks whether the detector exists.
std::int32_t CopySpectrum(std::int32_t detectorID, std::int32_t* bins,
                          std::vector<std::int32_t> Detector::*spectrum) {
  Session* s = CurrentSession.get();
  Detector* d = s ? s->FindDetector(detectorID) : nullptr;
  if (!d) return -1;
  if (bins) std::copy((d->*spectrum).begin(), (d->*spectrum).end(), bins);
  return detectorID;
}

}  // namespace

extern "C" {

// The engine keeps its state in process globals and runs on one thread, so the answer is a
// constant 0.
int32_t SUPPORTPARALLEL(void) { return 0; }

void SETGLOBALVALUES(uint8_t randomize, double spaceStep) {
  Guarded([&] {
    RandomizeFlag = randomize != 0;
    MixStreams(true);
    SpaceStep = spaceStep;
  });
}

void SETUTILSUBROUTINES(RotateCallback rotate) { RotateFn = rotate; }

void BEGINSESSION(void) { Guarded([] { BeginSession(); }); }

// Both values are ignored without a session, though the thread count is kept outside it and only
// the result mode belongs to it.
void SETSOLUTIONVALUES(int32_t threads, int32_t resultMode) {
  if (!CurrentSession) return;
  ThreadCount = threads;
  CurrentSession->ResultMode = resultMode;
}

// Spectra and trajectories are read through the session, so they must be fetched before this call;
// afterwards the readers answer -1 or 0.
void ENDSESSION(void) { Guarded([] { EndSession(); }); }

void ADDMATERIAL(int32_t index, double Z, double density, double ZA) {
  Guarded([&] {
    // Refused constants make no material record, and the session says so the only way the
    // engine speaks: every later RUNGAMMA runs nothing and answers 0, where the bodies of that
    // index would otherwise be crossed like bodies of density 0 with every history counted.
    if (!CurrentSession) return;
    // Z of 150 is taken and 151 refused. A refusal adds nothing, so an earlier material of the
    // same index stays, but the flag blocks runs until a new session begins.
    if (!ValidMaterialConstants(Z, density, ZA)) {
      CurrentSession->MaterialRefused = true;
      return;
    }
    CurrentSession->Materials.push_back(
        std::make_unique<MaterialRecord>(MakeMaterialRecord(index, Z, density, ZA)));
  });
}

// The material is looked up during this call, so ADDMATERIAL has to come first for its index.
void ADDGEOMETRY(int32_t geometryID, int32_t materialIndex, InsideCallback inside,
                 DistanceCallback distance) {
  Guarded([&] {
    Session* s = CurrentSession.get();
    if (!s) return;
    s->Geometry.push_back(std::make_unique<ExternalObject>(
        geometryID, s->FindMaterial(materialIndex), inside, distance));
  });
}

void ADDSUBSTANCE(int32_t id, int32_t geometryID) {
  Guarded([&] {
    Session* s = CurrentSession.get();
    if (!s) return;
    s->AddObjective(std::make_unique<Substance>(id, s->FindGeometry(geometryID)));
  });
}

// The source is complete, with its single line, before the session takes it over; if building it
// throws, the session is unchanged.
void ADDSOURCE(int32_t id, int32_t geometryID, double cx, double cy, double cz, double energy,
               double yield, double activity) {
  Guarded([&] {
    Session* s = CurrentSession.get();
    if (!s) return;
    auto source =
        std::make_unique<Source>(id, s->FindGeometry(geometryID), TVector3{cx, cy, cz}, activity);
    source->AddLine(TruncateEnergy(energy), yield);
    s->AddObjective(std::move(source));
    // Weights computed earlier do not account for the new source's activity.
    WeightsStale = true;
  });
}

void SETSOURCEDIRECTION(int32_t id, double dx, double dy, double dz, double angle1,
                        double angle2) {
  Session* s = CurrentSession.get();
  Source* src = s ? s->FindSource(id) : nullptr;
  if (!src) return;
  src->Direction = {dx, dy, dz};
  src->Angle1 = angle1;
  src->Angle2 = angle2;
  // With a space step of 1e-6, dz of 1 or -1 gives 1 and dz of 0.9999 gives 0. The step is read
  // now, so a later SETGLOBALVALUES does not update the choice.
  src->ZAxis = (dz < 0 ? -dz : dz) > 1.0 - SpaceStep ? 1 : 0;
}

void ADDDETECTOR(int32_t id, int32_t geometryID) {
  Guarded([&] {
    Session* s = CurrentSession.get();
    if (!s) return;
    s->AddObjective(std::make_unique<Detector>(id, s->FindGeometry(geometryID)));
  });
}

void SETDETECTORRESOLUTION(int32_t id, double energy, double resolution) {
  Session* s = CurrentSession.get();
  Detector* d = s ? s->FindDetector(id) : nullptr;
  if (d) d->SetResolution(TruncateEnergy(energy), resolution);
}

void INITGAMMARUN(int32_t n) {
  Guarded([&] {
    Session* s = CurrentSession.get();
    if (!s) return;
    InitSlots(*s, n);
  });
}

// A 0 after a throwing callback does not mean nothing was scored: histories finished before the
// throw stay in the spectra.
int32_t RUNGAMMA(int32_t n) {
  return Guarded(std::int32_t{0}, [&]() -> std::int32_t {
    Session* s = CurrentSession.get();
    if (!s) return 0;
    return RunGamma(*s, n);
  });
}

// The flags combine those of all nodes: a start (1) and an absorption in a detector (26) give 27.
// An invalid index reports 0 nodes and 0 flags, like an empty slot.
int32_t GETTRAJECTORYSTATE(int32_t index, int32_t* nodeCount, int32_t* flags) {
  const PhotonHistory* slot = SlotAt(index);
  const std::int32_t count = slot ? slot->Trajectory.NodeCount() : 0;
  const std::int32_t f = slot ? slot->Trajectory.Flags : 0;
  if (nodeCount) *nodeCount = count;
  if (flags) *flags = f;
  return f;
}

void GETTRAJECTORY(int32_t index, int32_t* energies, double* x, double* y, double* z, double* dx,
                   double* dy, double* dz, int32_t* flags) {
  const PhotonHistory* slot = SlotAt(index);
  // All or nothing: a single null array means none is written.
  if (!slot || !energies || !x || !y || !z || !dx || !dy || !dz || !flags) return;
  std::size_t k = 0;
  for (const HistoryNode& n : slot->Trajectory) {
    energies[k] = n.Energy;
    x[k] = n.X;
    y[k] = n.Y;
    z[k] = n.Z;
    dx[k] = n.DX;
    dy[k] = n.DY;
    dz[k] = n.DZ;
    flags[k] = n.Flags;
    ++k;
  }
}

// The slots read as empty afterwards, so trajectories must be copied out first.
void FREEGAMMARUN(void) {
  if (CurrentSession) FreeSlots(*CurrentSession);
}

int32_t GETGAMMASPECTRUMCOUNT(int32_t detectorID) {
  Session* s = CurrentSession.get();
  Detector* d = s ? s->FindDetector(detectorID) : nullptr;
  return d ? d->BinCount : -1;
}

// An entering photon of 510976 eV counts in bin 51, its energy divided by the 10000 eV bin width
// and truncated.
int32_t GETGAMMAFIELD(int32_t detectorID, int32_t* bins) {
  return CopySpectrum(detectorID, bins, &Detector::FieldSpectrum);
}

int32_t GETDEVICESPECTRUM(int32_t detectorID, int32_t* bins) {
  return CopySpectrum(detectorID, bins, &Detector::DeviceSpectrum);
}

// A history's deposits are summed before binning, so 400000 and 262000 eV lost in one history
// count once, in bin 66.
int32_t GETTRUESPECTRUM(int32_t detectorID, int32_t* bins) {
  return CopySpectrum(detectorID, bins, &Detector::TrueSpectrum);
}

}  // extern "C"
