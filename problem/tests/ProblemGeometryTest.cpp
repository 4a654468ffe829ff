// The problem's geometry commands: the log lines of a creation and of a failed one, the drawn
// primitives, the plot flags and the notification, the name warnings, and the whole-model queries.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "BVP.Problem.h"
#include "ProblemCommandTestSupport.h"
#include "Geometry.Points.h"
#include "Geometry.Selection.h"
#include "Geometry.Simples.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Physics.Materials.h"
#include "Veltra.Messages.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

// Runs a problem's geometry, material and model-description commands and judges each by what it
// leaves behind: its answer, the lines in the log file, the messages the forms receive and the
// state of the models. Most tests load an empty geometry model first, then act, then compare the
// entries written since the mark with the expected text. The order inside a test matters: the mark
// and the message recorder are set up only after the preparing commands, so that what those wrote
// or sent is not counted. Previews, selections and deletions are checked against the model itself,
// by name or by count.
VELTRA_BEGIN_CLASS(TCommandProblem)
VELTRA_END_CLASS

namespace {

// Stands in for the forms. No test registers it, so where it is constructed decides which commands
// it hears: one made after the preparing steps holds only the messages of the steps under test.
class TFormRecorder : public TMessageTarget {
 public:
  // Kept as an offset from WM_APP, so a message sent as WM_APP + 2001 is compared as plain 2001.
  void Dispatch(TMessage& message) override { messages.push_back(message.Msg - WM_APP); }
  std::vector<Cardinal> messages;
};

class ProblemGeometryTest : public ProblemCommandTest {
 protected:
  // The mark is taken after the load, so Entries() leaves out whatever loading wrote. The return
  // type is void because ASSERT_TRUE returns from the function it stands in without a value.
  void LoadModel() {
    ASSERT_TRUE(problem->LoadGeometryModel());
    mark = ReadLogEntries(logPath).size();
  }
  // The text comes from the created object itself, so the log tests do not fix its wording. A name
  // that finds no geometry object gives an empty string, and the comparison then fails instead of
  // the test crashing.
  std::string PointInformation(const std::string& name) const {
    auto* p = AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName(name));
    return p ? p->Information() : std::string();
  }

};

TEST_F(ProblemGeometryTest, CreatingAPointLogsItTurnsItsKindOnClearsResultFlagsAndTellsTheForms) {
  LoadModel();
  // Geometry is deliberately missing here and three flags that must go are present. Creating the
  // point has to add the one, drop the three and leave ppoGlobalSystem alone.
  problem->PlotParameters()->SetPlotObjects({ppoGlobalSystem, ppoResult, ppoBoundary, ppoBoundaryConditions});
  TFormRecorder forms;
  ASSERT_TRUE(problem->CreatePoint("P1", "0", "0", "1", "Cartesian"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : Geom object created : P1 (Local Point)\r" +
                                                 PointInformation("P1")}));
  EXPECT_TRUE(problem->GeometryPrimitives().Contains(TGeomBasic::gbPoint));
  EXPECT_EQ(problem->PlotParameters()->PlotObjects(), (TProblemPlotObjects{ppoGlobalSystem, ppoGeometry}));
  // Exactly one message for one creation; a second notification would fail here as well as a
  // missing one.
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{2001}));

  // A name the model's rule refuses stops the creation and the preview alike, naming the rule.
  const struct {
    const char* name;
    const char* refusal;
  } refused[] = {{"P1", "Another geometry object is named \"P1\" already."},
                 {" P2", "The geometry object name \" P2\" begins or ends with a blank."},
                 {"", "A geometry object needs a name."}};
  // The coordinates 1 0 1 are valid and differ from those of the first point, so only the name can
  // be the cause of each refusal.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    // Moved in every round, so that Entries() holds the line of this name alone.
    mark = ReadLogEntries(logPath).size();
    EXPECT_FALSE(problem->CreatePoint(r.name, "1", "0", "1", "Cartesian"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Error : Could not create point by 1 0 1\r" +
                                                   std::string(r.refusal)}));
    // The refusal kept for the caller is the logged text without its "Error : " prefix.
    EXPECT_EQ(problem->CreationRefusal(), "Could not create point by 1 0 1\r" + std::string(r.refusal));
    EXPECT_FALSE(problem->TryCreatePoint(r.name, "1", "0", "1", "Cartesian"));
    EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr);
  }
  // Still the one point from the start: none of the three refused names added an object.
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbPoint), 1);
}

