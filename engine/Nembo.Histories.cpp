#include "Nembo.Histories.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "Nembo.Random.h"
#include "Nembo.Sources.h"
#include "photrak.h"

namespace veltra::Nembo {

double EscapeDistance(const TVector3& p, const TVector3& d) {
  const double b = 2.0 * (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]);
  const double c = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - 1000.0 * 1000.0;
  const double disc = b * b - 4.0 * c;
  if (disc < 0) return -1.0;
  const double t = (std::sqrt(disc) - b) / 2.0;
  return t >= 0 ? t : -1.0;
}

namespace {

inline bool IsDetector(const Object* o) { return o && o->Kind == okDetector; }

inline void EnterBody(Object* body, std::int32_t energy, int scoring) {
  if (!IsDetector(body)) return;
  auto* d = static_cast<Detector*>(body);
  d->Enter(energy, scoring);
  for (Detector* c : d->Companions) c->Enter(energy, scoring);
}

}  // namespace

bool Step(Session&, TPhoton& ph, int mode, int scoring) {
  const double eps = SpaceStep;
  double tau = -std::log(Uniform(rsFlight));
  const auto& objectives = *ph.Objectives;
  // A photon is put a space step past every face it crosses, so that the body beyond holds it. That
  // stretch lies in the body entered and is charged to it with the rest of the way through it.
  double behind = 0;
  for (;;) {
    if (++ph.Segments > MaxSegments) return false;
    if (ph.Current) {
      Object* B = ph.Current;
      double d = B->DistanceFromInside(ph.Direction, ph.Position);
      const Object* excluded = nullptr;
      const double entered = behind;  // how far past the face it crossed into the body the photon is
      double path = entered + d;      // through the body from that face
      double onward = d + eps;        // on from the photon to the body beyond
      behind = eps;
      if (d < 0) {
        excluded = B;
        const TVector3 back{-ph.Direction[0], -ph.Direction[1], -ph.Direction[2]};
        const double past = entered > 0 ? B->DistanceFromOutside(back, ph.Position) : -1.0;
        if (past >= 0 && past <= entered) {
          // A body thinner than the step: the photon is beyond it already, past its way out by
          // what lies behind it back to the body.
          path = entered - past;
          onward = 0;
          behind = past;
        } else {
          // No way out: the body is left after a space step, and the photon put one more beyond.
          path = entered + eps;
          onward = 2 * eps;
        }
      }
      double mu = 0.0;
      if (B->Material) {
        ph.XS = CrossSections(ph.Energy, *B->Material, mode);
        mu = Attenuation(ph.XS, *B->Material);
      }
      if (mu * path > tau) {
        ph.Move(tau / mu - entered);
        return true;
      }
      tau -= mu * path;
      ph.Move(onward);
      ph.Current = nullptr;
      for (auto it = objectives.rbegin(); it != objectives.rend(); ++it) {
        Objective* o = it->get();
        if (o == excluded || o->Shadowed) continue;
        if (o->Inside(ph.Position)) {
          ph.Current = o;
          EnterBody(o, ph.Energy, scoring);
          break;
        }
      }
    } else {
      double best = PHOTRAK_SEARCH_REACH;
      Objective* candidate = nullptr;
      for (auto it = objectives.rbegin(); it != objectives.rend(); ++it) {
        if ((*it)->Shadowed) continue;
        const double d = (*it)->DistanceFromOutside(ph.Direction, ph.Position);
        if (d >= 0 && d < best) {
          best = d;
          candidate = it->get();
        }
      }
      if (!candidate) return true;
      ph.Move(best + eps);
      behind = eps;
      ph.Current = candidate;
      EnterBody(candidate, ph.Energy, scoring);
    }
  }
}

namespace {

// Credits a pending deposit to the detector the photon is absorbed in or leaves.
inline void Credit(Object* body, std::int32_t& pending) {
  if (!IsDetector(body) || pending == 0) return;
  auto* d = static_cast<Detector*>(body);
  d->DepositTally += pending;
  for (Detector* c : d->Companions) c->DepositTally += pending;
}

}  // namespace

bool Transport(Session& session, TPhoton& ph, int mode, int scoring) {
  auto fail = [&] {
    ph.RecordNode(nfFailed);
    return false;
  };
  ph.RecordNode(nfSimple);
  Object* previous = ph.Current;
  if (!Step(session, ph, mode, scoring)) return fail();
  for (;;) {
    if (ph.Current != previous) {
      Credit(previous, ph.PendingDeposit);
      ph.PendingDeposit = 0;
    }
    if (!ph.Current) {
      ScoreDetectors(session, scoring);
      ph.RecordNode(nfSimple);
      double t = EscapeDistance(ph.Position, ph.Direction);
      if (t < 0) t = 1000.0;
      ph.Move(t);
      ph.RecordNode(nfSimple);
      return true;
    }
    const std::int32_t detectorBit = IsDetector(ph.Current) ? nfInDetector : 0;
    switch (ChooseInteraction(ph.XS, Uniform(rsFlight))) {
      case inPhoto:
        ph.PendingDeposit += ph.Energy;
        Credit(ph.Current, ph.PendingDeposit);
        ph.Energy = 0;
        ph.RecordNode(nfInteracted | nfDead | detectorBit);
        ScoreDetectors(session, scoring);
        return true;
      case inCompton: {
        const std::int32_t old = ph.Energy;
        ComptonScatter(ph.Energy, ph.Direction);
        ph.PendingDeposit = old - ph.Energy + ph.PendingDeposit;
        if (ph.Energy == 0) {
          // Nothing is left to transport: the scattering ends the history as an absorption.
          ph.RecordNode(nfInteracted | nfDead | detectorBit);
          Credit(ph.Current, ph.PendingDeposit);
          ScoreDetectors(session, scoring);
          return true;
        }
        ph.RecordNode(nfInteracted | detectorBit);
        break;
      }
      case inPair: {
        ph.PendingDeposit = ph.Energy - PairThreshold + ph.PendingDeposit;
        ph.Energy = ElectronRestEnergyInt;
        ph.RecordNode(nfInteracted | nfPaired | detectorBit);
        TPhoton second;
        second.Objectives = ph.Objectives;
        second.Current = ph.Current;
        second.Position = ph.Position;
        second.Direction = {-ph.Direction[0], -ph.Direction[1], -ph.Direction[2]};
        second.Energy = ElectronRestEnergyInt;
        second.XS = ph.XS;
        second.Nodes = nullptr;  // none of its nodes reach the history's trajectory
        if (!Transport(session, second, 0, 0)) return fail();
        break;
      }
    }
    previous = ph.Current;
    if (!Step(session, ph, mode, scoring)) return fail();
  }
}

