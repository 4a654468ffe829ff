/*
 * Owns the objects of the current session and finds them by number. Objectives holds the
 * ownership, while Sources, Detectors and the companion lists point into it. Lookups run from the
 * back, so the newest of several entries with the same number wins.
 */
#include "Nembo.Session.h"

#include "Nembo.Histories.h"
#include "Nembo.Sources.h"

namespace veltra::Nembo {

Session::Session() = default;
// Defined here because the header only declares the slot and arena types, which must be complete
// to be destroyed.
Session::~Session() = default;

void Session::AddObjective(std::unique_ptr<Objective> objective) {
  if (objective->Kind == okSource) Sources.push_back(static_cast<Source*>(objective.get()));
  if (objective->Kind == okDetector) {
    auto* detector = static_cast<Detector*>(objective.get());
    // A walk meets one objective per body, the newest: the new detector takes over the others there.
    if (detector->Body)
      for (Detector* other : Detectors)
        if (other->Body == detector->Body && !other->Shadowed) {
          // Companion lists stay flat: with A, B and C added on one body, C takes A from B and
          // then adds B itself, leaving C the only one not shadowed.
          detector->Companions = std::move(other->Companions);
          detector->Companions.push_back(other);
          other->Companions.clear();
          other->Shadowed = true;
          break;
        }
    Detectors.push_back(detector);
  }
  Objectives.push_back(std::move(objective));
}

const MaterialRecord* Session::FindMaterial(std::int32_t index) const {
  for (auto it = Materials.rbegin(); it != Materials.rend(); ++it)
    if ((*it)->Index == index) return it->get();
  return nullptr;
}

ExternalObject* Session::FindGeometry(std::int32_t id) const {
  for (auto it = Geometry.rbegin(); it != Geometry.rend(); ++it)
    if ((*it)->ID == id) return it->get();
  return nullptr;
}

Objective* Session::FindObjective(std::int32_t id, std::int32_t kind) const {
  for (auto it = Objectives.rbegin(); it != Objectives.rend(); ++it)
    if ((*it)->ID == id && (*it)->Kind == kind) return it->get();
  return nullptr;
}

Source* Session::FindSource(std::int32_t id) const {
  // The cast holds because the lookup also matches the kind.
  return static_cast<Source*>(FindObjective(id, okSource));
}

Detector* Session::FindDetector(std::int32_t id) const {
  return static_cast<Detector*>(FindObjective(id, okDetector));
}

void BeginSession() {
  EndSession();
  BuildTables();
  CurrentSession = std::make_unique<Session>();
  ThreadCount = 0;
}

void EndSession() {
  CurrentSession.reset();
  ReleaseTables();
}

}  // namespace veltra::Nembo