TEST_F(ProblemGeometryTest, ASolidReplacesTheDrawnPrimitives) {
  LoadModel();
  for (const char* z : {"0", "1", "2"})
    ASSERT_TRUE(problem->CreateParametric3DSurface(std::string("S") + z, "L[1]", "L[2]", z, "Cartesian", {}, {}));
  // CreateSolid is given a name and a material but no surfaces, so the three surfaces are selected
  // beforehand; gbBase covers objects of every kind.
  problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbBase, true);
  // Solids are left out of the drawn set on purpose. The exact comparison at the end then shows
  // that points and lines were dropped, where creating a point only has to have its kind contained
  // in the set.
  problem->SetGeometryPrimitives({TGeomBasic::gbPoint, TGeomBasic::gbLine});
  AddMaterial("Iron");
  ASSERT_TRUE(problem->CreateSolid("B", "Iron"));
  EXPECT_EQ(problem->GeometryPrimitives(), TGeomBasics{TGeomBasic::gbSolid});
}

TEST_F(ProblemGeometryTest, FailuresWriteOneLineAndAddNothing) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  // Counted after "A" exists, so the comparison at the end detects an object lost as well as one
  // added.
  const int before = problem->GetGeometryBasicNumber(TGeomBasic::gbBase);
  TFormRecorder forms;
  mark = ReadLogEntries(logPath).size();

  // The model's own error text is what follows the problem's line.
  std::string modelError;
  // Asking the model directly yields its reason without going through the problem. The mark stands
  // before this call, so the single Hint line expected below also shows that the model itself logs
  // nothing here.
  EXPECT_EQ(problem->GeometryModel()->TryCreateStraightLine("L", "nobody", "A", "Cartesian", modelError), nullptr);
  ASSERT_FALSE(modelError.empty());
  EXPECT_FALSE(problem->TryCreateStraightLine("L", "nobody", "A", "Cartesian"));
  // A failed preview is only a Hint with the model's bare reason; a failed creation, below, is an
  // Error whose first line names the inputs.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Hint : " + modelError}));

  std::string endError;
  // This time the begin point exists and the end point does not, the reverse of the preview above.
  EXPECT_EQ(problem->GeometryModel()->CreateStraightLine("L", "A", "nobody", "Cartesian", endError), nullptr);
  mark = ReadLogEntries(logPath).size();
  EXPECT_FALSE(problem->CreateStraightLine("L", "A", "nobody", "Cartesian"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "Error : Could not create Straight LINE by Begin POINT=A End POINT=nobody\r" + endError}));

  mark = ReadLogEntries(logPath).size();
  EXPECT_FALSE(problem->CreateLineOnSurface("C", "S9", "t", "0", "Cartesian", {"k"}, {"2"}));
  const auto e = Entries();
  ASSERT_EQ(e.size(), 1u);
  // Only the beginning is compared. The parameter names and values are written as pairs, so {"k"}
  // with {"2"} appears as "k=2 ".
  EXPECT_EQ(e[0].rfind("Error : Could not create Line on Surface by  S9 t 0 Cartesian\rk=2 \r", 0), 0u) << e[0];

  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), before);
  // The recorder has been listening since before the first failure, so none of the refused
  // commands told the forms anything.
  EXPECT_TRUE(forms.messages.empty());
}

