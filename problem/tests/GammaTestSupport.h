#pragma once
// The gamma solver's test scene: three cubes whose surfaces are analytic (the slab method stands
// for their meshes), the material and measuring models around them, a log captured into a
// temporary file, and the engine replaced by a table that records every set-up call as text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Geometry.ParametricSolids.h"
#include "IO.Untyped.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Physics.Materials.h"
#include "PlanesLinesBoxes.h"
#include "StoredSourceValues.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

inline constexpr TFloat NaN = std::numeric_limits<TFloat>::quiet_NaN();

// The closed cube [-h, h]^3, with distances by the slab method: the entering distance when the ray
// starts outside and hits it, minus the leaving distance from inside, NaN when it misses.
class TCubeBoundary : public TGammaBoundary {
 public:
  explicit TCubeBoundary(TFloat half, TVector centre = ZeroVector) : fHalf(half), fCentre(centre) {}
  bool PointInside(const TVector& p) const override { return Max(p) <= fHalf; }
  bool PointInsidePrecise(const TVector& p) const override { return Max(p) < fHalf; }
  TFloat DistanceFrom(const TVector& p, const TVector& d, TVector& crossing) const override {
    TFloat tin = -std::numeric_limits<TFloat>::infinity(), tout = -tin;
    for (int k = 0; k < 3; ++k) {
      const TFloat q = p[k] - fCentre[k];
      if (d[k] == 0) {
        if (std::fabs(q) > fHalf) return NaN;
        continue;
      }
      TFloat a = (-fHalf - q) / d[k], b = (fHalf - q) / d[k];
      if (a > b) std::swap(a, b);
      tin = std::max(tin, a);
      tout = std::min(tout, b);
    }
    if (tin > tout || tout <= 0) return NaN;
    const TFloat t = tin > 0 ? tin : -tout;
    for (int k = 0; k < 3; ++k) crossing[k] = p[k] + std::fabs(t) * d[k];
    return t;
  }
  TBoundingBox BoundingBox() const override {
    TBoundingBox box;
    for (int k = 0; k < 3; ++k) {
      box.Min[k] = fCentre[k] - fHalf;
      box.Max[k] = fCentre[k] + fHalf;
    }
    box.UpdateDelta();
    return box;
  }

 private:
  TFloat Max(const TVector& p) const {
    return std::max({std::fabs(p[0] - fCentre[0]), std::fabs(p[1] - fCentre[1]), std::fabs(p[2] - fCentre[2])});
  }
  TFloat fHalf;
  TVector fCentre;
};

// The boundary model as the solver sees it: solids listed in `bare` have no element sets.
class TCubeSurfaces : public TGammaSurfaces {
 public:
  bool HasBoundaries(const TBaseSolid* solid) const override {
    for (const TBaseSolid* s : bare)
      if (s == solid) return false;
    return true;
  }
  std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override {
    TVector centre = solid->Center();
    const auto moved = shift.find(solid->Name());
    if (moved != shift.end())
      for (int k = 0; k < 3; ++k) centre[k] += moved->second[k];
    return std::make_unique<TCubeBoundary>(half.count(solid->Name()) ? half.at(solid->Name()) : 1.0, centre);
  }
  std::vector<const TBaseSolid*> bare;
  // The model's cubes all lie at one place; the surfaces of these solids are moved apart, so that
  // the source's centre lies in none of the other bodies. The test can move or size others.
  std::map<std::string, TVector> shift{{"Wall", {0, 3, 0}}, {"Det", {3, 0, 0}}};
  std::map<std::string, TFloat> half;
};

// A body that holds every point and whose every way out is met at once: a photon in it crosses
// its face again and again without getting anywhere, as one does on a face that a step too short
// for the coordinates never passes. The engine gives such a history up.
class TEndlessBody : public TCubeBoundary {
 public:
  using TCubeBoundary::TCubeBoundary;
  bool PointInside(const TVector&) const override { return true; }
  bool PointInsidePrecise(const TVector&) const override { return true; }
  TFloat DistanceFrom(const TVector& p, const TVector&, TVector& crossing) const override {
    crossing = p;
    return -1e-300;
  }
};

