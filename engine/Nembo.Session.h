#pragma once
// The engine session: materials, the caller's geometry bodies and the objectives built on them,
// plus the history slots of a run. One session at a time, in process globals.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Nembo.Physics.h"
#include "photrak.h"

namespace veltra::Nembo {

using TVector3 = std::array<double, 3>;

enum TObjectKind : std::int32_t { okSource = 0, okDetector = 1, okSubstance = 2, okExternal = 3 };

class Object {
 public:
  Object(std::int32_t id, std::int32_t kind) : ID(id), Kind(kind) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual std::int32_t Inside(const TVector3& point) const = 0;
  virtual double DistanceFromOutside(const TVector3& direction, const TVector3& point) const = 0;
  virtual double DistanceFromInside(const TVector3& direction, const TVector3& point) const = 0;

  std::int32_t ID;
  std::int32_t Kind;
  TVector3 Position{0.0, 0.0, 0.0};
  const MaterialRecord* Material = nullptr;
};

// A body of the caller, known only through its two callbacks.
class ExternalObject final : public Object {
 public:
  ExternalObject(std::int32_t id, const MaterialRecord* material, InsideCallback inside,
                 DistanceCallback distance)
      : Object(id, okExternal), InsideFn(inside), DistanceFn(distance) {
    Material = material;
  }
  std::int32_t Inside(const TVector3& p) const override {
    return InsideFn ? InsideFn(ID, p[0], p[1], p[2]) : 0;
  }
  double DistanceFromOutside(const TVector3& d, const TVector3& p) const override {
    return DistanceFn ? DistanceFn(ID, +1, p[0], p[1], p[2], d[0], d[1], d[2]) : -1.0;
  }
  double DistanceFromInside(const TVector3& d, const TVector3& p) const override {
    return DistanceFn ? DistanceFn(ID, -1, p[0], p[1], p[2], d[0], d[1], d[2]) : -1.0;
  }

  InsideCallback InsideFn;
  DistanceCallback DistanceFn;
};

// A body taking part in transport; without a body it contains nothing and is never reached.
class Objective : public Object {
 public:
  Objective(std::int32_t id, std::int32_t kind, ExternalObject* body) : Object(id, kind), Body(body) {
    if (body) {
      Position = body->Position;
      Material = body->Material;
    }
  }
  std::int32_t Inside(const TVector3& p) const override { return Body ? Body->Inside(p) : 0; }
  double DistanceFromOutside(const TVector3& d, const TVector3& p) const override {
    return Body ? Body->DistanceFromOutside(d, p) : -1.0;
  }
  double DistanceFromInside(const TVector3& d, const TVector3& p) const override {
    return Body ? Body->DistanceFromInside(d, p) : -1.0;
  }

  ExternalObject* Body;
  // Another objective on the same body answers for this one in the photon walks (a detector's
  // companions, reached through it).
  bool Shadowed = false;
};

class Substance final : public Objective {
 public:
  Substance(std::int32_t id, ExternalObject* body) : Objective(id, okSubstance, body) {}
};

class Source;
class Detector;
struct PhotonHistory;
struct TNodeArena;

struct Session {
  std::int32_t ResultMode = 0;
  std::vector<PhotonHistory> Slots;
  std::vector<std::unique_ptr<TNodeArena>> Arenas;  // where the slots' nodes lie
  // Nodes per history to make room for: the mean of the latest run, plus a margin.
  std::size_t ExpectedNodes = 6;
  // Kept oldest first; every walk and lookup runs from the back, newest first.
  std::vector<std::unique_ptr<MaterialRecord>> Materials;
  // ADDMATERIAL was given constants no material record can be made of: the bodies of that index
  // would be crossed as empty space, so the session runs no history (RUNGAMMA answers 0).
  bool MaterialRefused = false;
  std::vector<std::unique_ptr<ExternalObject>> Geometry;
  std::vector<std::unique_ptr<Objective>> Objectives;
  // The sources and detectors among the objectives, in the same order: the walks at every source
  // choice and at the end of every history pass over nothing else.
  std::vector<Source*> Sources;
  std::vector<Detector*> Detectors;

  Session();
  ~Session();

  // Pushes an objective on the list (and on the list of its kind). A detector on a body other
  // detectors have answers for them in the photon walks: they become its companions.
  void AddObjective(std::unique_ptr<Objective> objective);

  const MaterialRecord* FindMaterial(std::int32_t index) const;
  ExternalObject* FindGeometry(std::int32_t id) const;
  Objective* FindObjective(std::int32_t id, std::int32_t kind) const;
  Source* FindSource(std::int32_t id) const;
  Detector* FindDetector(std::int32_t id) const;
};

// Global engine state outside the session.
inline std::unique_ptr<Session> CurrentSession;
inline double SpaceStep = 1e-6;
inline RotateCallback RotateFn = nullptr;
inline std::int32_t ThreadCount = 0;

void BeginSession();
void EndSession();

}  // namespace veltra::Nembo