namespace {

constexpr std::size_t HugePage = std::size_t{1} << 21;

inline std::size_t WholeHugePages(std::size_t bytes) { return (bytes + HugePage - 1) & ~(HugePage - 1); }

}  // namespace

void* AllocateNodeMemory(std::size_t bytes) {
  if (bytes < HugePage) return ::operator new(bytes);
  const std::size_t length = WholeHugePages(bytes);
  // Map one huge page more than needed and cut the mapping to a 2 MiB boundary, so that the kernel
  // can back all of it with huge pages.
  void* raw = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + HugePage - 1) & ~(std::uintptr_t{HugePage} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::size_t tail = HugePage - (aligned - start);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* p = reinterpret_cast<void*>(aligned);
  madvise(p, length, MADV_HUGEPAGE);  // advice only: without huge pages the memory still serves
  return p;
}

void FreeNodeMemory(void* p, std::size_t bytes) noexcept {
  if (bytes < HugePage)
    ::operator delete(p);
  else
    munmap(p, WholeHugePages(bytes));
}

void FreeSlots(Session& session) {
  std::vector<PhotonHistory>().swap(session.Slots);
  // The largest block stays, with no user, for the next run of the session: its pages are faulted
  // in already, and a first run into fresh memory pays more for that than for its histories. The
  // session's end releases it.
  auto& arenas = session.Arenas;
  auto largest = std::max_element(arenas.begin(), arenas.end(), [](const auto& a, const auto& b) {
    return a->Nodes.capacity() < b->Nodes.capacity();
  });
  if (largest == arenas.end()) return;
  std::unique_ptr<TNodeArena> spare = std::move(*largest);
  arenas.clear();
  spare->Nodes.clear();
  spare->Users = 0;
  arenas.push_back(std::move(spare));
}

void InitSlots(Session& session, std::int32_t n) {
  FreeSlots(session);
  if (n > 0) session.Slots.resize(static_cast<std::size_t>(n));
}

namespace {

// An arena no slot needs, emptied, with room for count histories of the expected length; the
// largest spare is taken and the other spares are released.
TNodeArena& ArenaForRun(Session& session, std::size_t count) {
  auto& arenas = session.Arenas;
  TNodeArena* spare = nullptr;
  for (auto& a : arenas)
    if (a->Users == 0 && (!spare || a->Nodes.capacity() > spare->Nodes.capacity())) spare = a.get();
  std::erase_if(arenas, [&](const auto& a) { return a->Users == 0 && a.get() != spare; });
  if (!spare) spare = arenas.emplace_back(std::make_unique<TNodeArena>()).get();
  spare->Nodes.clear();
  spare->Nodes.reserve(count * session.ExpectedNodes);
  return *spare;
}

}  // namespace

std::int32_t RunGamma(Session& session, std::int32_t n) {
  MixStreams(false);
  if (n <= 0) return 0;
  const std::int32_t count = std::min<std::int32_t>(n, static_cast<std::int32_t>(session.Slots.size()));
  for (std::int32_t i = 0; i < count; ++i) session.Slots[i].Trajectory.Release();
  // Histories through a body whose material was refused would pass for histories through empty
  // space: the run fails whole, as the caller's count tells.
  if (session.MaterialRefused) return 0;
  TNodeArena& arena = ArenaForRun(session, static_cast<std::size_t>(count));
  std::int32_t succeeded = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    Source* source = ChooseSource(session);
    if (!source) continue;
    const TEmission e = Emit(*source);
    if (!e.Emitted) continue;  // a source whose lines all have yield 0: an empty history
    TPhoton ph;
    ph.Current = e.Body;
    ph.Direction = e.Direction;
    ph.Position = e.Position;
    ph.Energy = e.Energy;
    ph.Objectives = &session.Objectives;
    ph.Nodes = &arena.Nodes;
    const std::size_t first = arena.Nodes.size();
    try {
      if (!Transport(session, ph, 1, 2)) ClearDetectorTallies(session);
    } catch (...) {
      // A callback gave up: the broken history keeps no nodes, and the next history must not
      // inherit its tallies.
      arena.Nodes.resize(first);
      ClearDetectorTallies(session);
      throw;
    }
    NodeList& t = session.Slots[i].Trajectory;
    t.Arena = &arena;
    t.First = first;
    t.Count = static_cast<std::int32_t>(arena.Nodes.size() - first);
    t.Flags = ph.NodeFlags;
    ++arena.Users;
    ++succeeded;
  }
  if (succeeded > 0) {
    const std::size_t histories = static_cast<std::size_t>(succeeded);
    session.ExpectedNodes = (arena.Nodes.size() + histories - 1) / histories + 1;
  }
  return succeeded;
}

}  // namespace veltra::Nembo
