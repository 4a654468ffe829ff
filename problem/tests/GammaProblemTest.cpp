// The gamma problem: its options, their log lines and problem-file keys, the solve frame, the
// total solution and the measuring commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Conversions.h"
#include "DamagedModelFiles.h"
#include "ModelSetFiles.h"
#include "GammaProblemTestSupport.h"
#include "Geometry.Elemented.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.PlotElements.h"
#include "IO.Untyped.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "RunTimeErrors.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// Writes the problem file with the base items and then whatever the test gives, so that files of
// other writers (no gamma keys, other integer tags, damaged bytes) can be made.
class TCraftedProblem : public TGammaProblem {
  VELTRA_CLASS(TCraftedProblem, TGammaProblem)
  bool WriteProblemData(TUntypedDataIO& untyped) override {
    // Calls TPhysicalProblem's writer directly instead of TGammaProblem's, so the file holds the
    // base items and no gamma key unless the hook below adds it.
    if (!TPhysicalProblem::WriteProblemData(untyped)) return false;
    // An unset hook is a valid state and gives a file of base items alone. Without the test,
    // calling the empty std::function would throw.
    if (keys) keys(untyped);
    // Comes after the hook, so that what the hook writes still belongs to the object's data.
    return untyped.FinishObjectData();
  }
  // Set between Make and SaveProblemData, since it runs while the file is being saved. A lambda
  // that captures a table row by reference therefore needs that row only until the save returns.
  std::function<void(TUntypedDataIO&)> keys;
};
VELTRA_BEGIN_CLASS(TCraftedProblem)
VELTRA_END_CLASS

// The option values of a problem, to compare two problems at once.
struct TOptions {
  // Filled by position in OptionsOf and in NewProblemOptions. A new member needs the same place in
  // all three, and because several neighbours are bools, two swapped values would still compile.
  TGammaAnalysis analysis;
  bool updateBoundary, updateMeasuring;
  Int64 total;
  std::int32_t step;
  bool logging, postEachStep;
  TFloat spaceStep;
  int pointInside;
  bool randomizing;
  std::int32_t threads;
  TResultTrajectories result;
  bool analyseDuplicated, resultEachStep;
  // Compares member by member, the space step included, with no tolerance: a step that came back
  // from a file changed in its last bit counts as different.
  bool operator==(const TOptions&) const = default;
};

// Reads through the public getters, so it sees what a caller would see. The total solution options
// are not part of it, and tests that care about them ask for them separately.
TOptions OptionsOf(const TGammaProblem& p) {
  return {p.Analysis(),       p.UpdateBoundary(),     p.UpdateMeasuring(),
          p.TotalGammaCount(), p.StepGammaCount(),    p.GammaLogging(),
          p.PostEachStep(),    p.SpaceStepDistance(), int(p.PointInsideAlgorithm()),
          p.Randomizing(),     p.ParallelThreads(),   p.ResultTrajectories(),
          p.AnalyseDuplicatedTrajectories(),          p.ResultEachStep()};
}

// What a new gamma problem starts with.
const TOptions NewProblemOptions{gaGamma3D, true, true, 1000000, 100000, false, false, 1e-6,
                                 piaExclusive, true, 1, rtDetectedOnly, false, false};

// Gives each test a new, unsaved problem named "Box" in the fixture's folder, with its log
// captured. The usual path is to change or craft a problem, save it, open the same file through a
// second problem, and compare options, notes or log entries written after a mark.
class GammaProblemTest : public TGammaFolderTest {
 protected:
  void SetUp() override {
    TGammaFolderTest::SetUp();
    Capture(log);
    problem = Make<TGammaProblem>("Box");
  }
  void TearDown() override {
    // Frees whatever problem the member holds, which need not be the one SetUp made: the total
    // solution test puts another in its place.
    Free(problem);
    log.SetWriteIntoFile(false);
    TGammaFolderTest::TearDown();
  }
  // Creates a problem of class P in the fixture's folder; the caller frees it. The name decides
  // the file, so two problems made with one name share a problem file. That is how a file written
  // by TCraftedProblem comes to be read by a plain TGammaProblem.
  template <class P>
  P* Make(const std::string& name) {
    auto* p = new P;
    p->Create(name, dir.string());
    p->SetInformationLog(&log);
    return p;
  }
  // A problem of the same name reading the file that is there now.
  TGammaProblem* Reread() {
    TGammaProblem* p = Make<TGammaProblem>("Box");
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value. The problem is thus returned even after a failed read, and the caller still has to
    // free it.
    EXPECT_TRUE(p->ReadProblemData());
    return p;
  }
  // The names of the file's items in their order (a scratch problem consumes the values).
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    std::string errors;
    // The names can only be listed by going through the whole object, and each value has to be
    // read before the next name is reached. The scratch problem does that reading, so the problem
    // under test keeps its own options.
    TGammaProblem* scratch = Make<TGammaProblem>("Scratch");
    // Without a log of its own, the scratch problem cannot add lines to the entries a test is
    // looking at.
    scratch->SetInformationLog(nullptr);
    ReadUntypedDataFile(
        problem->GetFileName(), u'A', true,
        [&](TUntypedDataIO& io) {
          return io.ReadObjectDataByNames([&](const std::string& name, TUntypedDataIO& in) {
            names.push_back(name);
            // The result goes back to the reader, so an item the scratch problem cannot read shows
            // up as a failed read or a shorter list of names.
            return scratch->ReadProblemDataItem(name, in);
          });
        },
        errors, true);
    Free(scratch);
    return names;
  }
  // The geometry model has to be loaded first, since the solid is added to it through the pointer.
  // Tests do not free the returned solid; they use it to select the cube.
  TBaseSolid* AddCube(const std::string& name) {
    auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"2", "2", "2"});
    box->SetName(name);
    problem->GeometryModel()->AddObject(box);
    return box;
  }

  // Belongs to the fixture because Make gives its address to the problems, which keep logging to
  // it while the test runs.
  TLog log;
  TGammaProblem* problem = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Options and the problem file

