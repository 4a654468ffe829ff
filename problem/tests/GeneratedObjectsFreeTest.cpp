// Geometry made by every command that generates objects is freed without touching freed memory:
// when the problem loads its saved file over it, when that file is loaded and freed on its own, and
// when the problem is closed. Generated objects are built on the user's objects (the edge lines of a
// two-line surface on the user's points) and user objects on generated ones (a point on such an
// edge), so every order in which a model lets go of its objects is tried. Meant for the sanitizer
// build, where a read of a freed object stops the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "BVP.Problem.h"
#include "ClassUtils.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.Lines.h"
#include "Geometry.Surfaces.h"
#include "Models.Geometry.h"
#include "ProblemCommandTestSupport.h"

namespace veltra::testing {
namespace {

using TBuild = std::function<bool(TCommandProblem&)>;

struct TGeneratingCase {
  const char* name;
  TBuild build;
};

TGeomObject* Find(TCommandProblem& p, const std::string& name) {
  return AsClass<TGeomObject>(p.GeometryModel()->FindObjectByName(name));
}

// The name of a surface's generated edge line.
std::string EdgeOf(TCommandProblem& p, const std::string& surface, int index) {
  TGeomObject* s = Find(p, surface);
  TGeomObject* edge = s ? s->GetGeneratedObjects(index) : nullptr;
  return edge ? edge->Name() : std::string();
}

// P1 (0,0,0), P2 (1,0,0), P3 (0,1,0), P4 (1,1,0); L1 P1-P2, L2 P1-P3, L3 P2-P4, L4 P3-P4.
bool MakeSquare(TCommandProblem& p) {
  const char* at[4][2] = {{"0", "0"}, {"1", "0"}, {"0", "1"}, {"1", "1"}};
  for (int i = 0; i < 4; ++i)
    if (!p.CreatePoint("P" + std::to_string(i + 1), at[i][0], at[i][1], "0", "Cartesian")) return false;
  return p.CreateStraightLine("L1", "P1", "P2", "Cartesian") && p.CreateStraightLine("L2", "P1", "P3", "Cartesian") &&
         p.CreateStraightLine("L3", "P2", "P4", "Cartesian") && p.CreateStraightLine("L4", "P3", "P4", "Cartesian");
}

// A surface on one line given twice, which the creation commands refuse, as an older file holds it.
template <class TSurface>
bool AddSurfaceOnOneLineTwice(TCommandProblem& p, const std::string& line) {
  auto* l = AsClass<TBaseLine>(Find(p, line));
  if (!l) return false;
  auto* surface = new TSurface();
  if constexpr (std::is_same_v<TSurface, TTwoLineSurface>)
    surface->Create(l, l, nullptr);
  else
    surface->Create(l, l);
  surface->SetName("S");
  return p.AddExternalGeometryObject(surface);
}

const TStringArray BlockNames{"WX", "WY", "WZ"};
const TStringVectorArray BlockFaces{{"0", "WY*L[2]", "WZ*L[1]"}, {"WX", "WY*L[1]", "WZ*L[2]"},
                                    {"WX*L[1]", "0", "WZ*L[2]"}, {"WX*L[2]", "WY", "WZ*L[1]"},
                                    {"WX*L[2]", "WY*L[1]", "0"}, {"WX*L[1]", "WY*L[2]", "WZ"}};

const std::vector<TGeneratingCase>& GeneratingCases() {
  static const std::vector<TGeneratingCase> cases{
      {"StraightLine", [](TCommandProblem& p) { return MakeSquare(p); }},
      // The first generated edge runs from P1 to P1: both its ends are one user point.
      {"TwoLineSurfaceOnLinesSharingAPoint",
       [](TCommandProblem& p) { return MakeSquare(p) && p.CreateTwoLineSurface("S", "L1", "L2", "Cartesian"); }},
      {"TwoLineSurfaceOnOppositeLines",
       [](TCommandProblem& p) { return MakeSquare(p) && p.CreateTwoLineSurface("S", "L1", "L4", "Cartesian"); }},
      {"TwoLineSurfaceOnOneLineTwice",
       [](TCommandProblem& p) { return MakeSquare(p) && AddSurfaceOnOneLineTwice<TTwoLineSurface>(p, "L1"); }},
      {"FourLineSurface",
       [](TCommandProblem& p) { return MakeSquare(p) && p.CreateFourLineSurface("S", "L2", "L4", "L3", "L1"); }},
      {"ExtrudedSurface",
       [](TCommandProblem& p) { return MakeSquare(p) && p.CreateExtrudedSurface("S", "L1", "L2"); }},
      {"ExtrudedSurfaceOfALineAlongItself",
       [](TCommandProblem& p) { return MakeSquare(p) && AddSurfaceOnOneLineTwice<TExtrudedSurface>(p, "L1"); }},
      {"ParametricCurve",
       [](TCommandProblem& p) { return p.CreateParametric3DCurve("C", "l", "l*l", "0", "Cartesian", {}, {}); }},
      {"ParametricSurfaceWithALineOnIt",
       [](TCommandProblem& p) {
         return p.CreateParametric3DSurface("S", "L[1]", "L[2]", "0", "Cartesian", {}, {}) &&
                p.CreateLineOnSurface("C", "S", "l", "0.5", "Cartesian", {}, {});
       }},
      {"LineOnATwoLineSurface",
       [](TCommandProblem& p) {
         return MakeSquare(p) && p.CreateTwoLineSurface("S", "L1", "L2", "Cartesian") &&
                p.CreateLineOnSurface("C", "S", "l", "0.5", "Cartesian", {}, {});
       }},
      {"PointAtAUserLine", [](TCommandProblem& p) { return MakeSquare(p) && p.CreatePointAtLine("Q", "L1", "0.5"); }},
      // A user's point on a generated edge, whose ends are user points.
      {"PointAtAGeneratedEdge",
       [](TCommandProblem& p) {
         return MakeSquare(p) && p.CreateTwoLineSurface("S", "L1", "L2", "Cartesian") &&
                p.CreatePointAtLine("Q", EdgeOf(p, "S", 1), "0.5") &&
                p.CreatePointAtLine("R", EdgeOf(p, "S", 0), "0.5");
       }},
      {"LineThroughAGeneratedPoint",
       [](TCommandProblem& p) {
         return p.CreateParametric3DCurve("C", "l", "l*l", "0", "Cartesian", {}, {}) &&
                p.CreatePoint("Z", "0", "0", "1", "Cartesian") &&
                p.CreateStraightLine("L", "Z", EdgeOf(p, "C", 1), "Cartesian");
       }},
      {"CustomParametricSolids",
       [](TCommandProblem& p) {
         return p.CreateCustomParametricSolid("B", "TParametricParallelepiped", "Lead", {"1", "2", "3"}) &&
                p.CreateCustomParametricSolid("C", "TParametricCylinder", "Lead", {"0", "1", "2"});
       }},
      {"ParametricSolid",
       [](TCommandProblem& p) {
         return p.CreateParametricSolid("B", "Cartesian", "Lead", BlockNames, {"1", "2", "3"}, BlockFaces);
       }},
      {"SolidOfTheFacesOfAParametricSolid",
       [](TCommandProblem& p) {
         if (!p.CreateCustomParametricSolid("B", "TParametricParallelepiped", "Lead", {"1", "2", "3"})) return false;
         TGeomObject* block = Find(p, "B");
         for (int i = 0; block && i < block->GeneratedObjectsNumber(); ++i)
           if (TGeomObject* face = block->GetGeneratedObjects(i)) face->SetSelected(true);
         return p.CreateSolid("D", "Lead");
       }},
  };
  return cases;
}

class GeneratedObjectsFreeTest : public ::testing::TestWithParam<TGeneratingCase> {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("veltra_genfree_" + std::to_string(::getpid()) + "_" + GetParam().name);
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TCommandProblem* NewProblem() const {
    auto* p = new TCommandProblem;
    p->Create("Free", dir.string());
    AddIsotropicMaterial(*p, "Lead");
    return p;
  }

