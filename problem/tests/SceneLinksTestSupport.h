#pragma once
// The meshed scene of GammaSceneTestSupport.h opened again as the program opens a problem, its
// dependants (the meshes, the source and the detector) loaded and unloaded apart from the geometry,
// and the object each of them is bound to: for the tests of what a stored link binds.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <string>

#include "Boundary.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Geometry.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Models.Boundary.h"
#include "Models.Measuring.h"
#include "Models.h"
#include "Viziv.Problem.h"

namespace veltra::testing {

class TSceneLinksTest : public TGammaSceneTest {
 public:
  // As the program opens a problem: its file, then the geometry (whose read notes are left to take).
  // The scene's solids of the problem before are forgotten.
  void OpenProblemAndGeometry(const std::filesystem::path& folder) {
    Free(problem);
    source = plate = detector = nullptr;
    problem = new TGammaProblem;
    problem->Create("Scene", folder.string());
    problem->SetInformationLog(&log);
    ASSERT_TRUE(problem->ReadProblemData());
    ASSERT_TRUE(problem->LoadGeometryModel());
  }
  void LoadDependants() {
    ASSERT_TRUE(problem->LoadBoundaryModel());
    ASSERT_TRUE(problem->LoadMeasuringModel());
  }
  void UnloadDependants() {
    ASSERT_TRUE(problem->UnLoadBoundaryModel());
    ASSERT_TRUE(problem->UnLoadMeasuringModel());
  }
  // work done on the problem name of folder, with its geometry loaded, in place of this fixture's
  // problem, which is this fixture's again afterwards (also when work fails an assertion).
  void InAnotherProblem(const std::string& name, const std::filesystem::path& folder,
                        const std::function<void()>& work) {
    auto* other = new TGammaProblem;
    other->Create(name, folder.string());
    std::swap(other, problem);
    const bool loaded = problem->LoadGeometryModel();
    EXPECT_TRUE(loaded) << "the geometry of " << name << " in " << folder;
    if (loaded) work();
    std::swap(other, problem);
    Free(other);
  }
  // Another problem of the scene's folder makes its geometry (make, on this fixture's problem) and saves
  // it as file, with the scene's geometry unloaded meanwhile, so that its IDs count from where the
  // scene's did; then the scene's geometry and dependants load again, and the other geometry in place
  // of the scene's, as Load Geometry Model From does.
  void LoadAnotherGeometryMadeBy(const std::string& file, const std::function<void()>& make) {
    UnloadDependants();
    ASSERT_TRUE(problem->UnLoadGeometryModel());
    InAnotherProblem("Other", dir, [&] {
      make();
      ASSERT_TRUE(problem->SaveGeometryModelAs(file));
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(problem->LoadGeometryModel());
    LoadDependants();
    ASSERT_TRUE(problem->LoadGeometryModelFrom(file));
  }
  std::string File(TModelClass cls) const { return problem->GetModelFileName(cls); }
  // With the dependants unloaded, the detector solid renamed "Crystal" and the plate's first face
  // "Front", and the geometry saved.
  void RenameWithTheDependantsUnloaded() {
    UnloadDependants();
    if (HasFatalFailure()) return;
    detector->SetName("Crystal");
    plate->GetSurfaces(0)->SetName("Front");
    ASSERT_TRUE(problem->SaveGeometryModel());
  }

  // Every dependant with the object it is bound to (nil for none).
  std::map<std::string, const TGeomObject*> Bindings() const {
    std::map<std::string, const TGeomObject*> bound;
    for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) bound[b->Name()] = b->Target();
    for (const TSource* s : problem->MeasuringModel()->Sources()) bound[s->Name()] = s->Original();
    for (const TDetector* d : problem->MeasuringModel()->Detectors()) bound[d->Name()] = d->Target();
    return bound;
  }
};

}  // namespace veltra::testing
