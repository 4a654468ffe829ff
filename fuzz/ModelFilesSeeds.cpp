// Writes the seed corpus of the model-file target: a small model of every kind, made and saved the
// way the models' tests make and save theirs (materials, a geometry with points, a line, a plane, a
// formula curve and surface, a meshed plane with a condition, a source and a detector on a box, a
// result, a fictitious region in the box), a geometry of each creation command that generates
// objects, and the problem file of a gamma problem.
//
//   fuzz_model_seeds <corpus folder>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Points.h"
#include "Geometry.Simples.h"
#include "FCR.Spherical.h"
#include "Models.Boundary.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "ModelFilesSupport.h"
#include "Physics.Materials.h"
#include "Reflection.h"
#include "Results.Base.h"
#include "SampleModels.h"
#include "Viziv.Problem.h"

namespace {

using namespace veltra;
namespace fs = std::filesystem;

bool Save(TBaseModel* model, const fs::path& file) {
  std::string error;
  const bool ok = TBaseModel::UnLoadModel(true, false, file.string(), model, error);
  if (!ok) std::fprintf(stderr, "fuzz_model_seeds: %s: %s\n", file.c_str(), error.c_str());
  return ok;
}

template <class M>
M* New() {
  return static_cast<M*>(NewModel(M::StaticClass(), nullptr));
}

// P1 (0,0,0), P2 (1,0,0), P3 (0,1,0), P4 (1,1,0); L1 P1-P2, L2 P1-P3, L3 P2-P4, L4 P3-P4.
bool MakeSquare(TGeometryModel& g, std::string& error) {
  const char* at[4][2] = {{"0", "0"}, {"1", "0"}, {"0", "1"}, {"1", "1"}};
  for (int i = 0; i < 4; ++i)
    if (!g.CreatePoint("P" + std::to_string(i + 1), at[i][0], at[i][1], "0", "Cartesian", error)) return false;
  const char* ends[4][2] = {{"P1", "P2"}, {"P1", "P3"}, {"P2", "P4"}, {"P3", "P4"}};
  for (int i = 0; i < 4; ++i)
    if (!g.CreateStraightLine("L" + std::to_string(i + 1), ends[i][0], ends[i][1], "Cartesian", error)) return false;
  return true;
}

std::string EdgeOf(TGeometryModel& g, const std::string& surface, int index) {
  auto* s = AsClass<TGeomObject>(g.FindObjectByName(surface));
  TGeomObject* edge = s ? s->GetGeneratedObjects(index) : nullptr;
  return edge ? edge->Name() : std::string();
}

// Each command that generates objects, built on the user's objects or with user objects built on
// what it generated; one file each, as their drawn nodes make a file of several surfaces longer
// than the target's inputs. A parametric solid's file runs to megabytes and is left out.
struct TGeneratingSeed {
  const char* file;
  std::function<bool(TGeometryModel&, std::string&)> make;
};

const std::vector<TGeneratingSeed>& GeneratingSeeds() {
  static const std::vector<TGeneratingSeed> seeds{
      {"seed-two-line.gmdl",
       [](TGeometryModel& g, std::string& e) {
         // The first generated edge runs from P1 to P1; a user's point lies on the second.
         return MakeSquare(g, e) && g.CreateTwoLineSurface("S", "L1", "L2", "Cartesian", e) &&
                g.CreatePointAtLine("Q", EdgeOf(g, "S", 1), "0.5", e);
       }},
      {"seed-four-line.gmdl",
       [](TGeometryModel& g, std::string& e) {
         return MakeSquare(g, e) && g.CreateFourLineSurface("S", "L2", "L4", "L3", "L1", e);
       }},
      {"seed-extruded.gmdl",
       [](TGeometryModel& g, std::string& e) { return MakeSquare(g, e) && g.CreateExtrudedSurface("S", "L1", "L2", e); }},
      {"seed-line-on-surface.gmdl",
       [](TGeometryModel& g, std::string& e) {
         return g.CreateParametric3DSurface("S", "L[1]", "L[2]", "0", "Cartesian", {}, {}, e) &&
                g.CreateLineOnSurface("C", "S", "l", "0.5", "Cartesian", {}, {}, e) &&
                g.CreatePointAtLine("Q", "C", "0.25", e);
       }},
  };
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_model_seeds <corpus folder>\n");
    return 2;
  }
  fuzz::InitializeModelFileReading();
  const fs::path corpus = argv[1];
  fs::create_directories(corpus);
  std::string error;
  bool ok = true;

  TMaterialModel* materials = sample::MaterialModel(error);
  ok = materials && Save(materials, corpus / "seed.mmdl") && ok;

  TPlane* plane = nullptr;
  TGeometryModel* geometry = sample::GeometryModel(plane, error);
  ok = Save(geometry, corpus / "seed.gmdl") && ok;
  for (const TGeneratingSeed& seed : GeneratingSeeds()) {
    auto* generating = New<TGeometryModel>();
    const bool made = seed.make(*generating, error);
    if (!made) std::fprintf(stderr, "fuzz_model_seeds: %s: %s\n", seed.file, error.c_str());
    ok = made && Save(generating, corpus / seed.file) && ok;
    TBaseModel* freed = generating;
    TBaseModel::DestroyModel(freed, error);
  }
  // The solid the measuring objects and the region are built on has a model of its own.
  TParametricParallelepiped* box = nullptr;
  TGeometryModel* solids = sample::SolidsModel(box);

  auto* boundary = New<TBoundaryModel>();
  ok = sample::MeshThePlane(*boundary, geometry, plane, error) && Save(boundary, corpus / "seed.bmdl") && ok;

  auto* measuring = New<TMeasuringModel>();
  ok = sample::PlaceSourceAndDetector(*measuring, solids, box, error) && Save(measuring, corpus / "seed.nmdl") && ok;

  auto* results = New<TResultModel>();
  ok = sample::AddHeatResult(*results) && Save(results, corpus / "seed.rmdl") && ok;

  auto* regions = New<TFictitiousModel>();
  regions->SetGeometry(solids);
  ok = regions->CreateFCR(box, TGeneralSphere::StaticClass(), "Inner sphere", {"2", "0", "0.75"}, {"0", "0", "0"},
                          error) &&
       Save(regions, corpus / "seed.fmdl") && ok;

  auto* problem = new TGammaProblem;
  problem->Create(fuzz::ProblemName, corpus.string());
  ok = problem->SaveProblemData() && ok;

  Free(problem);
  for (TBaseModel* model : {static_cast<TBaseModel*>(regions), static_cast<TBaseModel*>(results),
                            static_cast<TBaseModel*>(measuring), static_cast<TBaseModel*>(boundary),
                            static_cast<TBaseModel*>(solids), static_cast<TBaseModel*>(geometry),
                            static_cast<TBaseModel*>(materials)})
    TBaseModel::DestroyModel(model, error);
  if (!ok) std::fprintf(stderr, "fuzz_model_seeds: %s\n", error.c_str());
  return ok ? 0 : 1;
}