// LoadModel is not called and the mark stays 0, so Entries() is the whole log. The four commands
// write one line each, while the two queries answer -1 and 0 without writing.
TEST_F(ProblemGeometryTest, WithoutAGeometryModelEveryCommandRefuses) {
  EXPECT_FALSE(problem->CreatePoint("P1", "0", "0", "1", "Cartesian"));
  EXPECT_FALSE(problem->TryCreatePoint("P1", "0", "0", "1", "Cartesian"));
  EXPECT_FALSE(problem->DestroyAllGeometryObjects());
  EXPECT_FALSE(problem->CompressGeometryIDs());
  EXPECT_EQ(problem->MaxGeomID(), -1);
  EXPECT_EQ(problem->GetGeometryBasicsNumber({TGeomBasic::gbPoint, TGeomBasic::gbLine}), 0);
  const auto e = Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0], "Error : Geometry model not loaded");
  EXPECT_EQ(e[1], "Error : Geometry model not loaded");
  EXPECT_EQ(e[2], "Error : Could not destroy all geometry objects.\rGeometry model not loaded");
  EXPECT_EQ(e[3], "Error : Geometry model not loaded");
  EXPECT_FALSE(problem->GeometryModelLoaded()) << "never loaded on demand";
}

TEST_F(ProblemGeometryTest, KindCountsAddUpAndDestroyingAllEmptiesTheModel) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("B", "1", "0", "0", "Cartesian"));
  EXPECT_EQ(problem->GetGeometryBasicsNumber({TGeomBasic::gbPoint, TGeomBasic::gbLine}), 2);
  // The kinds are counted one by one and summed: gbBase counts both points and gbPoint counts them
  // again, 2 + 2 = 4.
  EXPECT_EQ(problem->GetGeometryBasicsNumber({TGeomBasic::gbBase, TGeomBasic::gbPoint}), 4) << "counted twice";
  EXPECT_GE(problem->MaxGeomID(), 0);

  // The preview is held apart as the model's TryObject, outside the counts, until FreeTrialObject
  // drops it.
  ASSERT_TRUE(problem->TryCreatePoint("T", "5", "0", "0", "Cartesian"));
  EXPECT_NE(problem->GeometryModel()->TryObject(), nullptr);
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbPoint), 2) << "a preview is not added";
  problem->FreeTrialObject();
  EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr);

  ASSERT_TRUE(problem->DestroyAllGeometryObjects());
  EXPECT_EQ(Entries().back(), "Information : All geometry objects destroyed");
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), 0);
}

TEST_F(ProblemGeometryTest, ClickingSelectsOnceLogsTheKindAndTellsTheForms) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  auto* a = AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName("A"));
  ASSERT_NE(a, nullptr);
  mark = ReadLogEntries(logPath).size();
  TFormRecorder forms;
  EXPECT_TRUE(problem->GeometryPickSelect(true, a));
  EXPECT_TRUE(a->Selected());
  // The second pick must be silent too: the mark and the recorder cover both calls, yet one line
  // and one message are expected.
  EXPECT_FALSE(problem->GeometryPickSelect(true, a)) << "already selected";
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : One geometry object (POINT) (A) selected."}));
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{2005}));
  EXPECT_EQ(problem->SelectedGeometryBasicNumber(TGeomBasic::gbPoint), 1);

  // The preview is not one of the model's objects, so clicking it changes nothing.
  ASSERT_TRUE(problem->TryCreatePoint("T", "1", "0", "0", "Cartesian"));
  TGeomObject* stranger = problem->GeometryModel()->TryObject();
  // Taken after the preview is made, so that only the refused pick is counted.
  mark = ReadLogEntries(logPath).size();
  EXPECT_FALSE(problem->GeometryPickSelect(true, stranger));
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].rfind("Error : Could not selectedgeometry object.\rObject not found ", 0), 0u);
  EXPECT_FALSE(stranger->Selected());
}