TEST_F(GammaProblemTest, NewProblemDefaultsAreSavedInTableOrderAndReadBackEqual) {
  EXPECT_EQ(OptionsOf(*problem), NewProblemOptions);
  EXPECT_EQ(problem->GetAnalysisName(), "Viziv Ray Tracking");
  // Checked on their own, because OptionsOf does not carry them.
  EXPECT_FALSE(problem->TotalSolutionOptions().SaveAfter);
  EXPECT_FALSE(problem->TotalSolutionOptions().EnforceLogFile);

  ASSERT_TRUE(problem->SaveProblemData());
  const std::vector<std::string> expected{
      "Description",        "Translator",       "WorkingSpace", "PlotParameters", "Analysis",
      "UpdateBoundary",     "UpdateMeasuring",  "TotalGammaCount", "StepGammaCount", "GammaLogging",
      "PostEachStep",       "SpaceStepDistance", "PointInsideAlgorithm", "Randomizing", "ParallelThreads",
      "ResultTrajectories", "AnalyseDuplicatedTrajectories", "ResultEachStep"};
  // Compared as an ordered list, so a key that is moved, doubled or dropped fails here, as does a
  // new one missing from the table.
  EXPECT_EQ(StoredNames(), expected);

  TGammaProblem* read = Reread();
  // Equal defaults cannot prove that a key was read, since a reader that skipped it would end with
  // the same value. The round trip of changed options below covers that.
  EXPECT_EQ(OptionsOf(*read), NewProblemOptions);
  Free(read);
}

TEST_F(GammaProblemTest, ANewProblemStoresItsWorkingSpaceAsDrawn) {
  // Nothing of a new working space waits to be drawn again, its mesh included: the mesh's system is
  // given with the working space, not edited afterwards.
  for (TGeomObject* o : {static_cast<TGeomObject*>(problem->WorkingSpace()),
                         static_cast<TGeomObject*>(problem->WorkingSpace()->PlotElems())})
    EXPECT_FALSE(o->NeedReplot()) << o->ClassName();
  ASSERT_TRUE(problem->SaveProblemData());
  TGammaProblem* read = Reread();
  ASSERT_NE(read->WorkingSpace(), nullptr);
  ASSERT_NE(read->WorkingSpace()->PlotElems(), nullptr);
  // The same two flags after a round trip: a file saved from an untouched problem must not open
  // with drawing still to be done.
  EXPECT_FALSE(read->WorkingSpace()->NeedReplot());
  EXPECT_FALSE(read->WorkingSpace()->PlotElems()->NeedReplot());
  Free(read);
}

