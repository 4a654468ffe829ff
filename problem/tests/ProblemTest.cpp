// The problem object: defaults and file names, the problem file (round trip, foreign and missing
// keys, truncation), the lifecycle of its models with their log lines, renaming and saving under
// another name, and the notifications sent to the forms.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "BVP.Problem.h"
#include "DamagedModelFiles.h"
#include "Geometry.Elemented.h"
#include "Geometry.Points.h"
#include "IO.Untyped.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Veltra.Messages.h"
#include "Viziv.Solver.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;
using veltra::test::TBytes;

// A persistent object with no keys, of a class no problem key holds.
class TNoKeys : public TPersistent {
  // LoadByNames takes no item and reports success, so a refusal of this object comes from its
  // class and not from a failed load.
  VELTRA_CLASS(TNoKeys, TPersistent)
  bool LoadByNames(TUntypedDataIO&) { return true; }
};
VELTRA_BEGIN_CLASS(TNoKeys)
    .Method("LoadByNames", &TNoKeys::LoadByNames)
VELTRA_END_CLASS

// The smallest concrete problem: one key of its own, "Analysis", then the end of the list. The
// flags make it write the faulty files the reader must cope with.
class TTestProblem : public TPhysicalProblem {
  // SolverClass decides which solver the problem makes, and ProblemFileExtension ends the
  // problem's file name, as in "Box.gprm". Solve does nothing here, since these tests cover
  // storage and lifecycle only.
  VELTRA_CLASS(TTestProblem, TPhysicalProblem)

  TSolverClass SolverClass() const override { return TGammaSolver::StaticClass(); }
  std::string ProblemFileExtension() const override { return "gprm"; }
  std::string GetAnalysisName() const override { return analysis; }
  bool IsAnalysisQuantity(TPhysicalQuantity q) const override { return q == pqRadiation; }
  TPhysicalQuantity AnalysisMainQuantity() const override { return pqRadiation; }
  // Only "Test" is valid, but neither SelectAnalysis nor the reader below asks this method, so a
  // test can store and read back any other text.
  bool IsValidAnalysis(const std::string& name) const override { return name == "Test"; }
  bool AnalysisRealized(const std::string& name) const override { return IsValidAnalysis(name); }
  void SelectAnalysis(const std::string& name) override { analysis = name; }
  bool Solve() override { return false; }
  std::string DefaultAnalysis() const override { return "Test"; }

  // The foreign key goes first, so the reader must get past it to reach the real items. After it
  // comes either the replacement or the problem's own items with "Analysis". Both ways close the
  // record with FinishObjectData, which has to be last.
  bool WriteProblemData(TUntypedDataIO& untyped) override {
    if (foreignKey) untyped.WriteNamedData("Foreign", std::string("skip me"));
    // An empty function counts as false and leaves the normal path in force. If the replacement
    // fails, the end item is not written and the failure is passed on.
    if (writeInstead) return writeInstead(untyped) && untyped.FinishObjectData();
    if (!TPhysicalProblem::WriteProblemData(untyped)) return false;
    untyped.WriteNamedData("Analysis", analysis);
    return untyped.FinishObjectData();
  }
  // The base class gets each key first. A false result for a name neither level knows is how a key
  // becomes foreign; the name is compared before the read, so the data of such a key is not
  // touched here.
  bool ReadProblemDataItem(const std::string& name, TUntypedDataIO& untyped) override {
    if (TPhysicalProblem::ReadProblemDataItem(name, untyped)) return true;
    return name == "Analysis" && untyped.TryReadDataByAttribute(analysis);
  }

  std::string analysis = "Test";
  bool foreignKey = false;
  // The record's keys, written in place of the problem's own (the end item follows).
  std::function<bool(TUntypedDataIO&)> writeInstead;
};
VELTRA_BEGIN_CLASS(TTestProblem)
VELTRA_END_CLASS