TEST_F(ProblemGeometryTest, ACancelledSelectionDialogGivesANegativeCountAndNoLine) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  mark = ReadLogEntries(logPath).size();
  TFormRecorder forms;
  // The model holds no solid and one point, so both a kind with nothing to choose from and one
  // with a candidate are tried.
  for (TGeomBasic basic : {TGeomBasic::gbSolid, TGeomBasic::gbPoint}) {
    SCOPED_TRACE(GeomBasicNames[std::size_t(basic)]);
    EXPECT_LT(problem->SelectingGeometryObjects(basic), 0);
    // Selecting must answer below 0, whereas deleting may also answer 0; in neither case may a
    // positive count come back.
    EXPECT_LE(problem->DeletingGeometryObjects(basic), 0);
  }
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(forms.messages.empty());
}

TEST_F(ProblemGeometryTest, DeletionHandsOnOnlyTheObjectsThatWent) {
  LoadModel();
  for (const char* p : {"A", "B", "C", "D", "E", "F"})
    ASSERT_TRUE(problem->CreatePoint(p, std::string(1, char('0' + (p[0] - 'A'))), "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("L1", "A", "B", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("L2", "C", "D", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("L3", "E", "F", "Cartesian"));
  // The surface is built on L1 and L2, so L1 cannot be deleted while S needs it. Nothing is built
  // on L3.
  ASSERT_TRUE(problem->CreateTwoLineSurface("S", "L1", "L2", "Cartesian"));
  // Looks an object up afresh by name, giving null when it is gone, so the checks after the
  // deletion need not touch a pointer whose object may no longer exist.
  auto find = [&](const char* n) { return AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName(n)); };
  TGeomObject* carried = find("L1");
  TGeomObject* free = find("L3");
  carried->SetSelected(true);
  free->SetSelected(true);
  mark = ReadLogEntries(logPath).size();
  TFormRecorder forms;

  // Two lines are selected but the answer is 1: it counts the objects that went, not those that
  // were asked for.
  EXPECT_EQ(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbLine, false), 1);
  // The list handed to GeometryObjectsRemoved is compared by address only; the deleted line is not
  // read through it.
  EXPECT_EQ(problem->removed, TGeomObjectArray{free});
  EXPECT_EQ(find("L3"), nullptr);
  EXPECT_EQ(find("L1"), carried);
  EXPECT_TRUE(carried->Selected()) << "what stays keeps its selection";
  const auto e = Entries();
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e[0], "Information : 1 geometry object(s) deleted");
  // The order is part of the check: 2005 comes before 2004, each once.
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{2005, 2004}));
}

TEST_F(ProblemGeometryTest, CopyingNothingSelectedFailsButStillTellsTheForms) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  mark = ReadLogEntries(logPath).size();
  TFormRecorder forms;
  EXPECT_LE(problem->CopySelectedGeometryBasics(TGeomBasic::gbPoint), 0);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].rfind("Error : Could not copy (POINT) geometry object(s)\r", 0), 0u);
  // Checked before the second copy, so this single message belongs to the copy that failed.
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{2005}));

  auto* a = AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName("A"));
  a->SetSelected(true);
  mark = ReadLogEntries(logPath).size();
  EXPECT_EQ(problem->CopySelectedGeometryBasics(TGeomBasic::gbPoint), 1);
  // The count goes from 1 to 2, so the copy is an object of the model in its own right and the
  // original stays.
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbPoint), 2);
  ASSERT_FALSE(Entries().empty());
  EXPECT_EQ(Entries()[0], "Information : 1 (1)  (POINT) geometry object(s) copied");
}