// The working space an older release stored with an opacity of no number (itself and its drawn mesh)
// or a name of two lines opens repaired, each repair told once and naming the space as the user sees
// it, never the class of its mesh.
TEST_F(GammaProblemTest, AWorkingSpaceStoredWithValuesNothingCanDrawOpensRepairedNamingTheSpace) {
  const std::string name = problem->WorkingSpace()->Name();
  // The second half of the test overwrites the character at index 1. With at least three
  // characters, that position lies inside the name and not at its end.
  ASSERT_GT(name.size(), 2u);
  ASSERT_TRUE(problem->SaveProblemData());
  // Kept unchanged so that each half starts from the same good file; otherwise the damaged
  // opacities would still be there when the name is tested.
  const test::TBytes good = FileBytes(problem->GetFileName());
  const auto put = [&](const test::TBytes& bytes) { PutFileBytes(problem->GetFileName(), bytes); };

  test::TBytes bytes = good;
  const test::TBytes alpha = test::StringItem("Alpha");
  int stored = 0;
  // Overwrites the value behind each "Alpha" in place. The name itself stays in the bytes, so the
  // search has to go on from one byte further or it would find the same item forever.
  for (std::size_t at = test::FindBytes(bytes, alpha); at < bytes.size(); at = test::FindBytes(bytes, alpha, at + 1)) {
    test::PutStoredValue(bytes, "Alpha", test::TByteBuilder().Raw(std::numeric_limits<float>::quiet_NaN()).Bytes(), at);
    ++stored;
  }
  // With a single hit, only one of the two objects would have been damaged, and the checks on the
  // other would pass without testing anything.
  ASSERT_GE(stored, 2) << "the space and its mesh";
  put(bytes);
  TGammaProblem* read = Reread();
  const std::string notes = read->TakeReadNotes();
  EXPECT_EQ(notes.find("TSurfaceElements"), std::string::npos) << notes;
  const std::string repair = "\"Alpha\" of \"" + name + "\": NAN read, 1 used.";
  EXPECT_NE(notes.find(repair), std::string::npos) << notes;
  // The first and last positions agree only if the text occurs once. The check above is needed
  // with it, because two failed searches would also be equal.
  EXPECT_EQ(notes.find(repair), notes.rfind(repair)) << "told once";
  EXPECT_EQ(read->WorkingSpace()->Alpha(), 1);
  // The mesh is repaired as well, although the user is told about the space alone.
  EXPECT_EQ(read->WorkingSpace()->PlotElems()->Alpha(), 1);
  Free(read);

  // A name of two lines, as an older release took it, opens as one line, named.
  bytes = good;
  std::string twoLines = name;
  // One character is replaced and none added, so the stored item keeps its length and nothing
  // behind it moves. A name "Space" would be stored as "S", line break, "ace" and open as "S ace";
  // the letter that was replaced is not restored.
  twoLines[1] = '\n';
  const test::TBytes item = test::StringItem(name);
  const std::size_t at = test::FindBytes(bytes, item);
  // Stops the test if the name was not found, since the copy below would then write past the end
  // of the buffer.
  ASSERT_LT(at, bytes.size());
  const test::TBytes replaced = test::StringItem(twoLines);
  std::copy(replaced.begin(), replaced.end(), bytes.begin() + std::ptrdiff_t(at));
  put(bytes);
  read = Reread();
  std::string oneLine = twoLines;
  oneLine[1] = ' ';
  EXPECT_EQ(read->WorkingSpace()->Name(), oneLine);
  EXPECT_NE(read->TakeReadNotes().find("\"Name\" of \"" + oneLine + "\""), std::string::npos);
  Free(read);
}

TEST_F(GammaProblemTest, ChangedOptionsRoundTripByteForByteWithoutLogLines) {
  // Each option set here gets a value other than its default, so a key lost in writing or reading
  // shows as a difference. The analysis is left alone because its list has just one value.
  problem->SetUpdateBoundary(false);
  problem->SetUpdateMeasuring(false);
  // 21474836480, whose low 32 bits are all zero: a writer or reader that kept only those would
  // bring back 0.
  problem->SetTotalGammaCount(Int64(5) << 32);  // beyond 32 bits
  problem->SetStepGammaCount(777);
  problem->SetGammaLogging(true);
  problem->SetPostEachStep(true);
  problem->SetSpaceStepDistance(2.5e-7);
  problem->SetPointInsideAlgorithm(piaInclusive);
  problem->SetRandomizing(false);
  problem->SetParallelThreads(3);
  problem->SetResultTrajectories(rtFailed);
  problem->SetAnalyseDuplicatedTrajectories(true);
  problem->SetResultEachStep(true);
  problem->SetTotalSolutionOptions({true, true});
  ASSERT_TRUE(problem->SaveProblemData());
  const TFileBytes first = ReadFile(problem->GetFileName());

  const std::size_t mark = Mark();
  TGammaProblem* read = Reread();
  EXPECT_EQ(OptionsOf(*read), OptionsOf(*problem));
  // "set to" is the wording the setters log for a change. Opening a file must not look like the
  // user editing options.
  for (const std::string& e : Entries(mark)) EXPECT_EQ(e.find("set to"), std::string::npos) << e;
  // Both were true when the file was saved, so false here shows that they did not travel with it.
  EXPECT_FALSE(read->TotalSolutionOptions().SaveAfter) << "the total solution options are not stored";
  ASSERT_TRUE(read->SaveProblemData());
  // The second problem saved over the same file, so the comparison is with the bytes kept from
  // before. It also catches differences that no option getter would show.
  EXPECT_EQ(ReadFile(read->GetFileName()), first);
  Free(read);
}

