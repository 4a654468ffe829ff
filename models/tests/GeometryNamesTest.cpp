// Geometry objects follow the one name rule of a model: a name is not empty, has no blank at either
// end and no other object of the geometry model has it. The Name row and the creation commands
// refuse what breaks it, and the reader repairs what an older release wrote, telling each repair.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Points.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "GeometryModelTestSupport.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra::testing {
namespace {

using veltra::test::TBytes;

// The bytes with every UTF-16 occurrence of from (as the store writes texts) replaced by to, which
// has the same length.
TBytes ReplacedText(TBytes bytes, const std::string& from, const std::string& to) {
  auto utf16 = [](const std::string& ascii) {
    std::vector<std::uint8_t> out;
    for (char c : ascii) {
      out.push_back(std::uint8_t(c));
      out.push_back(0);
    }
    return out;
  };
  const auto needle = utf16(from);
  const auto replacement = utf16(to);
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), needle.begin(), needle.end())) != bytes.end();)
    it = std::copy(replacement.begin(), replacement.end(), it);
  return bytes;
}

class GeometryNamesTest : public GeometryModelTest {
 protected:
  TBaseSolid* AddBox(const std::string& name, const TVector& at) {
    auto* system = NewObject<TCartesianSystem>();
    system->SetTranslation(at);
    auto* solid = NewGeomObject<TParametricParallelepiped>(system, TStringArray{"1", "1", "1"});
    Free(system);
    solid->SetName(name);
    model->AddObject(solid);
    return solid;
  }
};

// Every kind in the model, generated objects included, refuses through its Name row what breaks
// the rule and keeps its name.
TEST_F(GeometryNamesTest, TheNameRowOfEveryKindRefusesAnEmptyABlankEndedOrATakenName) {
  auto* a = AddPoint("A");
  auto* b = AddPoint("B", {1, 0, 0});
  auto* line = AddLine("L", a, b);
  TBaseSolid* tank = AddBox("Tank", {0, 0, 0});
  AddBox("Shield", {5, 0, 0});
  ASSERT_GT(tank->SurfaceNumber(), 0);
  TGeomObject* objects[] = {a, line, line->GetGeneratedObjects(0), tank, tank->GetSurfaces(0)};
  for (TGeomObject* o : objects) {
    SCOPED_TRACE(o->ClassName());
    const std::string kept = o->Name();
    for (const std::string& refused : {std::string(), std::string(" Tank "), std::string("Shield"),
                                       std::string("B")}) {
      EXPECT_THROW(o->SetName(refused), EConvertError) << Quoted(refused);
      EXPECT_THROW(SetPropText(o, GetPropInfo(o, "Name"), refused), EConvertError) << Quoted(refused);
      EXPECT_EQ(o->Name(), kept);
    }
    o->SetName(kept);  // its own name is no other object's
    o->SetName(kept + " new");
    EXPECT_EQ(o->Name(), kept + " new");
  }
}

// Objects made without a name of their own (generated faces, copies) never take one another object
// has: they get the next free one.
TEST_F(GeometryNamesTest, AMadeNameThatIsTakenBecomesTheNextFreeOne) {
  auto* p = AddPoint("P");
  p->SetSelected(true);
  int added = 0;
  std::string error;
  ASSERT_EQ(model->CopySelectedBasics(TGeomBasic::gbPoint, added, error), 1) << error;
  model->SelectAllBasics(TGeomBasic::gbBase, false);
  p->SetSelected(true);
  ASSERT_EQ(model->CopySelectedBasics(TGeomBasic::gbPoint, added, error), 1) << error;
  std::vector<std::string> names = Names(model->Objects());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Copy of P", "Copy of P (2)", "P"}));
}

// An older file with names the rule refuses opens: each is repaired and told, and what was built on
// the renamed objects is still built on them.
TEST_F(GeometryNamesTest, TheReaderRepairsRefusedNamesAndTellsEachRepair) {
  auto* a = AddPoint("PA");
  auto* b = AddPoint("PB", {2, 0, 0});
  AddLine("XLineX", a, b);
  AddBox("Shield", {0, 0, 0});
  AddBox("ShielD", {20, 0, 0});
  TBaseModel* saved = model;
  std::string error;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("new.gmdl"), saved, error)) << error;
  TBytes bytes = ReadFile(PathOf("new.gmdl"));
  bytes = ReplacedText(bytes, "PB", "PA");
  bytes = ReplacedText(bytes, "XLineX", " Line ");
  bytes = ReplacedText(bytes, "ShielD", "Shield");
  const std::string older = WriteFile("older.gmdl", bytes);

  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(older, read, error)) << error;
  TModelHolder hold(read);
  auto* loaded = static_cast<TGeometryModel*>(read);
  EXPECT_EQ(loaded->ReadRepairs(), (TStringArray{"\"Name\" of \"PA (2)\": \"PA\" read, \"PA (2)\" used.",
                                                 "\"Name\" of \"Line\": \" Line \" read, \"Line\" used.",
                                                 "\"Name\" of \"Shield (2)\": \"Shield\" read, \"Shield (2)\" used."}));
  ASSERT_TRUE(loaded->RestoreConnections(false, error)) << error;
  auto* line = AsClass<TStraightLine>(loaded->FindObjectByName("Line"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->LineLength(), 2) << "the line still runs to the point renamed";
  EXPECT_EQ(ReadFile(older), bytes) << "nothing is written until the user saves";
  std::vector<std::string> names = Names(loaded->Objects());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "every name unique";
}

}  // namespace
}  // namespace veltra::testing
