#pragma once
// A small set of files the program writes: a model file of each kind the problem uses (materials,
// geometry with points, a line, a plane and parametric curve and surface, a boundary mesh with
// conditions, sources and detectors, a result) and a described gamma problem file, built through the
// program's own objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaProblemTestSupport.h"
#include "Geometry.h"
#include "Log.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Points.h"
#include "Geometry.Simples.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Results.Base.h"
#include "UntypedTestSupport.h"
#include "Viziv.Problem.h"

namespace veltra::testing {

inline test::TBytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return test::TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutFileBytes(const std::string& path, const test::TBytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class TModelSetTest : public TGammaFolderTest {
 protected:
  // The model files (materials, boundary, geometry, measuring, results) and the problem file.
  struct TModelSet {
    std::vector<std::string> Models;
    std::string Problem;
  };

  template <class M>
  static M* New() {
    return static_cast<M*>(NewModel(M::StaticClass(), nullptr));
  }

  // Saves the model, frees it and gives its file.
  std::string Save(TBaseModel* model, const std::string& file) {
    std::string error;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, true, Path(file), model, error)) << error;
    return Path(file);
  }

  // Opens the model file and, when it reads, saves it over itself.
  static bool OpenAndSaveModel(const std::string& path, std::string& errors) {
    TBaseModel* model = nullptr;
    if (!TBaseModel::LoadModelFromFile(path, model, errors)) return false;
    std::string saveErrors;
    return TBaseModel::UnLoadModel(true, true, path, model, saveErrors);
  }

  // Opens the file as the set's problem (put in the problem file's place and taken back after) and,
  // when it reads, saves the problem; errors gets what the problem logged.
  bool OpenAndSaveProblem(const std::string& path, const TModelSet& set, std::string& errors) {
    namespace fs = std::filesystem;
    fs::copy_file(path, set.Problem, fs::copy_options::overwrite_existing);
    TLog log;
    Capture(log);
    const std::size_t mark = Mark();
    auto* read = new TGammaProblem;
    read->Create("Study", dir.string());
    read->SetInformationLog(&log);
    const bool ok = read->ReadProblemData() && read->SaveProblemData();
    read->SetInformationLog(nullptr);
    Free(read);
    for (const std::string& line : Entries(mark)) errors += line + "\n";
    fs::copy_file(set.Problem, path, fs::copy_options::overwrite_existing);
    return ok;
  }

  // The problem is "Study", described "Lead shield study, 3 detectors".
  TModelSet WriteModelSet() {
    TModelSet written;
    WriteModels(written);
    return written;
  }

 private:
  void WriteModels(TModelSet& written) {
    std::string error;
    std::vector<std::string>& models = written.Models;

    auto* materials = New<TMaterialModel>();
    auto* air = NewObject<TIdealGas>();
    air->SetName("Ambient air");
    ASSERT_TRUE(materials->AddMaterial(air, error)) << error;
    models.push_back(Save(materials, "m.mmdl"));

    auto* geometry = New<TGeometryModel>();
    auto* a = NewGeomObject<TLocalPoint>(TVector{0, 0, 0});
    auto* b = NewGeomObject<TLocalPoint>(TVector{1, 0, 0});
    geometry->AddObject(a);
    geometry->AddObject(b);
    geometry->AddObject(NewGeomObject<TStraightLine>(a, b, nullptr));
    auto* plane = NewGeomObject<TPlane>();
    geometry->AddObject(plane);
    if (TBaseLine* curve = geometry->GetParametric3DCurve("C", "k*l", "0", "0", "Cartesian", {"k"}, {"3"}, error))
      geometry->AddObject(curve);
    if (TBaseSurface* surface = geometry->GetParametric3DSurface("S", "L[1]", "0", "L[2]", "Cartesian", {}, {}, error))
      geometry->AddObject(surface);

    auto* boundary = New<TBoundaryModel>();
    boundary->AssignGeometry(geometry);
    auto* set = boundary->CreateMeshOnSurface(plane, "Constant (1 node)", "Quad", "2", "2", "2", "2", "1", "1", "1", "1",
                                              error);
    ASSERT_TRUE(set && set->SetTemperatureI("T", "GX[1]", error)) << error;
    models.push_back(Save(boundary, "b.bmdl"));
    models.push_back(Save(geometry, "g.gmdl"));

    auto* solids = New<TGeometryModel>();
    auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "2", "3"});
    solids->AddObject(box);
    auto* measuring = New<TMeasuringModel>();
    measuring->SetGeometry(solids);
    box->SetSelected(true);
    ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Volume", "662000", error), 1) << error;
    box->SetSelected(true);
    ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
    models.push_back(Save(measuring, "n.nmdl"));
    TBaseModel* freed = solids;
    TBaseModel::DestroyModel(freed, error);

    auto* results = New<TResultModel>();
    auto* result = new TResult;
    result->Create("Heat", NewObject<TCartesianSystem>());
    const TVectorMatrix nodes{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    const TVectorMatrix normals{TVectorArray(4, TVector{0, 0, 1})}, t1{TVectorArray(4, TVector{1, 0, 0})},
        t2{TVectorArray(4, TVector{0, 1, 0})};
    const TMatrix values{{0, 0.25, 1, 0.5}};
    ASSERT_TRUE(result->AddScalarResults(nodes, normals, t1, t2, {{{0, 1, 2, 3}}}, &values, nullptr, pqTemperature, ""));
    ASSERT_TRUE(results->AddResult(result));
    models.push_back(Save(results, "r.rmdl"));

    auto* problem = new TGammaProblem;
    problem->Create("Study", dir.string());
    problem->SetDescription("Lead shield study, 3 detectors");
    ASSERT_TRUE(problem->SaveProblemData());
    Free(problem);
    written.Problem = Path("Study.gprm");
  }
};

}  // namespace veltra::testing
