// The geometry's ID counter after a file that holds the largest ID a file may hold: making an
// object then fails with a message and changes nothing, what is saved next reads back, and once
// that model is closed a new problem (its working space first) is made in the same session.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "Geometry.Points.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "ObjectIDs.h"
#include "ProblemCommandTestSupport.h"

namespace veltra::testing {
namespace {

using veltra::test::TBytes;

TBytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const TBytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ObjectIDCountersTest : public ProblemCommandTest {
 protected:
  // The problem's geometry file holding the point "Low" and the point "Top" with the last ID, loaded.
  void LoadTopID() {
    ASSERT_TRUE(problem->LoadGeometryModel());
    ASSERT_TRUE(problem->CreatePoint("Low", "0", "0", "0", "Cartesian"));
    ASSERT_TRUE(problem->CreatePoint("Top", "1", "2", "3", "Cartesian"));
    ASSERT_TRUE(problem->SaveGeometryModel());
    file = problem->GetModelFileName(TGeometryModel::StaticClass());
    WriteBytes(file, veltra::test::WithObjectID(ReadBytes(file), "Top", LastObjectID));
    ASSERT_TRUE(problem->LoadGeometryModelFrom(file));
    ASSERT_EQ(problem->GeometryModel()->MaxObjectID(), LastObjectID);
    mark = ReadLogEntries(logPath).size();
  }
  std::size_t ObjectCount() const { return problem->GeometryModel()->Objects().size(); }

  std::string file;
};

TEST_F(ObjectIDCountersTest, NoObjectIsMadeOnceTheLastIDIsTakenAndTheModelStaysAsItWas) {
  ASSERT_NO_FATAL_FAILURE(LoadTopID());
  AddMaterial("Lead");
  const std::size_t count = ObjectCount();
  const std::string exhausted = "No ID is left for a new object: IDs run from 0 to 2147483646 and the last one is taken.";
  struct Case {
    const char* what;
    bool (*make)(TCommandProblem&);
  };
  const Case cases[] = {
      {"a point", [](TCommandProblem& p) { return p.CreatePoint("P", "0", "0", "0", "Cartesian"); }},
      {"a preview point", [](TCommandProblem& p) { return p.TryCreatePoint("P", "0", "0", "0", "Cartesian"); }},
      {"a straight line", [](TCommandProblem& p) { return p.CreateStraightLine("L", "Low", "Top", "Cartesian"); }},
      {"a parametric solid",
       [](TCommandProblem& p) { return p.CreateCustomParametricSolid("B", "TParametricParallelepiped", "Lead", {"1", "1", "1"}); }},
      {"a copy",
       [](TCommandProblem& p) {
         AsClass<TGeomObject>(p.GeometryModel()->FindObjectByName("Top"))->SetSelected(true);
         return p.CopySelectedGeometryBasics(TGeomBasic::gbPoint) > 0;
       }},
      {"a merged file", [](TCommandProblem& p) { return p.AddGeometryFromModelFile(p.GetModelFileName(TGeometryModel::StaticClass())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mark = ReadLogEntries(logPath).size();
    EXPECT_FALSE(c.make(*problem));
    EXPECT_EQ(ObjectCount(), count);
    EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr);
    const auto entries = Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(entries.back().find(exhausted), std::string::npos) << entries.back();
    EXPECT_EQ(TGeomObject::CurrentID(), LastObjectID + 1) << "the counter never passes the largest Integer";
  }
  // What is saved next is read back by the same program.
  ASSERT_TRUE(problem->SaveGeometryModel());
  const TBytes saved = ReadBytes(file);
  EXPECT_TRUE(problem->LoadGeometryModelFrom(file));
  EXPECT_EQ(ObjectCount(), count);
  EXPECT_EQ(ReadBytes(file), saved);
}

TEST_F(ObjectIDCountersTest, OnceTheModelWithTheLastIDIsClosedANewProblemIsMadeAndNumbersFromZero) {
  ASSERT_NO_FATAL_FAILURE(LoadTopID());
  Free(problem);
  problem = nullptr;
  EXPECT_EQ(TGeomObject::CurrentID(), 0) << "no geometry model holds an ID";

  problem = new TCommandProblem;
  problem->Create("Next", (dir / "next").string());
  problem->SetInformationLog(&log);
  ASSERT_NE(problem->WorkingSpace(), nullptr);
  ASSERT_TRUE(problem->LoadGeometryModel());
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  EXPECT_EQ(AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName("A"))->ID(), 0);
}

// A geometry file merged into the open model takes IDs past those the model holds: the merged file's
// own IDs say nothing about the open model's.
TEST_F(ObjectIDCountersTest, ObjectsMergedFromAFileTakeIDsPastThoseOfTheOpenModel) {
  ASSERT_TRUE(problem->LoadGeometryModel());
  ASSERT_TRUE(problem->CreatePoint("Small", "0", "0", "0", "Cartesian"));
  const std::string small = (dir / "small.gmdl").string();
  ASSERT_TRUE(problem->SaveGeometryModelAs(small));
  ASSERT_TRUE(problem->DestroyAllGeometryObjects());
  for (const char* name : {"A", "B", "C", "D"}) ASSERT_TRUE(problem->CreatePoint(name, "1", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->AddGeometryFromModelFile(small));
  ASSERT_TRUE(problem->CreatePoint("E", "2", "0", "0", "Cartesian"));
  std::vector<int> ids;
  for (const TGeomObject* o : problem->GeometryModel()->Objects()) ids.push_back(o->ID());
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "IDs shared in one model";
  ASSERT_TRUE(problem->SaveGeometryModel());
  EXPECT_TRUE(problem->LoadGeometryModelFrom(problem->GetModelFileName(TGeometryModel::StaticClass())));
}

}  // namespace
}  // namespace veltra::testing