// Form notifications, in order.
class TNotificationRecorder : public TMessageTarget {
 public:
  // Stored relative to WM_APP, so the expected lists hold small numbers such as 1005.
  void Dispatch(TMessage& message) override { messages.push_back(message.Msg - WM_APP); }
  std::vector<Cardinal> messages;
};

// Each test gets an empty folder, a log file of its own and a problem named Box. The tests compare
// log entries and file bytes, so nothing may be left over from an earlier run.
class ProblemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep tests that run at the same time out of each
    // other's files.
    dir = fs::temp_directory_path() / ("veltra_problem_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover Box.gmdl would be loaded as the problem's own model where a test expects none.
    fs::remove_all(dir);
    // The log lies beside the folder, not in it, so it does not appear when a test lists the
    // folder's files.
    logPath = dir.string() + ".log";
    fs::remove(logPath);
    log.SetWriteIntoDrawer(false);
    log.SetFileName(logPath);
    // Made last, as the problem is handed the log that has just been set up.
    problem = NewProblem("Box");
  }
  void TearDown() override {
    // The problem holds a pointer to the log, so it goes first, while the log can still write. The
    // file is closed to writing before it is removed.
    Free(problem);
    log.SetWriteIntoFile(false);
    // With an error code the removals do not throw, so a file that cannot be removed does not fail
    // the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove(logPath, ec);
  }
  // The caller frees the problem. Two problems made with the same name share the same files, which
  // is how a test reads with one what the other has saved.
  TTestProblem* NewProblem(const std::string& name) {
    auto* p = new TTestProblem;
    p->Create(name, dir.string());
    p->SetInformationLog(&log);
    return p;
  }
  std::string Path(const std::string& file) const { return (dir / file).string(); }
  // Read in binary mode, so no line end is changed. A file that cannot be opened gives an empty
  // array.
  static TBytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Log entries as "Level : text", from the first one written after the mark.
  std::vector<std::string> Entries(std::size_t from = 0) const {
    const std::vector<std::string> entries = ReadLogEntries(logPath);
    // The mark is limited to the number of entries, so one past the end gives an empty list. With
    // three entries, mark 1 gives the last two and mark 3 gives none.
    return std::vector<std::string>(entries.begin() + std::ptrdiff_t(std::min(from, entries.size())), entries.end());
  }
  std::string Last() const {
    const auto e = Entries();
    // An empty log gives an empty string, so a comparison fails in the normal way instead of
    // reading back() of an empty vector.
    return e.empty() ? std::string() : e.back();
  }

  fs::path dir;
  std::string logPath;
  TLog log;
  TTestProblem* problem = nullptr;
};

bool EndsWith(const std::string& s, const std::string& tail) {
  // The length is compared first, because the unsigned subtraction would wrap round for a tail
  // longer than the text.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(ProblemTest, NewProblemHasDefaultPlotFlagsNoModelsAndFilesNamedAfterIt) {
  // 5 is binary 101: two flags are on in a new problem.
  EXPECT_EQ(problem->PlotParameters()->PlotObjects().Bits(), 5u);
  EXPECT_FALSE(problem->MaterialModelLoaded());
  EXPECT_FALSE(problem->GeometryModelLoaded());
  EXPECT_FALSE(problem->ResultModelLoaded());
  EXPECT_FALSE(problem->SolverLoaded());
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(problem->GetFileName(), dir.string() + "/Box.gprm");
  // Model file names come from the class alone, so they are known before any model is loaded.
  EXPECT_EQ(problem->GetModelFileName(TGeometryModel::StaticClass()), dir.string() + "/Box.gmdl");
  EXPECT_EQ(problem->GetModelFileName(TMaterialModel::StaticClass()), dir.string() + "/Box.mmdl");
  EXPECT_EQ(problem->GetModelFileName(TResultModel::StaticClass()), dir.string() + "/Box.rmdl");
  EXPECT_EQ(problem->MessagePrefix(), "Problem \"Box\" : ");
  EXPECT_TRUE(Entries().empty()) << "constructors write no log";
}