class TEndlessSurfaces : public TCubeSurfaces {
 public:
  std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override {
    if (solid->Name() == "Endless") return std::make_unique<TEndlessBody>(1.0);
    return TCubeSurfaces::MakeBoundary(solid);
  }
};

// A log into a temporary file; Entries() gives "Level : text" per entry.
class TLogCapture {
 public:
  TLogCapture() {
    fPath = std::filesystem::temp_directory_path() /
            ("veltra_gamma_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
    std::filesystem::remove(fPath);
    log.SetWriteIntoDrawer(false);
    log.SetFileName(fPath.string());
  }
  ~TLogCapture() {
    log.SetWriteIntoFile(false);
    std::error_code ec;
    std::filesystem::remove(fPath, ec);
  }
  std::vector<std::string> Entries() const { return ReadLogEntries(fPath.string()); }
  TLog log;

 private:
  std::filesystem::path fPath;
};

// Engine calls as text, in order.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

inline std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

inline TPhotrakCalls RecordingCalls() {
  TPhotrakCalls t;
  t.BEGINSESSION = [] { Calls().push_back("BEGINSESSION"); };
  t.ENDSESSION = [] { Calls().push_back("ENDSESSION"); };
  t.ADDMATERIAL = [](int32_t i, double z, double rho, double za) {
    Calls().push_back("ADDMATERIAL " + std::to_string(i) + " " + Num(z) + " " + Num(rho) + " " + Num(za));
  };
  t.ADDGEOMETRY = [](int32_t gid, int32_t m, InsideCallback in, DistanceCallback dist) {
    Calls().push_back("ADDGEOMETRY " + std::to_string(gid) + " " + std::to_string(m) +
                      (in == GammaPointInside && dist == GammaDistance ? " callbacks" : " other"));
  };
  t.ADDSUBSTANCE = [](int32_t id, int32_t gid) {
    Calls().push_back("ADDSUBSTANCE " + std::to_string(id) + " " + std::to_string(gid));
  };
  t.ADDSOURCE = [](int32_t id, int32_t gid, double x, double y, double z, double e, double yield, double a) {
    Calls().push_back("ADDSOURCE " + std::to_string(id) + " " + std::to_string(gid) + " " + Num(x) + " " +
                      Num(y) + " " + Num(z) + " " + Num(e) + " " + Num(yield) + " " + Num(a));
  };
  t.SETSOURCEDIRECTION = [](int32_t id, double, double, double, double a1, double a2) {
    Calls().push_back("SETSOURCEDIRECTION " + std::to_string(id) + " " + Num(a1) + " " + Num(a2));
  };
  t.ADDDETECTOR = [](int32_t id, int32_t gid) {
    Calls().push_back("ADDDETECTOR " + std::to_string(id) + " " + std::to_string(gid));
  };
  t.SETDETECTORRESOLUTION = [](int32_t id, double e, double r) {
    Calls().push_back("SETDETECTORRESOLUTION " + std::to_string(id) + " " + Num(e) + " " + Num(r));
  };
  return t;
}

struct TFreeModel {
  void operator()(TBaseModel* m) const { Free(m); }
};

template <class T>
std::unique_ptr<T, TFreeModel> NewModelOf() {
  return std::unique_ptr<T, TFreeModel>(static_cast<T*>(NewModel(T::StaticClass(), nullptr)));
}

// A cube of side 2 of the given material, added to the model.
inline TBaseSolid* AddCubeTo(TGeometryModel& geometry, const std::string& name, const std::string& material) {
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"2", "2", "2"});
  box->SetName(name);
  box->SetMaterialName(material);
  geometry.AddObject(box);
  return box;
}

// An isotropic solid with the constants the engine reads, added to the model.
inline void AddMaterialTo(TMaterialModel& materials, const std::string& name, TFloat z, TFloat rho, TFloat za) {
  TBaseMaterial* m = NewObject<TIsotropicSolid>();
  m->SetName(name);
  m->SetZ(z);
  m->SetZA(za);
  static_cast<TMassMaterial*>(m)->SetDensity(rho);
  std::string error;
  EXPECT_TRUE(materials.AddMaterial(m, error)) << error;
}