TEST_F(ProblemGeometryTest, MaterialsAreAddedOnceAndDeletedByNameWithTheirLines) {
  // The null material comes first on purpose: even a refused call leaves the material model
  // loaded, as the next check shows.
  EXPECT_FALSE(problem->AddMaterial(nullptr));
  EXPECT_EQ(ReadLogEntries(logPath).back(), "Error : Could not Add Material: \rMaterial not Assigned.");
  ASSERT_TRUE(problem->MaterialModelLoaded()) << "loaded on demand";

  auto* air = NewObject<TVacuum>();
  air->SetName("Air");
  ASSERT_TRUE(problem->AddMaterial(air));
  EXPECT_EQ(ReadLogEntries(logPath).back(), "Information : Material created : " + GetObjectTitle(air) + "\r" +
                                                 air->Information());
  EXPECT_EQ(problem->GetMaterials(), std::vector<TBaseMaterial*>{air});

  auto* twin = NewObject<TVacuum>();
  twin->SetName("Air");
  EXPECT_FALSE(problem->AddMaterial(twin));
  EXPECT_EQ(ReadLogEntries(logPath).back(), "Error : Could not Add Material: \rMaterial already exists \"Air\".");
  // A refused material still belongs to the caller, who must free it. The accepted one is not
  // freed here, as the problem has taken it over.
  Free(twin);

  ASSERT_TRUE(problem->DeleteMaterial("Air"));
  EXPECT_EQ(ReadLogEntries(logPath).back(), "Information : Material deleted \"Air\".");
  EXPECT_TRUE(problem->GetMaterials().empty());
  // The name is gone after the first deletion, so the same call now fails with a reason.
  EXPECT_FALSE(problem->DeleteMaterial("Air"));
  EXPECT_EQ(ReadLogEntries(logPath).back().rfind("Error : Could not delete material \"Air\"\r", 0), 0u);
}

TEST_F(ProblemGeometryTest, ModelDescriptionsChangeOnlyWhenTheyDiffer) {
  LoadModel();
  TGeometryModel* model = problem->GeometryModel();
  // Read before the renaming, because the log line names the model by the title it had until then.
  const std::string oldTitle = model->NameAndType();
  problem->SetGeometryDescription(model->Name(), model->Description());
  EXPECT_TRUE(Entries().empty()) << "the same name and description write nothing";

  problem->SetGeometryDescription("Shield", "lead walls");
  EXPECT_EQ(model->Name(), "Shield");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : Model " + oldTitle +
                                                 " renamed as \"Shield\".\rlead walls"}));

  mark = ReadLogEntries(logPath).size();
  // "_NAD_" stands for no value given, so the call is silent even though no result model exists.
  // The real name "R" below gets the warning, and asking does not load a result model.
  problem->SetResultDescription("_NAD_", "");
  EXPECT_TRUE(Entries().empty());
  problem->SetResultDescription("R", "");
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "Warning : Result Model not assigned \rCould not set model description."}));
  EXPECT_FALSE(problem->ResultModelLoaded());

  std::string name, dscrs;
  problem->GetMaterialModelDescription(name, dscrs);
  EXPECT_NE(name, "_NAD_") << "a missing material file gives an empty model, not no value";
}

TEST_F(ProblemGeometryTest, APropertyOfAMissingObjectFailsWithTheModelsReason) {
  LoadModel();
  const std::string desc = "Model=" + problem->GeometryModel()->NameAndType() +
                           " Object=Nobody Property=Selected Value=True";
  EXPECT_FALSE(problem->SetGeometryModelBasicObjectProperty("Nobody", "Selected", "True"));
  const auto e = Entries();
  ASSERT_EQ(e.size(), 1u);
  // The fixed part must match exactly from the start of the entry; the length check then requires
  // some reason after it without fixing its wording.
  const std::string head = "Error : Could not set Model basic object property:\r" + desc + "\r";
  EXPECT_EQ(e[0].rfind(head, 0), 0u) << e[0];
  EXPECT_GT(e[0].size(), head.size()) << "the model's reason follows";
}