// EnsureSolver after LoadSolver must keep the existing solver; a second one would leave pointers
// such as first behind. Its class is the one SolverClass names.
TEST_F(ProblemTest, SolverIsMadeOnceAndWritesIntoTheProblemsLog) {
  ASSERT_TRUE(problem->LoadSolver());
  TPhysicalSolver* first = problem->Solver();
  ASSERT_TRUE(problem->EnsureSolver());
  EXPECT_EQ(problem->Solver(), first);
  EXPECT_TRUE(first->Is<TGammaSolver>());
  EXPECT_EQ(first->SolutionLog(), &log);
}

TEST_F(ProblemTest, ProblemFileReadsBackAndSavesAgainByteForByte) {
  problem->SetDescription("two boxes\rand a source");
  problem->PlotParameters()->SetPlotObjects({ppoResult, ppoMeasuring});
  // Differs from the default "Test", so the check below cannot pass unless the value was really
  // read.
  problem->analysis = "Stored";
  ASSERT_TRUE(problem->SaveProblemData());
  EXPECT_EQ(Last(), "Information : Problem \"Box\" data saved to " + problem->GetFileName());
  // Taken now, because the second problem has the same name and later saves over this very file.
  const TBytes first = ReadFile(problem->GetFileName());

  TTestProblem* other = NewProblem("Box");
  ASSERT_TRUE(other->ReadProblemData());
  EXPECT_EQ(Last(), "Information : Problem \"Box\" data read from " + other->GetFileName());
  EXPECT_EQ(other->Description(), "two boxes\rand a source");
  EXPECT_EQ(other->PlotParameters()->PlotObjects(), (TProblemPlotObjects{ppoResult, ppoMeasuring}));
  EXPECT_EQ(other->analysis, "Stored");
  ASSERT_NE(other->Translator(), nullptr);
  ASSERT_NE(other->WorkingSpace(), nullptr);
  ASSERT_TRUE(other->SaveProblemData());
  // Equal bytes show that reading lost nothing the writer stores, including items with no check of
  // their own here.
  EXPECT_EQ(ReadFile(other->GetFileName()), first);
  Free(other);
}

