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

struct NodeList {
  std::vector<HistoryNode> Nodes;  // oldest first
  std::int32_t Flags = 0;
  std::int32_t NodeCount() const { return static_cast<std::int32_t>(Nodes.size()); }
  void Clear() {
    Nodes.clear();
    Flags = 0;
  }
};

// A photon in flight; a history slot holds one, and so does the second photon of a pair.
struct TPhoton {
  const std::vector<std::unique_ptr<Objective>>* Objectives = nullptr;
  Object* Current = nullptr;
  TVector3 Direction{0.0, 0.0, 1.0};
  TVector3 Position{0.0, 0.0, 0.0};
  std::int32_t Energy = 0;
  std::int32_t PendingDeposit = 0;
  TCrossSections XS;
  NodeList* Trajectory = nullptr;
  long Segments = 0;

  void RecordNode(std::int32_t flags);
  void Move(double t) {
    Position[0] += t * Direction[0];
    Position[1] += t * Direction[1];
    Position[2] += t * Direction[2];
  }
};

struct PhotonHistory {
  TPhoton Photon;
  NodeList Trajectory;
};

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