  std::filesystem::path dir;
};

// The names of the objects, sorted: a model read from a file lists generated objects last.
std::vector<std::string> NamesOf(const TGeomObjectArray& objects) {
  std::vector<std::string> names;
  for (const TGeomObject* o : objects) names.push_back(o ? o->Name() : std::string("(nil)"));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(GeneratedObjectsFreeTest, IsMadeSavedLoadedAndFreedWithoutTouchingFreedObjects) {
  TCommandProblem* problem = NewProblem();
  ASSERT_TRUE(problem->LoadGeometryModel());
  ASSERT_TRUE(GetParam().build(*problem));
  const std::vector<std::string> made = NamesOf(problem->GeometryModel()->Objects());
  ASSERT_TRUE(problem->SaveGeometryModel());
  const std::string file = problem->GetModelFileName(TGeometryModel::StaticClass());

  // The model made by the commands is freed once the saved one is in its place.
  ASSERT_TRUE(problem->LoadGeometryModelFrom(file));
  EXPECT_EQ(NamesOf(problem->GeometryModel()->Objects()), made);

  // The saved file on its own: read, linked, freed.
  TBaseModel* loaded = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(file, loaded, error)) << error;
  auto* geometry = AsClass<TGeometryModel>(loaded);
  ASSERT_NE(geometry, nullptr);
  EXPECT_TRUE(geometry->RestoreConnections(false, error)) << error;
  EXPECT_EQ(NamesOf(geometry->Objects()), made);
  EXPECT_TRUE(geometry->DestroyAllObjects(error)) << error;
  Free(loaded);

  // Closing the problem frees the model it loaded.
  Free(problem);
}

// What the commands made is saved as it reads back: the first open and save of a file the program
// just wrote leaves it as it was (the owners each object lists included).
TEST_P(GeneratedObjectsFreeTest, IsSavedAsItReadsBack) {
  TCommandProblem* problem = NewProblem();
  ASSERT_TRUE(problem->LoadGeometryModel());
  ASSERT_TRUE(GetParam().build(*problem));
  ASSERT_TRUE(problem->SaveGeometryModel());
  const std::string file = problem->GetModelFileName(TGeometryModel::StaticClass());
  const std::string again = (dir / "Again.gmdl").string();
  ASSERT_TRUE(problem->LoadGeometryModelFrom(file));
  ASSERT_TRUE(problem->SaveGeometryModelAs(again));
  const auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string written = bytesOf(file);
  const std::string resaved = bytesOf(again);
  EXPECT_EQ(resaved.size(), written.size());
  EXPECT_TRUE(resaved == written) << "the saved file changed on its first open and save";
  Free(problem);
}

INSTANTIATE_TEST_SUITE_P(EveryGeneratingCommand, GeneratedObjectsFreeTest, ::testing::ValuesIn(GeneratingCases()),
                         [](const ::testing::TestParamInfo<TGeneratingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace veltra::testing
