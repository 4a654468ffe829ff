/*
 * Builds a small gamma problem through the problem's own calls, ready for a test to solve. SetUp
 * creates an empty problem in the test's folder and points its information log at the fixture's
 * log. A test then calls MakeScene, which adds materials, solids, mesh, source and detector in
 * that order, since each stage refers to the one before. After a solve, Spectra picks the result
 * tables out of that log.
 */
#pragma once
// A small meshed scene in a gamma problem of its own: a point source in an aluminium cylinder, an
// aluminium plate in front of it and a sodium iodide detector behind the plate, every solid meshed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaProblemTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Geometry.h"
#include "Physics.Materials.h"
#include "Viziv.Problem.h"

namespace veltra::testing {

class TGammaSceneTest : public TGammaFolderTest {
 protected:
  void SetUp() override {
    TGammaFolderTest::SetUp();
    Capture(log);
    problem = new TGammaProblem;
    problem->Create("Scene", dir.string());
    problem->SetInformationLog(&log);
  }
  void TearDown() override {
    // The problem holds a pointer to log, so it is freed while log is still in use.
    Free(problem);
    log.SetWriteIntoFile(false);
    TGammaFolderTest::TearDown();
  }
  // Density comes before za, the ratio of Z to atomic mass: for aluminium 13 / 26.98 = 0.4818. A
  // compound takes an effective Z, so z may be fractional.
  void AddMaterial(const std::string& name, TFloat z, TFloat rho, TFloat za) {
    auto* m = NewObject<TIsotropicSolid>();
    m->SetName(name);
    m->SetZ(z);
    m->SetZA(za);
    m->SetDensity(rho);
    ASSERT_TRUE(problem->AddMaterial(m));
  }
  template <class Solid, class System>
  TBaseSolid* AddSolid(const std::string& name, const std::string& material, const TVector& at,
                       const TStringArray& values) {
    auto* system = NewObject<System>();
    system->SetTranslation(at);
    auto* solid = NewGeomObject<Solid>(system, values);
    // The coordinate system is needed only while the solid is built from it.
    Free(system);
    solid->SetName(name);
    solid->SetMaterialName(material);
    problem->GeometryModel()->AddObject(solid);
    return solid;
  }
  // If the geometry model fails to load, the three solid pointers stay null.
  void MakeScene() {
    AddMaterial("Al", 13, 2.699, 0.48181);
    AddMaterial("NaI", 49.9, 3.67, 0.427);
    ASSERT_TRUE(problem->LoadGeometryModel());
    source = AddSolid<TParametricCylinder, TCylindricalSystem>("Source", "Al", {0, 0, -0.5},
                                                                          {"0.05", "0.5", "1"});
    plate = AddSolid<TParametricParallelepiped, TCartesianSystem>("Plate", "Al", {-2, -2, 1.5},
                                                                              {"4", "4", "0.5"});
    detector = AddSolid<TParametricParallelepiped, TCartesianSystem>("Detector", "NaI", {-2, -2, 2.5},
                                                                                 {"4", "4", "2"});
    ASSERT_TRUE(problem->LoadBoundaryModel());
    // The mesh, source and detector calls take the selected solids as their input, so selection
    // must precede each one.
    for (TBaseSolid* s : {source, plate, detector}) s->SetSelected(true);
    ASSERT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "400"));
    ASSERT_TRUE(problem->LoadMeasuringModel());
    source->SetSelected(true);
    ASSERT_TRUE(problem->CreateSources("Point", "662000"));
    detector->SetSelected(true);
    ASSERT_TRUE(problem->CreateDetectors());
    // 10000 photons in steps of 5000 make two steps.
    problem->SetTotalGammaCount(10000);
    problem->SetStepGammaCount(5000);
    problem->SetRandomizing(false);
  }
  // The spectra entries a solve wrote after the mark.
  std::vector<std::string> Spectra(std::size_t mark) const {
    std::vector<std::string> tables;
    // The marker may stand anywhere in an entry; log order is kept, and no match gives an empty
    // list.
    for (const std::string& e : Entries(mark))
      if (e.find("Viziv data:") != std::string::npos) tables.push_back(e);
    return tables;
  }

  TLog log;
  TGammaProblem* problem = nullptr;
  TBaseSolid* source = nullptr;    // carries the point source
  TBaseSolid* plate = nullptr;     // carries nothing but its mesh
  TBaseSolid* detector = nullptr;  // carries the detector
};

}  // namespace veltra::testing