TEST_F(ProblemTest, ReadingReportsForeignKeysMissingFlagsAndTruncation) {
  // Plot parameters stored with their class and without their one key.
  const auto plotWithoutKeys = [this](TUntypedDataIO& io) {
    io.WriteNamedData("Description", problem->Description());
    if (!TUntypedDataIO::TryWriteNamedObjectByClass(io, "Translator", problem->Translator()) ||
        !TUntypedDataIO::TryWriteNamedObjectByClass(io, "WorkingSpace", problem->WorkingSpace()))
      return false;
    // Only the class name is written, followed at once by the end of the object's keys. The end
    // written here closes the plot parameters; WriteProblemData then writes the one that closes
    // the record.
    io.WriteNamedData("PlotParameters", std::string("TProblemPlotParameters"));
    return io.FinishObjectData();
  };
  // A foreign key is a warning and the read succeeds, an object without its key passes without
  // remark, and a cut file is an error.
  struct Case {
    const char* name;
    bool foreignKey, plotWithoutKeys, truncate, ok;
    const char* lastStart;
  } cases[] = {
      {"foreign key", true, false, false, true, "Warning : But error(s) occured:\r"},
      {"plot parameters without their key", false, true, false, true, "Information : Problem \"Box\" data read from "},
      {"truncated file", false, false, true, false, "Error : Could not read problem data from "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    problem->SetDescription("kept");
    problem->foreignKey = c.foreignKey;
    // Set anew in each pass, so the replacement of one case does not reach the next; nullptr
    // becomes an empty function.
    problem->writeInstead = c.plotWithoutKeys ? std::function<bool(TUntypedDataIO&)>(plotWithoutKeys) : nullptr;
    ASSERT_TRUE(problem->SaveProblemData());
    const std::string file = problem->GetFileName();
    // Keeps the first two thirds: 900 bytes would become 600. The description is stored ahead of
    // the cut, so it is still read.
    if (c.truncate) fs::resize_file(file, fs::file_size(file) * 2 / 3);

    TTestProblem* other = NewProblem("Box");
    // Taken after the save and before the read, so the entries after it belong to the read alone.
    const std::size_t mark = Entries().size();
    EXPECT_EQ(other->ReadProblemData(), c.ok);
    const auto lines = Entries(mark);
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 looks only at the start of the text, so a result of 0 means "starts
    // with".
    EXPECT_EQ(lines.back().rfind(c.lastStart, 0), 0u) << lines.back();
    if (c.truncate) {
      EXPECT_EQ(lines.back().rfind(std::string(c.lastStart) + file + "\r", 0), 0u) << lines.back();
    }
    if (c.foreignKey) {
      EXPECT_NE(lines.back().find("Foreign"), std::string::npos) << lines.back();
    }
    EXPECT_EQ(other->Description(), "kept") << "items before a fault stay";
    EXPECT_NE(other->Translator(), nullptr);
    EXPECT_NE(other->WorkingSpace(), nullptr);
    ASSERT_NE(other->PlotParameters(), nullptr);
    if (c.plotWithoutKeys) {
      // With the key missing the flags end up empty; they do not fall back to the two that a new
      // problem has.
      EXPECT_TRUE(other->PlotParameters()->PlotObjects().Empty());
    }
    Free(other);
  }
}

// A problem cannot do without its translator, working space and plot parameters, and every
// problem's writer writes them with the description: a record whose object is absent, of another
// class, or missing, would be read with a default in its place and saved over the user's file.
TEST_F(ProblemTest, AProblemRecordOfTheWrongShapeIsRefusedNamingTheKeyAndTheClass) {
  // Belongs to the test and is freed at its end, after the last writer that uses it.
  TLocalPoint* point = NewObject<TLocalPoint>();
  TNoKeys noKeys;
  using TValue = std::function<bool(TUntypedDataIO&)>;
  // The inner function copies the pointer, so the object itself must live until the last save of
  // the loop.
  const auto object = [](TObject* o) -> TValue {
    return [o](TUntypedDataIO& io) { return TUntypedDataIO::TryWriteObjectByClass(io, o); };
  };
  // An empty function leaves out the key together with its value, while none writes the key with a
  // null object. The two give different errors: "The problem record holds no ..." and "holds no
  // object".
  const TValue absent;  // the key is not written
  const TValue none = object(nullptr);
  struct Case {
    const char* key;
    TValue value;
    std::string error;
  } cases[] = {
      {"WorkingSpace", none, "\"WorkingSpace\" holds no object; the problem needs a TWorkingSpace."},
      {"WorkingSpace", object(point), "\"WorkingSpace\" holds a TLocalPoint; the problem needs a TWorkingSpace."},
      {"WorkingSpace", object(problem->Translator()),
       "\"WorkingSpace\" holds a TTranslator; the problem needs a TWorkingSpace."},
      {"WorkingSpace", absent, "The problem record holds no \"WorkingSpace\" (a TWorkingSpace)."},
      {"Translator", none, "\"Translator\" holds no object; the problem needs a TTranslator."},
      {"Translator", object(problem->WorkingSpace()),
       "\"Translator\" holds a TWorkingSpace; the problem needs a TTranslator."},
      {"Translator", absent, "The problem record holds no \"Translator\" (a TTranslator)."},
      {"PlotParameters", none, "\"PlotParameters\" holds no object; the problem needs a TProblemPlotParameters."},
      {"PlotParameters", object(&noKeys),
       "\"PlotParameters\" holds a TNoKeys; the problem needs a TProblemPlotParameters."},
      {"PlotParameters", object(problem->Translator()),
       "\"PlotParameters\" holds a TTranslator; the problem needs a TProblemPlotParameters."},
      {"PlotParameters", absent, "The problem record holds no \"PlotParameters\" (a TProblemPlotParameters)."},
      {"Description", absent, "The problem record holds no \"Description\"."},
      {"", absent, "The problem record holds no \"Description\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string key = c.key;
    const TValue value = c.value;
    // Key and value are copied, because the function stays in the problem after this pass has
    // ended.
    problem->writeInstead = [this, key, value](TUntypedDataIO& io) {
      // The record then consists of its end item alone. Everything is missing, and the error names
      // the description.
      if (key.empty()) return true;  // no key at all
      // The correct items in their order. Just one is exchanged per case, so the expected error
      // can come only from that key.
      const std::pair<const char*, TValue> own[] = {
          {"Description", [this](TUntypedDataIO& o) { o.WriteData(problem->Description()); return true; }},
          {"Translator",
           [this](TUntypedDataIO& o) { return TUntypedDataIO::TryWriteObjectByClass(o, problem->Translator()); }},
          {"WorkingSpace",
           [this](TUntypedDataIO& o) { return TUntypedDataIO::TryWriteObjectByClass(o, problem->WorkingSpace()); }},
          {"PlotParameters",
           [this](TUntypedDataIO& o) { return TUntypedDataIO::TryWriteObjectByClass(o, problem->PlotParameters()); }},
      };
      for (const auto& [name, write] : own) {
        // For the key "Translator" with none, the description is written as usual, then a null
        // object under "Translator", then the other two unchanged.
        const TValue& written = key == name ? value : write;
        // Skipped before the name is written; a name without its value would make the reader take
        // the next name for the value.
        if (!written) continue;
        io.WriteData(std::string(name));
        if (!written(io)) return false;
      }
      return true;
    };
    ASSERT_TRUE(problem->SaveProblemData());
    TTestProblem* other = NewProblem("Box");
    const std::size_t mark = Entries().size();
    EXPECT_FALSE(other->ReadProblemData());
    const auto lines = Entries(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Error : Could not read problem data from " + other->GetFileName() + "\r", 0), 0u)
        << lines.back();
    // The reason follows the file name within the same log entry, so it is searched for and not
    // compared as a whole.
    EXPECT_NE(lines.back().find(c.error), std::string::npos) << lines.back();
    // The problem stays whole: a default stands where the read failed.
    EXPECT_NE(other->Translator(), nullptr);
    EXPECT_NE(other->WorkingSpace(), nullptr);
    EXPECT_NE(other->PlotParameters(), nullptr);
    Free(other);
  }
  Free(point);
}

TEST_F(ProblemTest, OwnGeometryFileMissingGivesAnEmptyModelAndTheNotificationsInOrder) {
  // Nothing subscribes the recorder: it receives the messages simply by existing, so it must be
  // there before the load.
  TNotificationRecorder forms;
  // Cleared so that ppoGeometry, checked below, can come only from the load.
  problem->PlotParameters()->SetPlotObjects({});
  ASSERT_TRUE(problem->LoadGeometryModel());
  ASSERT_TRUE(problem->GeometryModelLoaded());
  EXPECT_EQ(Last().rfind("Information : Model \"", 0), 0u);
  EXPECT_TRUE(EndsWith(Last(), "\" (Geometry Model) loaded")) << Last();
  EXPECT_TRUE(problem->PlotParameters()->PlotObjects().Contains(ppoGeometry));
  // The model works with the problem's own working space, not with a copy.
  EXPECT_EQ(problem->GeometryModel()->WorkingSpace(), problem->WorkingSpace());
  EXPECT_EQ(problem->GeometryPrimitives(), TGeomBasics{TGeomBasic::gbBase}) << "no solid";

  ASSERT_TRUE(problem->UnLoadGeometryModel());
  // No such file existed before the load, so it was written on the way to unloading.
  EXPECT_TRUE(fs::exists(Path("Box.gmdl")));
  EXPECT_FALSE(problem->UnLoadGeometryModel());
  EXPECT_EQ(Last(), "Error : Could not unload model.\rModel not assigned.");
  // Freed here, while the recorder still listens, so that messages sent during destruction are in
  // the list too. The null pointer keeps TearDown from freeing the problem again.
  Free(problem);
  problem = nullptr;
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{1005, 1006, 1006, 2003}));
}

TEST_F(ProblemTest, AFailedLoadKeepsTheLoadedModel) {
  ASSERT_TRUE(problem->LoadMaterialModel());
  // Writes Box.mmdl, which the second case uses as a sound model file of the wrong class. The
  // first case names a file that does not exist; unlike the problem's own file, a file asked for
  // by name must be there.
  ASSERT_TRUE(problem->SaveMaterialModel());
  ASSERT_TRUE(problem->LoadGeometryModel());
  TGeometryModel* loaded = problem->GeometryModel();
  struct Case {
    std::string file;
    std::string start, end;
  } cases[] = {
      {Path("Missing.gmdl"), "Error : Could not load model (Geometry Model) from \"" + Path("Missing.gmdl") + "\"\r",
       "Could not find the file."},
      {Path("Box.mmdl"), "Error : Could not load model (Geometry Model) from \"" + Path("Box.mmdl") + "\".\r",
       "is not of class \"TGeometryModel\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_FALSE(problem->LoadGeometryModelFrom(c.file));
    EXPECT_EQ(Last().rfind(c.start, 0), 0u) << Last();
    EXPECT_TRUE(EndsWith(Last(), c.end)) << Last();
    // The same pointer shows that the old model was neither replaced nor rebuilt.
    EXPECT_EQ(problem->GeometryModel(), loaded);
  }
}

// A damaged model file loaded into the problem: the load fails, the open model stays, and the
// next save writes the user's file as it was.
TEST_F(ProblemTest, ADamagedModelFileKeepsTheOpenModelAndItsFile) {
  // Each model gets exactly one named object: the name tells the damaging helper where to strike,
  // and the count of 1 is checked after each failed load.
  ASSERT_TRUE(problem->LoadMaterialModel());
  auto* air = NewObject<TIdealGas>();
  air->SetName("Ambient air");
  std::string error;
  ASSERT_TRUE(problem->MaterialModel()->AddMaterial(air, error)) << error;
  ASSERT_TRUE(problem->LoadGeometryModel());
  auto* corner = NewObject<TGlobalPoint>();
  corner->SetName("Corner point");
  problem->GeometryModel()->AddObject(corner);
  ASSERT_TRUE(problem->SaveMaterialModel());
  ASSERT_TRUE(problem->SaveGeometryModel());
  // The functions let one loop serve both kinds of model. Model asks the problem afresh at each
  // call, so a replaced model would show as a different pointer.
  const struct {
    const char* Kind;
    std::string File;
    const char* Inner;
    bool IDs;
    std::function<TBaseModel*()> Model;
    std::function<bool(const std::string&)> LoadFrom;
    std::function<bool()> Save;
  } kinds[] = {
      {"materials", Path("Box.mmdl"), "Ambient air", false, [&] { return static_cast<TBaseModel*>(problem->MaterialModel()); },
       [&](const std::string& f) { return problem->LoadMaterialModelFrom(f); }, [&] { return problem->SaveMaterialModel(); }},
      {"geometry", Path("Box.gmdl"), "Corner point", true, [&] { return static_cast<TBaseModel*>(problem->GeometryModel()); },
       [&](const std::string& f) { return problem->LoadGeometryModelFrom(f); }, [&] { return problem->SaveGeometryModel(); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Kind);
    // The bytes of the undamaged save are both the source of the damaged variants and the measure
    // for each later save.
    const TBytes good = ReadFile(kind.File);
    TBaseModel* open = kind.Model();
    for (const auto& damaged : veltra::test::DamagedModelFiles(good, kind.Inner, kind.IDs)) {
      SCOPED_TRACE(damaged.What);
      const std::string bad = Path("damaged.mdl");
      {
        // The block ends the stream's life, so the bytes are on disk before the load opens the
        // file.
        std::ofstream out(bad, std::ios::binary);
        out.write(reinterpret_cast<const char*>(damaged.Bytes.data()), std::streamsize(damaged.Bytes.size()));
      }
      EXPECT_FALSE(kind.LoadFrom(bad));
      EXPECT_EQ(Last().rfind("Error : Could not load model (", 0), 0u) << Last();
      EXPECT_NE(Last().find(damaged.Error), std::string::npos) << Last();
      EXPECT_EQ(kind.Model(), open);
      EXPECT_EQ(open->BasicModelObjects().size(), 1u);
      // The save takes no name and must still go to the model's own file. Equal bytes then show
      // that the failed load changed neither the open model nor where it is stored.
      ASSERT_TRUE(kind.Save());
      EXPECT_EQ(ReadFile(kind.File), good);
    }
  }
}

TEST_F(ProblemTest, AProblemFileWithAWrongEndIsNotRead) {
  problem->SetDescription("kept");
  ASSERT_TRUE(problem->SaveProblemData());
  const std::string file = problem->GetFileName();
  const TBytes bytes = ReadFile(file);
  // A third kind of damage: the description item, key and value, is put in a second time just
  // before the first. Each item is well formed, so only the repetition can be the reason for the
  // refusal.
  TBytes repeated = bytes;
  const TBytes description = veltra::test::TByteBuilder().Str("Description").Str("kept").Bytes();
  const std::size_t at = veltra::test::FindBytes(bytes, description);
  // The place found must lie inside the file, as the insertion below uses it as an offset.
  ASSERT_LT(at, bytes.size());
  repeated.insert(repeated.begin() + std::ptrdiff_t(at), description.begin(), description.end());
  // Each variant is made from the sound bytes and replaces the whole file, so the damages do not
  // add up.
  for (const auto& damaged : {veltra::test::WithEndMarker(bytes, "_XDATAEND____XX_"), veltra::test::WithTrailingBytes(bytes),
                              repeated}) {
    {
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    }
    TTestProblem* other = NewProblem("Box");
    EXPECT_FALSE(other->ReadProblemData());
    EXPECT_EQ(Last().rfind("Error : Could not read problem data from ", 0), 0u) << Last();
    Free(other);
  }
}

TEST_F(ProblemTest, RenamingSavesUnderTheNewNameAndLeavesTheOldFiles) {
  ASSERT_TRUE(problem->LoadGeometryModel());
  const std::size_t mark = Entries().size();
  // Setting the current name again is no rename: it neither logs nor saves.
  problem->SetName("Box");
  EXPECT_EQ(Entries(mark).size(), 0u);
  EXPECT_FALSE(fs::exists(Path("Box.gprm"))) << "the same name writes nothing";

  // The old files must exist before the rename, or it could not be seen that they are left in
  // place.
  ASSERT_TRUE(problem->SaveAll());
  problem->SetName("Crate");
  EXPECT_EQ(problem->Name(), "Crate");
  for (const char* f : {"Box.gprm", "Box.gmdl", "Crate.gprm", "Crate.gmdl"}) EXPECT_TRUE(fs::exists(Path(f))) << f;
  // The material model is not loaded and has no Box.mmdl to copy, so the new name gets no such
  // file either.
  EXPECT_FALSE(fs::exists(Path("Crate.mmdl"))) << "an unloaded model without a file is not made";
}

TEST(ProblemName, AProblemNameIsAFileNameWithoutBlanksThatStaysInItsFolder) {
  const struct {
    // A std::string, because one name contains a null character. It is built with the length 5:
    // "Box", the null and "x". From the literal alone it would end at "Box" and be accepted.
    std::string name;
    const char* why;  // a word of the refusal; empty for a name that is taken
  } cases[] = {
      {"Box", ""},
      {"Lead-shield_2.v3", ""},
      {"\xD0\xAF\xD1\x89\xD0\xB8\xD0\xBA", ""},  // Cyrillic letters are letters of a file name
      {"", "needs a name"},
      {"../ESC", "path separator"},
      {"a/b", "path separator"},
      {"a\\b", "path separator"},
      {"..", "\"..\""},
      // Its files would be "..gprm" and the like: hidden, beside every other problem's.
      {".", "\".\""},
      {"a..b", "\"..\""},
      {"a b", "spaces"},
      {" Box", "spaces"},
      {"Box ", "spaces"},
      {"Box\t", "spaces"},
      {"Box\r\n", "spaces"},
      {std::string("Box\0x", 5), "control character"},
      {"Box\x7F", "control character"},
      {"C:Box", "\":\""},
      {"Box?", "\"?\""},
      {"Box*", "\"*\""},
      {"<Box>", "\"<\""},
      {"Box|x", "\"|\""},
      {"\"Box\"", "\"\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string refusal = ProblemNameRefusal(c.name);
    // An accepted name gives an empty refusal, so there is no text to search.
    if (!*c.why) {
      EXPECT_EQ(refusal, "");
      continue;
    }
    // The name is quoted as it was given, with its blanks and control characters.
    EXPECT_EQ(refusal.rfind("The problem name \"" + c.name + "\" cannot be used: ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(c.why), std::string::npos) << refusal;
  }
}

TEST_F(ProblemTest, ARenameToANameThatIsNoFileNameIsRefusedAndWritesNothing) {
  ASSERT_TRUE(problem->LoadGeometryModel() && problem->SaveAll());
  // A name for files beside the test's folder. With "../" before it, an accepted rename would
  // write there, where the listing of the folder would not show it.
  const std::string up = dir.filename().string() + "_up";
  // A set, because a directory is listed in no fixed order.
  const auto files = [this] {
    std::set<fs::path> all;
    for (const auto& entry : fs::directory_iterator(dir)) all.insert(entry.path());
    return all;
  };
  const std::set<fs::path> before = files();
  // A refused rename leaves the problem as it was, so the names can be tried one after another on
  // the same problem.
  for (const std::string& name : {"../" + up, std::string("a b"), std::string("Box "), std::string("a\\b"),
                                  std::string("."), std::string("..")}) {
    SCOPED_TRACE(name);
    const std::size_t mark = Entries().size();
    problem->SetName(name);
    const std::string refusal =
        "Could not rename problem \"Box\" as \"" + name + "\".\r" + ProblemNameRefusal(name);
    EXPECT_EQ(problem->RenameRefusal(), refusal);
    // Exactly one entry is written: the text RenameRefusal returns, with the level in front.
    EXPECT_EQ(Entries(mark), std::vector<std::string>{"Error : " + refusal});
    EXPECT_EQ(problem->Name(), "Box");
    EXPECT_EQ(files(), before);
  }
  // Looks in the parent folder for each kind of file the problem could have written under the
  // refused name.
  for (const char* ext : {".gprm", ".gmdl", ".mmdl", ".rmdl"})
    EXPECT_FALSE(fs::exists(dir.parent_path() / (up + ext))) << ext;
}

TEST_F(ProblemTest, SaveAsCopiesTheFilesOfModelsThatAreNotLoaded) {
  ASSERT_TRUE(problem->LoadResultModel());
  // Unloading leaves Box.rmdl on disk with no model in memory, which is the state this test needs.
  ASSERT_TRUE(problem->UnLoadResultModel());
  ASSERT_TRUE(fs::exists(Path("Box.rmdl")));
  const TBytes stored = ReadFile(Path("Box.rmdl"));

  // There is no model in memory to write, so the stored file is copied byte for byte under the new
  // name. Without this the copy would lose the results.
  ASSERT_TRUE(problem->SaveAs("Copy", dir.string()));
  EXPECT_EQ(ReadFile(Path("Copy.rmdl")), stored);
  EXPECT_EQ(Last(), "Information : File copied from \"" + Path("Box.rmdl") + "\" to \"" + Path("Copy.rmdl") + "\".");
  EXPECT_TRUE(fs::exists(Path("Box.rmdl")));
  // The copy is made from file to file; the model is not loaded for it.
  EXPECT_FALSE(problem->ResultModelLoaded());
}

}  // namespace
}  // namespace veltra::testing
