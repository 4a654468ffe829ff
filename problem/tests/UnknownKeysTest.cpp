// A key this program does not know, in a model file of every kind and in the problem file, is passed
// over whole whatever the store wrote under it: the file opens as the file without the key, and its
// first save is that file byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaProblemTestSupport.h"
#include "Log.h"
#include "Geometry.h"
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
#include "UnknownKeys.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;
using test::TBytes;

TBytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFileBytes(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

template <class M>
M* New() {
  return static_cast<M*>(NewModel(M::StaticClass(), nullptr));
}

class UnknownKeys : public TGammaFolderTest {
 protected:
  // Saves the model, frees it and gives its file.
  std::string Save(TBaseModel* model, const std::string& file) {
    std::string error;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, true, Path(file), model, error)) << error;
    return Path(file);
  }
};

TEST_F(UnknownKeys, AnUnknownKeyOfAnyValueTheStoreWritesLeavesEveryFileAsItWas) {
  std::string error;
  std::vector<std::string> models;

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
  const std::string problemFile = Path("Study.gprm");

  std::vector<TBytes> files;
  for (const std::string& m : models) files.push_back(FileBytes(m));
  files.push_back(FileBytes(problemFile));
  // A geometry object read alone frees its generated objects only when told to (in a model, the
  // model owns them).
  auto records = test::NestedObjectRecords(files, dir, [](TObject* object) {
    if (auto* geom = AsClass<TGeomObject>(object)) geom->SetDestroyGenerated(true);
    Free(object);
  });
  // A whole model is a record of the classes above, each of which is put in on its own.
  std::erase_if(records, [](const auto& record) { return FindModelClass(record.first) != nullptr; });
  // Coordinate systems, translators, plot meshes, plot parameters, mesh parameters, conditions,
  // result data and element sets among them.
  for (const char* cls : {"TCartesianSystem", "TTranslator", "TProblemPlotParameters", "TSurfaceElements"})
    EXPECT_TRUE(records.count(cls)) << cls;
  const std::vector<test::TUnknownValue> unknown = test::UnknownValues(records);

  const auto expectKept = [&](const TBytes& good, std::size_t at, const std::function<bool(const std::string&, std::string&)>& openAndSave) {
    for (const test::TUnknownValue& value : unknown) {
      const bool beforeAKey = at != test::RecordEnd(good);
      if (beforeAKey && !value.BeforeAKey) continue;
      SCOPED_TRACE(value.What + (beforeAKey ? ", before a key" : ", as the last key"));
      const std::string path = Path("k.dat");
      PutFileBytes(path, test::WithUnknownKey(good, at, value.Bytes));
      std::string errors;
      EXPECT_TRUE(openAndSave(path, errors)) << errors;
      EXPECT_NE(errors.find("Data \"K\" ("), std::string::npos) << errors;
      EXPECT_TRUE(FileBytes(path) == good);
    }
  };
  for (std::size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(models[i]);
    const TBytes& good = files[i];
    for (const std::size_t at : {test::ModelRecordStart(good), test::RecordEnd(good)})
      expectKept(good, at, [](const std::string& path, std::string& errors) {
        TBaseModel* model = nullptr;
        if (!TBaseModel::LoadModelFromFile(path, model, errors)) return false;
        std::string saveErrors;
        return TBaseModel::UnLoadModel(true, true, path, model, saveErrors);
      });
  }
  {
    SCOPED_TRACE("the problem file");
    const TBytes good = files.back();
    // The problem's record, and the record of its translator, the first value in it.
    const TBytes translator = test::TByteBuilder().Str("Translator").Str("TTranslator").Bytes();
    const std::size_t inTranslator = test::FindBytes(good, translator) + translator.size();
    ASSERT_LT(inTranslator, good.size());
    for (const std::size_t at : {std::size_t(54), inTranslator, test::RecordEnd(good)})
      expectKept(good, at, [&](const std::string& path, std::string& errors) {
        fs::copy_file(path, problemFile, fs::copy_options::overwrite_existing);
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
        fs::copy_file(problemFile, path, fs::copy_options::overwrite_existing);
        return ok;
      });
  }
}

}  // namespace
}  // namespace veltra::testing