TEST_F(GammaProblemTest, AFileWithoutGammaKeysOpensWithTheDefaults) {
  // No hook is set, so the file ends after the base items.
  auto* other = Make<TCraftedProblem>("Box");
  ASSERT_TRUE(other->SaveProblemData());
  Free(other);
  problem->SetStepGammaCount(5);  // the reader starts from a new problem; this one is not reread
  TGammaProblem* read = Reread();
  EXPECT_EQ(OptionsOf(*read), NewProblemOptions);
  Free(read);
}

TEST_F(GammaProblemTest, TotalGammaCountIsReadFromEveryIntegerTag) {
  // Stores the same key under different integer tags and expects one 64-bit value from each. The
  // -7 shows that the sign survives and that opening does not judge the count; counts below 1 are
  // refused at presolve. The 64-bit case, 1099511627776, has zero low 32 bits and would read as 0
  // if cut short.
  struct Case {
    const char* tag;
    std::function<void(TUntypedDataIO&)> write;
    Int64 expected;
  } cases[] = {
      {"byte", [](TUntypedDataIO& io) { io.WriteNamedData("TotalGammaCount", Byte(200)); }, 200},
      {"int", [](TUntypedDataIO& io) { io.WriteNamedData("TotalGammaCount", std::int32_t(-7)); }, -7},
      {"lint",
       [](TUntypedDataIO& io) {
         // Put together by hand from name, tag and four raw bytes, so that daLInt stands before a
         // 32-bit value.
         io.WriteData(std::string("TotalGammaCount"));
         io.WriteAttribute(daLInt);
         const std::int32_t v = 123456;
         io.WriteBlock(&v, sizeof v);
       },
       123456},
      {"int64", [](TUntypedDataIO& io) { io.WriteNamedDataInt64("TotalGammaCount", Int64(1) << 40); }, Int64(1) << 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto* writer = Make<TCraftedProblem>("Box");
    writer->keys = c.write;
    ASSERT_TRUE(writer->SaveProblemData());
    Free(writer);
    TGammaProblem* read = Reread();
    EXPECT_EQ(read->TotalGammaCount(), c.expected);
    Free(read);
  }
}

// An ordinal outside its list is no file this program wrote: the problem file is refused, naming
// the key, and nothing of it is taken (opened with a default, Save all would write over the user's
// file). The whole number counts, not its low byte.
TEST_F(GammaProblemTest, EnumerationsOutsideTheirListRefuseTheProblemFileNamingTheKey) {
  // The values are picked to catch a reader that looks at the low byte alone. 0x101 is 257 with
  // low byte 1, and -256 has low byte 0; both bytes would pass as valid ordinals. The 2 is the
  // first value past the end of its list, and -1 the last before the start.
  struct Case {
    const char* key;
    std::int32_t value;
    std::string refusal;
  } cases[] = {
      {"Analysis", 9, "Value 9 of \"Analysis\" is out of range (0..0)."},
      {"ResultTrajectories", 0x101, "Value 257 of \"ResultTrajectories\" is out of range (0..4)."},
      {"ResultTrajectories", -1, "Value -1 of \"ResultTrajectories\" is out of range (0..4)."},
      {"PointInsideAlgorithm", 0x101, "Value 257 of \"PointInsideAlgorithm\" is out of range (0..1)."},
      {"PointInsideAlgorithm", 2, "Value 2 of \"PointInsideAlgorithm\" is out of range (0..1)."},
      {"PointInsideAlgorithm", -256, "Value -256 of \"PointInsideAlgorithm\" is out of range (0..1)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    auto* writer = Make<TCraftedProblem>("Box");
    writer->keys = [&c](TUntypedDataIO& io) {
      io.WriteNamedData(c.key, c.value);
      io.WriteNamedData("StepGammaCount", std::int32_t(42));
    };
    ASSERT_TRUE(writer->SaveProblemData());
    Free(writer);
    // Not Reread, which expects the file to open.
    TGammaProblem* read = Make<TGammaProblem>("Box");
    EXPECT_FALSE(read->ReadProblemData());
    EXPECT_EQ(read->ProblemReadRefusal(), c.refusal);
    Free(read);
  }
  // The last value of each list reads.
  auto* writer = Make<TCraftedProblem>("Box");
  // The upper bounds are part of the lists: 0, 4 and 1 are the ends named in the refusals above.
  // For the analysis, the successful read inside Reread is the check.
  writer->keys = [](TUntypedDataIO& io) {
    io.WriteNamedData("Analysis", std::int32_t(0));
    io.WriteNamedData("ResultTrajectories", std::int32_t(4));
    io.WriteNamedData("PointInsideAlgorithm", std::int32_t(1));
  };
  ASSERT_TRUE(writer->SaveProblemData());
  Free(writer);
  TGammaProblem* read = Reread();
  EXPECT_EQ(read->ResultTrajectories(), rtFailed);
  EXPECT_EQ(read->PointInsideAlgorithm(), piaInclusive);
  Free(read);
}

// A space step the setter refuses would make a run whose photons never pass a face (one the
// coordinates do not resolve, 0 or less among them) or count nothing (no number). Read from a file,
// what no release wrote refuses the problem file as the setter refuses it, naming the key and the
// bound; a step above 0 that an earlier release took opens as the nearest one taken, told.
TEST_F(GammaProblemTest, ASpaceStepTheSetterRefusesRefusesTheProblemFileNamingTheKey) {
  const TFloat nan = std::numeric_limits<TFloat>::quiet_NaN(), inf = std::numeric_limits<TFloat>::infinity();
  // Beyond the longest step any scene can take, a step is refused where it is typed, not by a solve.
  const std::string outside = "\"SpaceStepDistance\" of \"Box\" is out of range (1e-10..100).";
  const std::string notFinite = "\"SpaceStepDistance\" of \"Box\" is not a finite number.";
  // The largest double below the lower bound. It shows that the bound is exact, with no tolerance
  // around it.
  const TFloat justBelow = std::nextafter(1e-10, 0.0);
  // File and setter are judged separately. 0 is refused by both; 1e-300 is refused by the setter
  // but opens from a file as 1e-10 with a note; 1e-10 and 100 are taken by both because the range
  // includes its ends. Where the file is refused, the opened step is not looked at.
  const struct {
    TFloat stored;
    std::string refusal;  // of the file; empty: it opens
    TFloat opened;        // the step it opens with
    std::string note;     // told at the open
    std::string setter;   // the setter's refusal; empty: taken
  } cases[] = {
      {-1, outside, 0, "", outside},
      {0, outside, 0, "", outside},
      {nan, notFinite, 0, "", notFinite},
      {inf, notFinite, 0, "", notFinite},
      {-inf, notFinite, 0, "", notFinite},
      {1e-300, "", 1e-10, "\"SpaceStepDistance\" of \"Box\": 1E-300 read, 1E-10 used.", outside},
      {justBelow, "", 1e-10, "\"SpaceStepDistance\" of \"Box\": " + FloatToStr(justBelow) + " read, 1E-10 used.",
       outside},
      {1e-10, "", 1e-10, "", ""},
      {2.5e-7, "", 2.5e-7, "", ""},
      {100, "", 100, "", ""},
      {std::nextafter(100.0, 200.0), "", 100,
       "\"SpaceStepDistance\" of \"Box\": " + FloatToStr(std::nextafter(100.0, 200.0)) + " read, 100 used.", outside},
      {1e308, "", 100, "\"SpaceStepDistance\" of \"Box\": 1E+308 read, 100 used.", outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto* writer = Make<TCraftedProblem>("Box");
    writer->keys = [&c](TUntypedDataIO& io) { io.WriteNamedDataFloat("SpaceStepDistance", c.stored); };
    ASSERT_TRUE(writer->SaveProblemData());
    Free(writer);
    TGammaProblem* read = Make<TGammaProblem>("Box");
    EXPECT_EQ(read->ReadProblemData(), c.refusal.empty());
    EXPECT_EQ(read->ProblemReadRefusal(), c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(read->SpaceStepDistance(), c.opened);
      const std::string notes = read->TakeReadNotes();
      // A step taken as stored must leave no notes at all, while a replaced one need only have its
      // note among them.
      if (c.note.empty())
        EXPECT_EQ(notes, "");
      else
        EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
    }
    Free(read);
    // The setter takes only what the declaration holds, in the same words.
    TGammaProblem* set = Make<TGammaProblem>("Box");
    if (c.setter.empty()) {
      EXPECT_NO_THROW(set->SetSpaceStepDistance(c.stored));
    } else {
      try {
        set->SetSpaceStepDistance(c.stored);
        // Reached only if the setter did not throw, so a silently accepted value fails the test.
        ADD_FAILURE() << "taken";
      } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), c.setter);
      }
      // A refused value leaves the step of a new problem in place.
      EXPECT_EQ(set->SpaceStepDistance(), 1e-6);
    }
    Free(set);
  }
}

