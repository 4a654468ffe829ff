#pragma once
// Photon histories: one photon from its emission through the session's bodies, interaction by
// interaction, until it is absorbed or leaves every body, its path kept as a list of nodes.

#include <cstdint>
#include <vector>

#include "Nembo.Physics.h"
#include "Nembo.Session.h"

namespace veltra::Nembo {

// Node flags (bits).
enum : std::int32_t {
  nfSimple = 1,      // start of a history, and both nodes of an escape
  nfInteracted = 2,  // every interaction
  nfPaired = 4,      // pair production
  nfDead = 8,        // photo-absorption, or a Compton scattering to 0 eV
  nfInDetector = 16, // an interaction inside a detector
  nfFailed = 32,     // the photon stepped past the segment bound (contradicting callbacks)
};

// Free-flight segments one photon may cross before its history is given up. Consistent
// callbacks never come near it.
inline constexpr long MaxSegments = 1000000;

struct HistoryNode {
  double X, Y, Z;
  double DX, DY, DZ;
  std::int32_t Energy;
  std::int32_t Flags;
};

// Memory of the node arenas. Blocks of 2 MiB and more are whole mappings with transparent huge
// pages requested: a first run writes its nodes into fresh memory, and faulting it in page by
// 4 KiB page can cost more than the histories themselves. Smaller blocks come from the heap.
void* AllocateNodeMemory(std::size_t bytes);
void FreeNodeMemory(void* p, std::size_t bytes) noexcept;

template <class T>
struct TNodeAllocator {
  using value_type = T;
  TNodeAllocator() = default;
  template <class U>
  TNodeAllocator(const TNodeAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateNodeMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeNodeMemory(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TNodeAllocator<U>&) const {
    return true;
  }
};

using TNodeVector = std::vector<HistoryNode, TNodeAllocator<HistoryNode>>;

// The nodes of the histories of one run, slot after slot, in one block of memory: recording a node
// never allocates on its own, and the writes run on through memory. An arena lives while a slot's
// trajectory lies in it; a later run reuses one that no slot needs any more, with its capacity.
struct TNodeArena {
  TNodeVector Nodes;
  std::int32_t Users = 0;  // slots whose trajectory lies in it
};

// A slot's trajectory: Count nodes from First in its arena, oldest first, and the OR of their flags.
struct NodeList {
  TNodeArena* Arena = nullptr;
  std::size_t First = 0;
  std::int32_t Count = 0;
  std::int32_t Flags = 0;
  std::int32_t NodeCount() const { return Count; }
  const HistoryNode* begin() const { return Arena ? Arena->Nodes.data() + First : nullptr; }
  const HistoryNode* end() const { return begin() + (Arena ? Count : 0); }
  void Release() {
    if (Arena) --Arena->Users;
    *this = NodeList{};
  }
};

// A photon in flight; a history's photon, or the second photon of a pair.
struct TPhoton {
  const std::vector<std::unique_ptr<Objective>>* Objectives = nullptr;
  Object* Current = nullptr;
  TVector3 Direction{0.0, 0.0, 1.0};
  TVector3 Position{0.0, 0.0, 0.0};
  std::int32_t Energy = 0;
  std::int32_t PendingDeposit = 0;
  TCrossSections XS;
  // Where the nodes go; none for the second photon of a pair, whose nodes are not kept.
  TNodeVector* Nodes = nullptr;
  std::int32_t NodeFlags = 0;
  long Segments = 0;

  void RecordNode(std::int32_t flags) {
    if (!Nodes) return;
    Nodes->push_back({Position[0], Position[1], Position[2], Direction[0], Direction[1],
                      Direction[2], Energy, flags});
    NodeFlags |= flags;
  }
  void Move(double t) {
    Position[0] += t * Direction[0];
    Position[1] += t * Direction[1];
    Position[2] += t * Direction[2];
  }
};

struct PhotonHistory {
  NodeList Trajectory;
};

// The session's slots go at INITGAMMARUN and FREEGAMMARUN; of their arenas only the largest stays,
// emptied, for the next run of the session.
void FreeSlots(Session& session);
void InitSlots(Session& session, std::int32_t n);

// Distance along the photon's direction to the sphere of radius 1000 about the origin; -1 when the
// ray does not reach it.
double EscapeDistance(const TVector3& position, const TVector3& direction);

// One free flight. Returns false when the photon stepped past the segment bound.
bool Step(Session& session, TPhoton& photon, int mode, int scoring);

// Follows the photon to absorption or escape. Returns false for a history given up (flag 32).
bool Transport(Session& session, TPhoton& photon, int mode, int scoring);

// Runs one history in each of slots 0..n-1; returns how many succeeded.
std::int32_t RunGamma(Session& session, std::int32_t n);

}  // namespace veltra::Nembo