// Vacuum of that name (density 0), added to the model: a point source's own solid of it warns of nothing.
inline void AddVacuumTo(TMaterialModel& materials, const std::string& name) {
  TBaseMaterial* m = NewObject<TVacuum>();
  m->SetName(name);
  std::string error;
  EXPECT_TRUE(materials.AddMaterial(m, error)) << error;
}

// Three cubes of side 2 (the analytic surfaces stand for their meshes), a material model, a measuring model and a
// boundary whose element sets the test can take away; the engine is replaced by the recorder.
class GammaSetUpTest : public ::testing::Test {
 public:
  GammaSetUpTest() : fRecorder(RecordingCalls()) {}
  // The tests ask the engine's callbacks directly, outside any run: they start from the state a
  // program starts with, not the algorithm or the kept error an earlier test's run left, and leave
  // none of theirs to the next test.
  void SetUp() override {
    GammaCallbackState() = TGammaCallbackState{};
    Calls().clear();
    surfaces = TCubeSurfaces{};
    TGeomObject::ResetCurrentID();
    TSource::ResetCurrentID();
    TDetector::ResetCurrentID();
    geometry = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    materials = static_cast<TMaterialModel*>(NewModel(TMaterialModel::StaticClass(), nullptr));
    measuring = static_cast<TMeasuringModel*>(NewModel(TMeasuringModel::StaticClass(), nullptr));
    measuring->SetGeometry(geometry);
    solver.reset(NewObject<TGammaSolver>());
    solver->SetSolutionLog(&capture.log);
  }
  void TearDown() override {
    solver.reset();
    Free(measuring);
    Free(materials);
    Free(geometry);
    GammaCallbackState() = TGammaCallbackState{};
  }
  TBaseSolid* AddCube(const std::string& name, const std::string& material) {
    return AddCubeTo(*geometry, name, material);
  }
  void AddMaterial(const std::string& name, TFloat z, TFloat rho, TFloat za) {
    AddMaterialTo(*materials, name, z, rho, za);
  }
  TSource* AddSource(TBaseSolid* solid, const std::string& type) {
    solid->SetSelected(true);
    std::string error;
    EXPECT_EQ(measuring->CreateSourcesForSelectedSolids(type, "662000", error), 1) << error;
    return measuring->Sources().back();
  }
  TDetector* AddDetector(TBaseSolid* solid) {
    solid->SetSelected(true);
    std::string error;
    EXPECT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
    return measuring->Detectors().back();
  }
  // The standard scene: a lead wall, a point source on the vacuum cube "Src" and a detector on "Det".
  void MakeScene() {
    AddMaterial("Lead", 82, 11.35, 0.3958);
    AddMaterial("NaI", 49.9, 3.67, 0.427);
    AddVacuumTo(*materials, "Vacuum");
    wall = AddCube("Wall", "Lead");
    src = AddCube("Src", "Vacuum");
    det = AddCube("Det", "NaI");
    source = AddSource(src, "Point");
    source->SetActivity(0.5);
    source->SetEnergyOut(85);
    detector = AddDetector(det);
  }
  bool PreSolve() { return solver->PreSolve(geometry, materials, &surfaces, measuring); }
  // The set-up of a fresh scene that build makes: whether it is accepted, and its log alone.
  bool PreSolveFresh(const std::function<void(GammaSetUpTest&)>& build, std::vector<std::string>& log) {
    TearDown();
    SetUp();
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    build(*this);
    const bool accepted = PreSolve();
    log = local.Entries();
    solver->SetSolutionLog(nullptr);
    return accepted;
  }
  // The same for the standard scene that change alters.
  bool PreSolveChangedScene(const std::function<void(GammaSetUpTest&)>& change, std::vector<std::string>& log) {
    return PreSolveFresh(
        [&](GammaSetUpTest& t) {
          t.MakeScene();
          change(t);
        },
        log);
  }

  TScopedPhotrakCalls fRecorder;
  TLogCapture capture;
  TGeometryModel* geometry = nullptr;
  TMaterialModel* materials = nullptr;
  TMeasuringModel* measuring = nullptr;
  TCubeSurfaces surfaces;
  std::unique_ptr<TGammaSolver> solver;
  TBaseSolid *wall = nullptr, *src = nullptr, *det = nullptr;
  TSource* source = nullptr;
  TDetector* detector = nullptr;
};

}  // namespace veltra::testing