TEST_F(GammaProblemTest, SettersLogOneLineOnlyForARealChange) {
  // The rows run in order on one problem, so each starts from what the rows before left. The
  // thread count begins at 1, which is why 0 comes first: setting 1 is then a real change and gets
  // its line. Moved to the front, the row for 1 would log nothing.
  struct Case {
    const char* line;  // empty: nothing is logged
    std::function<void(TGammaProblem&)> set;
  } cases[] = {
      {"Viziv count step set to 5", [](TGammaProblem& p) { p.SetStepGammaCount(5); }},
      {"Total Viziv count set to 8589934592", [](TGammaProblem& p) { p.SetTotalGammaCount(Int64(1) << 33); }},
      {"Postsolve for Each Step set to True", [](TGammaProblem& p) { p.SetPostEachStep(true); }},
      {"Viziv Logging set to True", [](TGammaProblem& p) { p.SetGammaLogging(true); }},
      {"Randomizing mode set to False", [](TGammaProblem& p) { p.SetRandomizing(false); }},
      {"Point Inside Algorithm set to Inclusive", [](TGammaProblem& p) { p.SetPointInsideAlgorithm(piaInclusive); }},
      {"Parallel Threads set to Auto", [](TGammaProblem& p) { p.SetParallelThreads(0); }},
      {"Parallel Threads set to No (1 thread)", [](TGammaProblem& p) { p.SetParallelThreads(1); }},
      {"Parallel Threads set to 4", [](TGammaProblem& p) { p.SetParallelThreads(4); }},
      {"Result Trajectories set to All Trajectories",
       [](TGammaProblem& p) { p.SetResultTrajectories(rtAllTrajectories); }},
      {"Result for Each Step set to True", [](TGammaProblem& p) { p.SetResultEachStep(true); }},
      {"Analyse Duplicated Trajectories set to True",
       [](TGammaProblem& p) { p.SetAnalyseDuplicatedTrajectories(true); }},
      {"Boundary auto update set to False", [](TGammaProblem& p) { p.SetUpdateBoundary(false); }},
      {"Measuring auto update set to False", [](TGammaProblem& p) { p.SetUpdateMeasuring(false); }},
      // Refused with the reason, the distance kept.
      {"", [](TGammaProblem& p) { EXPECT_THROW(p.SetSpaceStepDistance(0), ERangeError); }},
      {"", [](TGammaProblem& p) { EXPECT_THROW(p.SetSpaceStepDistance(-1e-3), ERangeError); }},
      {"", [](TGammaProblem& p) {
         // No number is a different kind of refusal from a number out of range, and callers can
         // tell them apart by the exception type.
         EXPECT_THROW(p.SetSpaceStepDistance(std::numeric_limits<TFloat>::quiet_NaN()), EConvertError);
       }},
      {"", [](TGammaProblem& p) { p.SetSpaceStepDistance(1e-6); }},  // equal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::size_t mark = Mark();
    c.set(*problem);
    const auto entries = Entries(mark);
    // Tests the first character, so an empty string means that no entry is expected.
    if (*c.line) {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0], std::string("Information : ") + c.line);
    } else {
      EXPECT_TRUE(entries.empty());
    }
    mark = Mark();
    // Repeats the call with the value already in place. For the refused steps, it checks that a
    // second refusal logs nothing either.
    c.set(*problem);  // the same value again
    EXPECT_TRUE(Entries(mark).empty());
  }
  // Neither the refused steps nor the equal one has moved the distance from its default.
  EXPECT_EQ(problem->SpaceStepDistance(), 1e-6);

  const std::size_t mark = Mark();
  problem->SetSpaceStepDistance(2.5e-7);
  EXPECT_EQ(problem->SpaceStepDistance(), 2.5e-7);
  ASSERT_EQ(Entries(mark).size(), 1u);
  EXPECT_EQ(Entries(mark)[0], "Information : Space Step Distance set to " + FloatToExpStr(2.5e-7, true));
}

