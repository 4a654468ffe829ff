#pragma once
// What the benchmarks of whole problems share: every class a gamma problem reads and writes,
// registered once, and materials and solids added to a problem by their values.

#include <string>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Physics.Materials.Assembly.h"
#include "Physics.Materials.h"
#include "Viziv.Assembly.h"
#include "Viziv.Problem.h"

namespace veltra::bench {

inline void RegisterProblemClassesOnce() {
  static const bool registered = [] {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterMeasuringModelClasses();
    RegisterGammaSolverClasses();
    RegisterGammaProblemClasses();
    RegisterMaterialClasses();
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
    RegisterBoundaryModelClasses();
    return true;
  }();
  (void)registered;
}

inline void AddMaterial(TGammaProblem& problem, const std::string& name, TFloat z, TFloat rho, TFloat za) {
  auto* m = NewObject<TIsotropicSolid>();
  m->SetName(name);
  m->SetZ(z);
  m->SetZA(za);
  m->SetDensity(rho);
  problem.AddMaterial(m);
}

// A solid of class S with its Local System of class C placed at at, added to the problem's geometry.
template <class S, class C>
TBaseSolid* AddSolid(TGammaProblem& problem, const std::string& name, const std::string& material, const TVector& at,
                     const TStringArray& values) {
  auto* system = NewObject<C>();
  system->SetTranslation(at);
  auto* solid = NewGeomObject<S>(system, values);
  Free(system);
  solid->SetName(name);
  solid->SetMaterialName(material);
  problem.GeometryModel()->AddObject(solid);
  return solid;
}

}  // namespace veltra::bench
