#pragma once
// A solid whose local system lies at a place, turned by Euler angles in degrees, named "Body" and
// made of lead, added to a geometry: the mesh tests judge a solid so wherever it lies and however it
// is turned.

#include "BaseTypes.h"
#include "CoordinateSystems.h"
#include "Geometry.Solids.h"
#include "Geometry.h"
#include "Models.Geometry.h"
#include "Reflection.h"

namespace veltra::testing {

// A new Solid made by its Create(system, args...).
template <class Solid, class... Args>
TBaseSolid* AddPlacedBody(TGeometryModel& geometry, const TVector& at, const TVector& angles, const Args&... args) {
  auto* system = NewObject<TCartesianSystem>();
  system->SetTranslation(at);
  system->SetEulerAngles(angles);
  TBaseSolid* solid = nullptr;
  try {
    solid = NewGeomObject<Solid>(system, args...);
  } catch (...) {
    Free(system);
    throw;
  }
  Free(system);
  solid->SetName("Body");
  solid->SetMaterialName("Lead");
  geometry.AddObject(solid);
  return solid;
}

}  // namespace veltra::testing