TEST(GammaProblemCaptionTest, ParallelThreadsAndAnalysisNames) {
  EXPECT_EQ(ParallelThreadsToStr(0), "Auto");
  EXPECT_EQ(ParallelThreadsToStr(1), "No (1 thread)");
  EXPECT_EQ(ParallelThreadsToStr(-2), "-2");
  // Never given a name or folder through Create: these answers do not depend on a problem being
  // set up.
  TGammaProblem bare;
  EXPECT_EQ(bare.DefaultAnalysis(), "Viziv Ray Tracking");
  EXPECT_TRUE(bare.AnalysisRealized("Gamma3D"));
  // The case of the letters counts in an analysis name.
  EXPECT_FALSE(bare.IsValidAnalysis("gamma3d"));
  EXPECT_TRUE(bare.IsAnalysisQuantity(pqRadiation));
  EXPECT_FALSE(bare.IsAnalysisQuantity(pqTemperature));
  EXPECT_FALSE(bare.IsAnalysisQuantity(TPhysicalQuantity(40)));
}

// ---------------------------------------------------------------------------------------------
// Solve frame and total solution

TEST_F(GammaProblemTest, AFailedSolveIsFramedAndNeverRuns) {
  const std::size_t mark = Mark();
  EXPECT_FALSE(problem->Solve());
  const auto entries = Entries(mark);
  // Keeps the indexing below in bounds. The first three entries and the last two are fixed; the
  // reasons logged between them are left open.
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries[0], "Information : Problem \"Box\" : BEGIN SOLUTION...");
  EXPECT_EQ(entries[1], "Information : Problem \"Box\" : presolve...");
  EXPECT_EQ(entries[2], "Information : Problem Box : before solution...");
  EXPECT_EQ(entries[entries.size() - 2], "Error : Problem \"Box\" : Presolve FAILED.");
  EXPECT_EQ(entries.back(), "Error : Problem \"Box\" : ...SOLUTION FAILED.");
  EXPECT_FALSE(problem->ResultModelLoaded()) << "the run step was not reached";
  EXPECT_TRUE(problem->MeasuringModelLoaded()) << "missing models are loaded before the checks";
  EXPECT_TRUE(problem->BoundaryModelLoaded());
}

