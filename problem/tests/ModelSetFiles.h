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
#include "SampleModels.h"
#include "Results.Base.h"
#include "UntypedTestSupport.h"
#include "Viziv.Problem.h"

namespace veltra::testing {

inline test::TBytes FileBytes(const std::string& path) { return test::FileBytesAt(path); }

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

    TMaterialModel* materials = sample::MaterialModel(error);
    ASSERT_NE(materials, nullptr) << error;
    models.push_back(Save(materials, "m.mmdl"));

    TPlane* plane = nullptr;
    TGeometryModel* geometry = sample::GeometryModel(plane, error);
    auto* boundary = New<TBoundaryModel>();
    ASSERT_TRUE(sample::MeshThePlane(*boundary, geometry, plane, error)) << error;
    models.push_back(Save(boundary, "b.bmdl"));
    models.push_back(Save(geometry, "g.gmdl"));

    TParametricParallelepiped* box = nullptr;
    TGeometryModel* solids = sample::SolidsModel(box);
    auto* measuring = New<TMeasuringModel>();
    ASSERT_TRUE(sample::PlaceSourceAndDetector(*measuring, solids, box, error)) << error;
    models.push_back(Save(measuring, "n.nmdl"));
    TBaseModel* freed = solids;
    TBaseModel::DestroyModel(freed, error);

    auto* results = New<TResultModel>();
    ASSERT_TRUE(sample::AddHeatResult(*results));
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
