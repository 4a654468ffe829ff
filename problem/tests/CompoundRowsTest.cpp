// A row whose value is a compound (a local system, a position, a colour) takes "Property=value" for one
// property of it. Such a text must meet the judgement the create commands keep: a number that is no
// number, or a place beyond the drawable limit, is refused naming the row, and the object, what it
// generated and every other object of its model stay as they were, byte for byte. Driven over every
// registered class a model here holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.h"
#include "IO.Memory.h"
#include "ModelHolders.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Models.Boundary.h"
#include "Models.Measuring.h"
#include "Reflection.h"
#include "RowTextRefusals.h"

namespace veltra::testing {
namespace {

// The writable number properties of the compound a row holds; none when the row holds no compound
// one could assign a property of.
std::vector<std::string> AssignableNumbers(TObject* owner, PPropInfo row) {
  std::vector<std::string> names;
  if (!row->Writable() || !row->Readable() || row->PropType()->Kind != tkClass) return names;
  TObject* sub = GetObjectProp(owner, row);
  if (!sub) return names;
  for (PPropInfo p : GetPropList(sub))
    if (p->Writable() && p->PropType()->Kind == tkFloat) names.push_back(p->Name);
  if (row->CallerFrees) Free(sub);
  return names;
}

// The stored forms of the objects a holder's model lists after a reopen are not needed: the first
// object and its neighbour are compared in memory.
std::vector<std::uint8_t> StoredForm(TObject* object) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(WriteStoredForm(object, bytes)) << ObjectCaption(*object);
  return bytes;
}


class CompoundRowsOfEveryClass : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("veltra_compound_rows_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

// What the commands that make such a compound take of a huge number: an angle of a local system is
// taken at any finite size by the system editor, and a mesh side's grading ratio by the mesh
// commands; every other number places or sizes a geometry object.
bool HugeNumberTaken(const std::string& number) {
  for (const char* taken : {"AX", "AY", "AZ", "Ratio1", "Ratio2", "Ratio3", "Ratio4"})
    if (number == taken) return true;
  return false;
}

TEST_F(CompoundRowsOfEveryClass, RefuseANumberThatIsNoNumberOrAPlaceBeyondTheDrawableLimit) {
  int driven = 0;
  std::vector<std::string> faults;
  for (TClass cls : ClassAssembly().GetDescendants(TObject::StaticClass())) {
    if (!cls->CanCreate()) continue;
    std::unique_ptr<THolder> holder;
    std::vector<std::uint8_t> second;
    for (PPropInfo row : cls->GetPropList()) {
      if (!row->Writable() || row->PropType()->Kind != tkClass) continue;
      if (!holder) {
        holder = HolderOf(cls, (dir / (cls->ClassName + ".model")).string());
        if (!holder) break;
        second = StoredForm(holder->Second());
      }
      for (const std::string& number : AssignableNumbers(holder->First(), row)) {
        std::vector<const char*> values{"nan", "-inf"};
        if (!HugeNumberTaken(number)) values.push_back("1e200");
        for (const char* value : values) {
          const std::string text = number + "=" + value;
          const std::string where = cls->ClassName + "." + row->Name + " \"" + text + "\": ";
          const std::vector<std::uint8_t> first = StoredForm(holder->First());
          ++driven;
          if (test::RowTextRefusal(holder->First(), row->Name, text).empty()) faults.push_back(where + "taken");
          if (StoredForm(holder->First()) != first) faults.push_back(where + "the object changed");
        }
      }
    }
    if (holder && StoredForm(holder->Second()) != second) faults.push_back(cls->ClassName + ": another object changed");
  }
  EXPECT_GT(driven, 0);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// ---------------------------------------------------------------------------------------------
// Formula rows

// A curve's or a surface's formulas draw its shape: a formula typed into a Function row, given through
// the row of all three as "F1=...", or a parameter's value given through the Parameters row, that
// places the shape beyond the drawable limit or at no number is refused as the create commands refuse
// it, and the object and its neighbour stay as they were, byte for byte. A formula that keeps the
// shape drawable is taken. Each case on a model of its own, so that no case starts from what another
// left.
TEST_F(CompoundRowsOfEveryClass, AFormulaRowTakesOnlyAShapeTheCreateCommandsTake) {
  struct TFormulaRowCase {
    const char* row;
    const char* text;
  };
  const TFormulaRowCase refused[] = {
      {"Function1", "1e200"},       {"Function2", "0/0"},    {"Function3", "-1e200"},
      {"AllFunctions", "F1=1e200;"}, {"AllFunctions", "F3=0/0;"}, {"Parameters", "a=1e200;"},
      {"Parameters", "a=0/0;"},
  };
  int driven = 0;
  std::vector<std::string> faults;
  for (TClass cls : ClassAssembly().GetDescendants(TGeomObject::StaticClass())) {
    if (!cls->CanCreate() || !GetPropInfo(cls, "Function1") || !GetPropInfo(cls, "AllFunctions")) continue;
    int made = 0;
    for (const TFormulaRowCase& c : refused) {
      const std::unique_ptr<THolder> holder =
          HolderOf(cls, (dir / (cls->ClassName + std::to_string(++made) + ".formulas")).string());
      if (!holder) break;
      TObject* object = holder->First();
      // The model's objects start from formulas of their own kind's simplest shape.
      if (auto* curve = dynamic_cast<TCustomParametric3DCurve*>(object)) {
        curve->Translator()->AddVariable("a", "1");
        curve->SetFunctions({"a*l", "2*l", "1"});
      } else if (auto* surface = dynamic_cast<TCustomParametric3DSurface*>(object)) {
        surface->Translator()->AddVariable("a", "1");
        surface->SetFunctions({"a*L[1]", "L[2]", "1"});
      }
      const std::vector<std::uint8_t> first = StoredForm(object), second = StoredForm(holder->Second());
      const std::string where = cls->ClassName + "." + c.row + " \"" + c.text + "\": ";
      ++driven;
      if (test::RowTextRefusal(object, c.row, c.text).empty()) faults.push_back(where + "taken");
      if (StoredForm(object) != first) faults.push_back(where + "the object changed");
      if (StoredForm(holder->Second()) != second) faults.push_back(where + "another object changed");
      // A formula within the limit is taken.
      const std::string sum = "(" + GetStrProp(object, GetPropInfo(object, "Function1")) + ")+1";
      if (const std::string refusal = test::RowTextRefusal(object, "Function1", sum); !refusal.empty())
        faults.push_back(where + "then \"" + sum + "\" refused: " + refusal);
    }
  }
  EXPECT_GE(driven, 2 * static_cast<int>(std::size(refused)));
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// ---------------------------------------------------------------------------------------------
// A local system given from code

// The stored forms of an object and of everything it generated (a solid's faces and edges).
std::vector<std::vector<std::uint8_t>> CodeSystemStoredForms(TGeomObject* object) {
  TGeomObjectArray all{object};
  AddGeneratedObjects(all);
  std::vector<std::vector<std::uint8_t>> forms;
  for (TGeomObject* o : all) {
    // An object left at a place that is no number cannot be written at all: no bytes then.
    std::vector<std::uint8_t> bytes;
    if (!WriteStoredForm(o, bytes)) bytes.clear();
    forms.push_back(std::move(bytes));
  }
  return forms;
}

// Why a change of an object's place made from code was refused; "" when it was taken.
std::string CodeChangeRefusal(const std::function<void()>& change) {
  try {
    change();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

// A system like the object's own, its origin at (x, 0, 0).
void PlaceSystemOriginAt(TGeomObject& object, TFloat x) {
  const std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> system(LocalSystemCopy(object),
                                                                    [](TBaseSystem* s) { Free(s); });
  system->SetTranslation({x, 0, 0});
  object.SetLocalSystem(system.get());
}

// What a program calls to place or turn an object takes what its Local System row takes: a place that
// is no number or beyond the drawable limit is refused naming the object, and the object, what it
// generated and its neighbour stay as they were, byte for byte. An angle of any finite size is taken
// by the row, so Rotate is driven with what is no number only.
TEST_F(CompoundRowsOfEveryClass, ASystemGivenFromCodeIsJudgedAsTheLocalSystemRowJudgesIt) {
  struct TPath {
    const char* name;
    bool hugeTaken;
    std::function<void(TGeomObject&, TFloat)> change;
  };
  const std::vector<TPath> paths{
      {"SetLocalSystem", false, [](TGeomObject& o, TFloat x) { PlaceSystemOriginAt(o, x); }},
      {"Move", false, [](TGeomObject& o, TFloat x) { o.Move({x, 0, 0}); }},
      {"MoveTo", false, [](TGeomObject& o, TFloat x) { o.MoveTo({0, x, 0}); }},
      {"Rotate", true, [](TGeomObject& o, TFloat x) { o.Rotate({0, 0, x}); }},
  };
  const TFloat inf = std::numeric_limits<TFloat>::infinity();
  const std::vector<std::pair<const char*, TFloat>> values{
      {"nan", std::numeric_limits<TFloat>::quiet_NaN()}, {"-inf", -inf}, {"1e200", 1e200}};
  int driven = 0;
  std::vector<std::string> faults;
  for (TClass cls : ClassAssembly().GetDescendants(TGeomObject::StaticClass())) {
    if (!cls->CanCreate()) continue;
    const std::unique_ptr<THolder> holder = HolderOf(cls, (dir / (cls->ClassName + ".model")).string());
    if (!holder) continue;
    auto* first = AsClass<TGeomObject>(holder->First());
    if (!first || !first->LocalSystem()) continue;
    const auto second = StoredForm(holder->Second());
    for (const TPath& path : paths)
      for (const auto& textAndValue : values) {
        // A plain copy: a lambda below takes the value, which clang does not take of a binding.
        const auto& text = textAndValue.first;
        const auto value = textAndValue.second;
        if (path.hugeTaken && std::isfinite(value)) continue;
        const std::string where = cls->ClassName + " " + path.name + " " + text + ": ";
        const auto before = CodeSystemStoredForms(first);
        ++driven;
        const std::string refusal = CodeChangeRefusal([&] { path.change(*first, value); });
        if (refusal.empty())
          faults.push_back(where + "taken");
        else if (refusal.find("\"" + first->Name() + "\"") == std::string::npos)
          faults.push_back(where + "the refusal names no object: " + refusal);
        if (CodeSystemStoredForms(first) != before) faults.push_back(where + "the object changed");
      }
    // The control: a place within the limit is taken from code as from the row.
    if (const std::string refusal = CodeChangeRefusal([&] { first->Move({1, 2, 3}); }); !refusal.empty())
      faults.push_back(cls->ClassName + " Move by [1:2:3] refused: " + refusal);
    if (StoredForm(holder->Second()) != second) faults.push_back(cls->ClassName + ": another object changed");
  }
  EXPECT_GT(driven, 0);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// ---------------------------------------------------------------------------------------------
// A solve that fails changes no mesh

std::vector<std::vector<std::uint8_t>> StoredMeshes(const TBoundaryModel& model) {
  std::vector<std::vector<std::uint8_t>> forms;
  for (TBaseBoundaryElements* set : model.Boundaries()) forms.push_back(StoredForm(set));
  return forms;
}

std::vector<std::vector<std::uint8_t>> StoredObjectives(const TMeasuringModel& model) {
  std::vector<std::vector<std::uint8_t>> forms;
  for (TSource* s : model.Sources()) forms.push_back(StoredForm(s));
  for (TDetector* d : model.Detectors()) forms.push_back(StoredForm(d));
  return forms;
}

class FailedSolve : public TGammaSceneTest {
 protected:
  void SetUp() override {
    TGammaSceneTest::SetUp();
    MakeScene();
    problem->SetUpdateBoundary(true);
  }
  // The plate's system moved past every judgement, as a solid that reaches where nothing can be drawn
  // would stand should one come about all the same.
  void PlacePlate(const TVector& at) {
    TBaseSystem* system = nullptr;
    TBaseSystem::CopySystem(plate->LocalSystem(), system);
    system->MoveTo(at);
    plate->SetLocalSystemUnjudged(system);
    Free(system);
  }
};

// Typed into the plate's Local System row, X0 = 1e200 is refused and the plate keeps its volume (4 x 4 x
// 0.5). Should a solid reach beyond the drawable limit all the same, the solve is refused naming that,
// before a mesh is rebuilt: the meshes stay as they were, and with the solid back the set-up takes it.
TEST_F(FailedSolve, IsRefusedForAShapeTheCreateCommandsRefuseBeforeAnyMeshIsRebuilt) {
  const auto meshes = StoredMeshes(*problem->BoundaryModel());
  std::string error;
  EXPECT_FALSE(SetPropertyText(plate, "LocalSystem", "X0=1e200", error));
  // The refusal names the farthest place the plate keeps: its mean thickness 2 V / A = 16 / 40 = 0.4
  // lets the ray tracer follow it out to 4e9 from the origin, so its corner at X0 + 4 stops X0 at 4e9 - 4.
  const std::string lead = "\"X0\" of \"TCartesianSystem\" is out of range: Solid \"Plate\" keeps its shape only with X0 up to ";
  ASSERT_EQ(error.rfind(lead, 0), 0u) << error;
  EXPECT_NEAR(std::strtod(error.c_str() + lead.size(), nullptr), 4e9 - 4, 1e-12 * 4e9) << error;
  EXPECT_NEAR(plate->Volume(), 8, 1e-9);
  EXPECT_EQ(plate->LocalSystem()->Translation(), (TVector{-2, -2, 1.5}));

  PlacePlate({1e200, -2, 1.5});
  EXPECT_FALSE(problem->Solve());
  EXPECT_EQ(problem->SolutionRefusal(),
            "Solid \"Plate\" reaches too far to be drawn: its coordinates must stay within 1E+30 of the origin.");
  EXPECT_EQ(StoredMeshes(*problem->BoundaryModel()), meshes) << "no mesh rebuilt at 1e200";

  PlacePlate({-2, -2, 1.5});
  EXPECT_TRUE(problem->PreSolve()) << problem->SolutionRefusal();
  EXPECT_EQ(StoredMeshes(*problem->BoundaryModel()), meshes);
}

// A set-up refused after the meshes were rebuilt (a solid's material is missing) gives every mesh back
// as it stood: the plate, moved through its row, keeps its old mesh until a solve succeeds.
TEST_F(FailedSolve, RefusedAfterTheMeshesWereRebuiltGivesEveryMeshBack) {
  const auto meshes = StoredMeshes(*problem->BoundaryModel());
  std::string error;
  ASSERT_TRUE(SetPropertyText(plate, "LocalSystem", "Z0=1.75", error)) << error;
  // The rows take only a material of the problem; a material gone since (as a file names it) is
  // followed as a rename is, unjudged.
  plate->FollowMaterialRename("Lead");
  EXPECT_FALSE(problem->Solve());
  EXPECT_EQ(problem->SolutionRefusal(), "Material not found : Lead for Solid Plate");
  EXPECT_EQ(StoredMeshes(*problem->BoundaryModel()), meshes);

  plate->SetMaterialName("Al");
  EXPECT_TRUE(problem->PreSolve()) << problem->SolutionRefusal();
  EXPECT_NE(StoredMeshes(*problem->BoundaryModel()), meshes) << "the plate's mesh follows it";
}

// The set-up refreshes the sources and detectors from their solids before the solver's checks: the
// source's solid moved through its row carries the source along. A set-up refused after that gives every
// source and detector back as it stood, byte for byte; with the set-up taken, the source follows.
TEST_F(FailedSolve, RefusedAfterTheRefreshGivesEverySourceAndDetectorBack) {
  problem->SetUpdateMeasuring(true);
  std::string error;
  ASSERT_TRUE(SetPropertyText(source, "LocalSystem", "Z0=-0.25", error)) << error;
  const auto objectives = StoredObjectives(*problem->MeasuringModel());
  ASSERT_EQ(objectives.size(), 2U);
  plate->FollowMaterialRename("Lead");
  EXPECT_FALSE(problem->Solve());
  EXPECT_EQ(problem->SolutionRefusal(), "Material not found : Lead for Solid Plate");
  EXPECT_EQ(StoredObjectives(*problem->MeasuringModel()), objectives);

  plate->SetMaterialName("Al");
  EXPECT_TRUE(problem->PreSolve()) << problem->SolutionRefusal();
  EXPECT_NE(StoredObjectives(*problem->MeasuringModel()), objectives) << "the source follows its solid";
}

}  // namespace
}  // namespace veltra::testing