TEST_F(GammaProblemTest, TotalSolutionSavesAfterAFailedSolveAndStillFails) {
  problem->SetTotalSolutionOptions({true, false});
  // Makes sure that the file found afterwards was written by this run.
  ASSERT_FALSE(fs::exists(problem->GetFileName()));
  // The save goes well, yet the result is still that of the solve, so a caller cannot take a
  // written file for a solution.
  EXPECT_FALSE(problem->TotalSolution());
  EXPECT_TRUE(fs::exists(problem->GetFileName()));
  EXPECT_TRUE(fs::exists(problem->GetModelFileName(TMeasuringModel::StaticClass())));

  Free(problem);
  // A new name, because the files of the first half are still in the folder and would hide whether
  // this run saved anything.
  problem = Make<TGammaProblem>("Quiet");
  problem->SetTotalSolutionOptions({false, false});
  EXPECT_FALSE(problem->TotalSolution());
  EXPECT_FALSE(fs::exists(problem->GetFileName())) << "nothing saved without SaveAfter";
}

// ---------------------------------------------------------------------------------------------
// Measuring model commands and plot flags

TEST_F(GammaProblemTest, MeasuringCommandsNeedTheModelAndReportTheirCounts) {
  std::size_t mark = Mark();
  EXPECT_FALSE(problem->CreateSources("Point", "662000"));
  EXPECT_FALSE(problem->CreateDetectors());
  EXPECT_FALSE(problem->RefreshMeasuringModel());
  EXPECT_EQ(problem->SourceCount(), 0);
  EXPECT_EQ(problem->GetMeasuringModelStatistics(), "");
  // Three entries for the three commands. The count and the statistics asked in between answer 0
  // and an empty text without logging.
  EXPECT_EQ(Entries(mark), std::vector<std::string>(3, "Error : Measuring model not loaded"));

  ASSERT_TRUE(problem->LoadGeometryModel());
  ASSERT_TRUE(problem->LoadMeasuringModel());
  TBaseSolid* cube = AddCube("Cube");
  // Geometry and the global system are on and measuring is off, so that a measuring flag switched
  // on by CreateSources can be noticed.
  problem->SetPlotObjects(true, false, false, true, false, false);

  mark = Mark();
  EXPECT_FALSE(problem->CreateSources("Point", "662000"));
  EXPECT_EQ(Entries(mark), std::vector<std::string>{"Warning : No Solid selected."});
  bool g, b, m, s, w, r;
  problem->GetPlotObjects(g, b, m, s, w, r);
  EXPECT_FALSE(m) << "the plot flags stay";

  cube->SetSelected(true);
  mark = Mark();
  EXPECT_TRUE(problem->CreateSources("Point", "662000"));
  EXPECT_EQ(Entries(mark), std::vector<std::string>{"Information : Sources created: 1"});
  // A successful command adds the measuring flag and keeps the two that were set, whereas the
  // refused one above changed nothing.
  EXPECT_EQ(problem->PlotParameters()->PlotObjects(), (TProblemPlotObjects{ppoGlobalSystem, ppoGeometry, ppoMeasuring}));
  TObjectives sources;
  TVisualizeProcedure visualize;
  EXPECT_EQ(problem->GetSources(sources, visualize), 1);
  EXPECT_TRUE(bool(visualize));
  EXPECT_EQ(problem->SourceCount(), 1);

  mark = Mark();
  EXPECT_TRUE(problem->RefreshMeasuringModel());
  EXPECT_EQ(Entries(mark), std::vector<std::string>{"Information : Measuring object(s) refreshed: 1"});

  mark = Mark();
  // The name is taken from the list fetched earlier. Afterwards the test asks the problem for its
  // count and does not go back to that list.
  EXPECT_TRUE(problem->DeleteSources({sources[0]->Name()}));
  EXPECT_EQ(Entries(mark), std::vector<std::string>{"Information : Sources deleted: 1"});
  EXPECT_EQ(problem->SourceCount(), 0);
}