TEST_F(ProblemGeometryTest, TheCreationPhaseOffersTheObjectsToBuildOnAndDropsThePreview) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("B", "1", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->TryCreatePoint("T", "5", "0", "0", "Cartesian"));
  // Starts with a null entry, so the size of 2 below shows that the array is refilled: had the two
  // points been appended, it would be 3.
  TGeomObjectArray offered{nullptr};
  problem->BeginGeometryObjectsCreation(TGeomBasic::gbPoint, offered);
  EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr);
  EXPECT_EQ(offered.size(), 2u);
  // The selection keeps the address of the caller's array, not a copy, so the array has to stay
  // alive until EndGeometryObjectsCreation empties it and detaches it.
  EXPECT_EQ(GeometrySelection().Objects(), &offered);

  ASSERT_TRUE(problem->CreatePoint("C", "2", "0", "0", "Cartesian"));
  // The new point "C" reaches the offered array through this call, which takes it from 2 to 3.
  problem->UpdateGeometryObjectsCreation(TGeomBasic::gbPoint, offered);
  EXPECT_EQ(offered.size(), 3u);

  problem->EndGeometryObjectsCreation(offered);
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(GeometrySelection().Objects(), nullptr);

  // False is the normal answer here and no sign of failure; that picking has begun shows in the
  // selection having objects again.
  EXPECT_FALSE(problem->BeginPickPoints(true)) << "begin-pick commands answer False";
  EXPECT_NE(GeometrySelection().Objects(), nullptr);
  EXPECT_TRUE(problem->GetGeometryPickFuncion(TGeomBasic::gbSolid));
  EXPECT_FALSE(problem->GetGeometryPickFuncion(static_cast<TGeomBasic>(7)));
  // The selection is reached through a free function, not through the problem, so the pick begun
  // above is ended before the test leaves.
  EXPECT_TRUE(problem->CancelGeometrySelection());
}

TEST_F(ProblemGeometryTest, TheViewBoxGrowsToTheTrialObjectOnlyWhileGeometryIsShown) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("B", "1", "1", "1", "Cartesian"));
  ASSERT_TRUE(problem->TryCreatePoint("T", "5", "0", "0", "Cartesian"));
  problem->PlotParameters()->SetPlotObjects({ppoGeometry});
  // The points A and B alone would give 0 to 1 on each axis. The preview at x = 5 stretches only
  // the x axis, so Max[1] stays 1.
  const TBoundingBox box = problem->GetAABB();
  EXPECT_DOUBLE_EQ(box.Max[0], 5.0);
  EXPECT_DOUBLE_EQ(box.Min[0], 0.0);
  EXPECT_DOUBLE_EQ(box.Max[1], 1.0);

  problem->SetPlotResult();
  // A box of nothing holds no number, which needs isnan, since a NaN compares unequal even to
  // itself.
  EXPECT_TRUE(std::isnan(problem->GetAABB().Max[0])) << "nothing shown, nothing counted";
  EXPECT_TRUE(problem->NothingToPlot());
}

// A file may hold an object the screens cannot draw (a surface an older release made of a radius of
// 1e31): it still reads, and the view box leaves it out with a warning that names it, so a fit shows
// the rest.
TEST_F(ProblemGeometryTest, AFarObjectAFileHoldsReadsAndIsLeftOutOfTheViewBoxWithAWarning) {
  LoadModel();
  ASSERT_TRUE(problem->CreatePoint("A", "0", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("B", "1", "2", "3", "Cartesian"));
  auto* far = NewGeomObject<TCylindricalSurface>(nullptr, 1e31, 0.0, 1.0, 0.0, 360.0);
  far->SetName("Far");
  // Added straight to the model, so the problem's creation commands have no chance to refuse the
  // radius.
  problem->GeometryModel()->AddObject(far);
  ASSERT_TRUE(problem->SaveGeometryModel());
  // The model is read back from the file just written, so from here the surface is looked up by
  // name and the pointer far is not used again.
  ASSERT_TRUE(problem->LoadGeometryModelFrom(problem->GetModelFileName(TGeometryModel::StaticClass())));
  ASSERT_NE(problem->GeometryModel()->FindObjectByName("Far"), nullptr);

  problem->PlotParameters()->SetPlotObjects({ppoGeometry});
  const TBoundingBox box = problem->GetAABB();
  // Exactly the span of A and B: had the surface counted, the bounds would be of the order of
  // 1e31.
  EXPECT_EQ(box.Min, (TVector{0, 0, 0}));
  EXPECT_EQ(box.Max, (TVector{1, 2, 3}));
  EXPECT_EQ(Last(), "Warning : Left out of the fit, since the screens cannot draw them: \"Far\"");
}

}  // namespace
}  // namespace veltra::testing