TEST_F(GammaProblemTest, PlotFlagsAreSetExactlyAndNothingToPlotCountsTheMeasuringModel) {
  struct Case {
    bool g, b, m, s, w, r;
    TProblemPlotObjects expected;
  } cases[] = {
      {true, false, true, false, false, false, {ppoGeometry, ppoMeasuring}},
      {false, true, false, true, true, true, {ppoBoundary, ppoGlobalSystem, ppoWorkingSpace, ppoResult}},
      {false, false, false, false, false, false, {}},
  };
  for (const Case& c : cases) {
    // Neither of these two has an argument in SetPlotObjects. Starting with them on shows that the
    // call replaces the whole set and does not merely switch its six flags.
    problem->PlotParameters()->SetPlotObjects({ppoBoundaryConditions, ppoFictitious});
    problem->SetPlotObjects(c.g, c.b, c.m, c.s, c.w, c.r);
    EXPECT_EQ(problem->PlotParameters()->PlotObjects(), c.expected);
    bool g, b, m, s, w, r;
    problem->GetPlotObjects(g, b, m, s, w, r);
    EXPECT_EQ((std::vector<bool>{g, b, m, s, w, r}), (std::vector<bool>{c.g, c.b, c.m, c.s, c.w, c.r}));
  }

  ASSERT_TRUE(problem->LoadGeometryModel());
  ASSERT_TRUE(problem->LoadMeasuringModel());
  problem->SetPlotObjects(false, false, true, true, false, false);
  // The global system is on as well, so it does not count as something to plot by itself.
  EXPECT_TRUE(problem->NothingToPlot()) << "an empty measuring model";
  TBaseSolid* cube = AddCube("Cube");
  cube->SetSelected(true);
  ASSERT_TRUE(problem->CreateSources("Point", "662000"));
  // Set again because CreateSources changes the flags. With geometry off, the cube cannot be what
  // there is to plot, which leaves the new source.
  problem->SetPlotObjects(false, false, true, true, false, false);
  EXPECT_FALSE(problem->NothingToPlot());
  EXPECT_FALSE(problem->GetAABB().IsUndefined()) << "the source's box counts";

  problem->SetPlotGeometryAndBoundary();
  EXPECT_EQ(problem->PlotParameters()->PlotObjects(), (TProblemPlotObjects{ppoGlobalSystem, ppoGeometry, ppoBoundary}));
}

TEST_F(GammaProblemTest, SaveAsCopiesAnUnloadedMeasuringFile) {
  ASSERT_TRUE(problem->LoadMeasuringModel());
  // With the model out of memory, there is no object to write under the new name, so SaveAs has to
  // work from the file on disk.
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  const TFileBytes stored = ReadFile(problem->GetModelFileName(TMeasuringModel::StaticClass()));
  // Guards the comparison below, which two empty results would also pass.
  ASSERT_FALSE(stored.empty());
  EXPECT_TRUE(problem->SaveAs("Copy", dir.string()));
  EXPECT_EQ(ReadFile(Path("Copy.nmdl")), stored);

  // No old file: nothing to copy, and the step still counts as done.
  TGammaProblem* fresh = Make<TGammaProblem>("Fresh");
  // This problem was never saved and its measuring model never loaded, so there is no file under
  // its old name.
  EXPECT_TRUE(fresh->SaveAs("Again", dir.string()));
  EXPECT_FALSE(fs::exists(Path("Again.nmdl")));
  Free(fresh);
}

TEST_F(GammaProblemTest, AnalysesNeedTheResultsTheyAreGiven) {
  std::size_t mark = Mark();
  EXPECT_FALSE(problem->DeleteTrajectories({"G-Trajectories1"}, "Bad", true));
  EXPECT_EQ(Entries(mark).back(), "Error : Result model not loaded");

  ASSERT_TRUE(problem->LoadResultModel());
  mark = Mark();
  // With the model loaded, the refusal now comes from the names: none of the results asked for
  // exists.
  EXPECT_FALSE(problem->AnalyseIncreasedEnergy({"Nothing"}, true, "Bad"));
  EXPECT_EQ(Entries(mark).back(), "Error : Could not find results for analysing.");
  // Filled beforehand to show that a failing analysis empties the report, so the caller is not
  // left with lines from an earlier one.
  TStringArray report{"old"};
  EXPECT_FALSE(problem->AnalyseTrajectoryGeometry({"Nothing"}, "Bad", "Distance", nullptr, report));
  EXPECT_TRUE(report.empty());
}

}  // namespace
}  // namespace veltra::testing
