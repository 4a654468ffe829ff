// The boundary problem: the boundary model's load and its plot flags and notifications, the mesh
// commands with their log lines and notifications, forgetting deleted surfaces, following the
// geometry model when it goes and comes back, SaveAs, and picking boundary objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "Boundary.Surface.h"
#include "Boundary.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Selection.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "MeshProblemTestSupport.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Selection.h"
#include "ProblemCommandTestSupport.h"
#include "Veltra.Messages.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

VELTRA_BEGIN_CLASS(TMeshProblem)
VELTRA_END_CLASS

namespace {

namespace fs = std::filesystem;

// Records the messages that reach it while it exists. The tests make it right before the command
// they judge, so messages sent by the steps that prepared the scene are not in the list; a test
// that goes on to a second command with the same recorder clears the list itself.
class TNotifications : public TMessageTarget {
 public:
  // Stored as the offset from WM_APP, so a message WM_APP + 3001 is compared as plain 3001. The
  // order of arrival is kept and repeats are kept too, which lets a test demand exactly one
  // message, or the same one twice.
  void Dispatch(TMessage& message) override { messages.push_back(message.Msg - WM_APP); }
  std::vector<Cardinal> messages;
};

// Reads in binary, so two files compare byte for byte with no translation of line ends. A file
// that cannot be opened gives an empty text, just as an empty file does; a caller that needs the
// file to be there has to check for that.
std::string StoredText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds one boundary problem for each test, bound to the folder and log of the base fixture. The
// helpers find surfaces and meshes by name each time they are called, so a test can ask again
// after a command that may have replaced the objects.
class BoundaryProblemTest : public ProblemCommandTest {
 protected:
  void SetUp() override {
    ProblemCommandTest::SetUp();
    // The fixture's own problem is of no use here: a boundary problem takes its folder and log.
    FreeAndNil(problem);
    // Made after the base set-up, which has to come first: the problem takes the folder and is
    // given the address of the log, and both belong to the base fixture.
    bvp = new TMeshProblem;
    bvp->Create("Box", dir.string());
    bvp->SetInformationLog(&log);
  }
  // The problem holds the address of the fixture's log, so it is freed while the log is still in
  // use and only then does the base clean up. The picking test frees the problem itself, so the
  // pointer may already be null here.
  void TearDown() override {
    FreeAndNil(bvp);
    ProblemCommandTest::TearDown();
  }
  // A geometry of three planes z = 0, 1, 2 and an empty boundary model, both without files.
  void ThreeSurfaces() {
    ASSERT_TRUE(bvp->LoadGeometryModel());
    // The height formula is the digit in the name less one: for "S1" the character '1' - 1 is '0',
    // so S1 is the plane z = 0, and S3 becomes z = 2. This works only for names whose second
    // character is a digit from 1 to 9.
    for (const char* n : {"S1", "S2", "S3"})
      ASSERT_TRUE(bvp->CreateParametric3DSurface(n, "L[1]", "L[2]", std::string(1, n[1] - 1), "Cartesian", {}, {}));
    ASSERT_TRUE(bvp->LoadBoundaryModel());
    Mark();
  }
  // Two divisions on each side with ratios of 1, which gives 2 x 2 = 4 quadrangles; later counts
  // in these tests start from this 4. The answer is the command's own, so the helper also serves
  // where a refusal is expected.
  bool Mesh(const std::string& surface) {
    return bvp->CreateSurfaceMesh(surface, ConstantType, "Quad", "2", "2", "2", "2", "1", "1", "1", "1");
  }
  // Goes from the name to the surface in the boundary model's geometry, then to the set on it.
  // Null when the surface has no mesh, and also while the geometry is unloaded, even though the
  // set itself still exists. The boundary model must be loaded, since it is used without a check.
  TBaseSurfaceBoundaryElements* SetOn(const std::string& surface) const {
    return bvp->BoundaryModel()->FindSurfaceBoundary(bvp->BoundaryModel()->FindSurface(surface));
  }
  TGeomObject* Surface(const std::string& name) const {
    return AsClass<TGeomObject>(bvp->GeometryModel()->FindObjectByName(name));
  }
  // Remembers how many entries the log file holds now. A test calls it just before the command it
  // judges, so that the entries it compares are those of this command and not of the set-up.
  void Mark() { mark = ReadLogEntries(logPath).size(); }
  std::string BoundaryFile(const std::string& name) const { return (dir / (name + ".bmdl")).string(); }

  TMeshProblem* bvp = nullptr;
};

// The plot flags set before a load and those expected after it.
struct LoadCase {
  const char* what;
  TProblemPlotObjects before, after;
};

// The model is saved once and then loaded again for each case over the one already open. The flags
// trade geometry for boundary; the second case shows that the result flag goes as well, while the
// working space and the conditions stay.
TEST_F(BoundaryProblemTest, LoadingAMeshedModelShowsTheBoundaryInsteadOfTheGeometry) {
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S1"));
  ASSERT_TRUE(bvp->SaveBoundaryModel());
  const std::vector<LoadCase> cases = {
      {"drawn geometry", {ppoGlobalSystem, ppoGeometry}, {ppoGlobalSystem, ppoBoundary}},
      {"conditions kept", {ppoWorkingSpace, ppoGeometry, ppoBoundaryConditions, ppoResult},
       {ppoWorkingSpace, ppoBoundaryConditions, ppoBoundary}},
  };
  for (const LoadCase& k : cases) {
    SCOPED_TRACE(k.what);
    bvp->PlotParameters()->SetPlotObjects(k.before);
    TNotifications forms;
    ASSERT_TRUE(bvp->LoadBoundaryModelFrom(BoundaryFile("Box")));
    EXPECT_EQ(bvp->PlotParameters()->PlotObjects(), k.after);
    // Exactly one message, although a model was open already: replacing it by a load does not
    // announce an unloading (1009) of the old one.
    EXPECT_EQ(forms.messages, (std::vector<Cardinal>{1008}));
    // Bound to the geometry at once, and the stored set found its surface again.
    EXPECT_EQ(bvp->BoundaryModel()->Geometry(), bvp->GeometryModel());
    ASSERT_EQ(bvp->BoundaryModel()->Boundaries().size(), 1u);
    EXPECT_EQ(bvp->BoundaryModel()->Boundaries()[0]->Target(), Surface("S1"));
  }
}

TEST_F(BoundaryProblemTest, AnEmptyModelLeavesTheFlagsAndUnloadingAndDestroyingAreAnnounced) {
  ASSERT_TRUE(bvp->LoadGeometryModel());
  // With no mesh to show, a drawn geometry stays drawn and the boundary flag is not added. Only
  // when the geometry was not drawn either does the load switch the boundary on.
  const std::vector<LoadCase> cases = {
      {"geometry drawn", {ppoGlobalSystem, ppoGeometry}, {ppoGlobalSystem, ppoGeometry}},
      {"nothing drawn", {ppoGlobalSystem}, {ppoGlobalSystem, ppoBoundary}},
  };
  for (const LoadCase& k : cases) {
    SCOPED_TRACE(k.what);
    bvp->PlotParameters()->SetPlotObjects(k.before);
    TNotifications forms;
    ASSERT_TRUE(bvp->LoadBoundaryModel()) << "no file: an empty model";
    ASSERT_TRUE(bvp->BoundaryModel()->Boundaries().empty());
    EXPECT_EQ(bvp->PlotParameters()->PlotObjects(), k.after);
    EXPECT_EQ(forms.messages, (std::vector<Cardinal>{1008}));
  }

  TNotifications forms;
  EXPECT_TRUE(bvp->UnLoadBoundaryModel());
  // Both loads above found no file, so its being here shows that the unload wrote the model. The
  // load further down depends on it.
  EXPECT_TRUE(fs::exists(BoundaryFile("Box")));
  EXPECT_FALSE(bvp->UnLoadBoundaryModel()) << "nothing left to unload";
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{1009, 1009})) << "sent whatever the outcome";
  ASSERT_TRUE(bvp->LoadBoundaryModelFrom(BoundaryFile("Box")));
  // The load just done sent its own message, so the list is emptied to leave only what destroying
  // sends: 3003, not the 1009 of an unload.
  forms.messages.clear();
  EXPECT_TRUE(bvp->DestroyBoundaryModel());
  EXPECT_FALSE(bvp->BoundaryModelLoaded());
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{3003}));
  // Unlike the plain load, which starts an empty model when there is no file, a load from a named
  // file fails and leaves no model open.
  EXPECT_FALSE(bvp->LoadBoundaryModelFrom(BoundaryFile("Missing"))) << "a named file must exist";
  EXPECT_FALSE(bvp->BoundaryModelLoaded());
}

// A surface left without a mesh on purpose has no mesh to refresh or remove: "all" means the
// meshes there are, and the surface is no error of the command.
TEST_F(BoundaryProblemTest, RefreshingOrRemovingAllMeshesPassesOverSurfacesWithoutOne) {
  // Only S2 of the three planes gets a mesh, so both commands must count 1 and log nothing about
  // S1 and S3. Refresh runs first because remove takes away the mesh that both need.
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S2"));
  const struct {
    const char* what;
    std::function<bool()> command;
    const char* entry;
  } cases[] = {
      {"refresh", [&] { return bvp->RefreshSurfaceMesh(true); }, "Information : Mesh for 1 object(s) (SURFACE) refreshed."},
      {"remove", [&] { return bvp->RemoveSurfaceMesh(true); }, "Information : Mesh for 1 object(s) (SURFACE) removed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Mark();
    EXPECT_TRUE(c.command());
    EXPECT_EQ(Entries(), std::vector<std::string>{c.entry});
  }
}

// A solid mesh command that meshed every face still names the solids its meshes do not close,
// for the window to show: the solve would refuse them.
TEST_F(BoundaryProblemTest, ASolidMeshThatDoesNotCoverItsSolidIsNamed) {
  ASSERT_TRUE(bvp->LoadGeometryModel());
  // Comes before the solid, which names this material.
  AddIsotropicMaterial(*bvp, "Lead");
  ASSERT_TRUE(bvp->CreateParametricSolid(
      "Ball", "Cartesian", "Lead", {"R"}, {"2"},
      {{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}}))
      << bvp->CreationRefusal();
  ASSERT_TRUE(bvp->LoadBoundaryModel());
  const auto mesh = [this](const std::string& along, const std::string& around) {
    // Selected anew on every call, so the second mesh does not depend on whether the first command
    // left the ball selected.
    AsClass<TGeomObject>(bvp->GeometryModel()->FindObjectByName("Ball"))->SetSelected(true);
    return bvp->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", around, along, around, along, "1", "1", "1",
                                                "1");
  };
  // The command answers True because the face did get its elements, 8 x 1 of them. That they do
  // not close the ball is told only by the refusal text, so a caller has to look at both.
  EXPECT_TRUE(mesh("8", "1"));
  EXPECT_NE(bvp->MeshRefusal().find("of solid Ball is not covered by its elements"), std::string::npos)
      << bvp->MeshRefusal();
  // Lays a finer mesh of 16 x 16 on the same ball. The text of the command before must not linger,
  // so an empty refusal here means that this mesh covers the solid.
  EXPECT_TRUE(mesh("16", "16"));
  EXPECT_EQ(bvp->MeshRefusal(), "");
}

TEST_F(BoundaryProblemTest, MeshCommandsLogTheirOutcomeAndTellTheForms) {
  ThreeSurfaces();
  using Command = std::function<bool()>;
  // One command with its answer, the start of its first log entry and the exact messages it sends.
  // The entry is compared only as a prefix because the texts of the set or of the model may follow
  // it.
  struct Case {
    const char* what;
    Command command;
    bool result;
    std::string entry;  // the first log entry, up to the model's own errors
    std::vector<Cardinal> messages;
  };
  // The cases share one problem and run in this order: S1 is meshed first, the uniform mesh adds
  // S2 and S3, and so the refresh and the removal count 3. Inserting or moving a case changes
  // those counts. The letters and unequal numbers used as arguments show which of them the error
  // repeats: the first two divisions and the four ratios, but not the third and fourth arguments.
  const std::vector<Case> cases = {
      {"create on a named surface", [&] { return Mesh("S1"); }, true,
       "Information : Mesh for (SURFACE) \"S1\" created:", {3001}},
      {"create on a missing surface",
       [&] { return bvp->CreateSurfaceMesh("X", ConstantType, "Quad", "a", "b", "c", "d", "e", "f", "g", "h"); }, false,
       "Error : Could not create mesh for (SURFACE) \"X\" by Quad a b e f g h\r", {}},
      {"create on nothing selected",
       [&] { return bvp->CreateSelectedSurfaceMesh(ConstantType, "Quad", "2", "3", "4", "5", "1", "1.5", "1", "1"); },
       false, "Error : Could not create mesh for selected objects (SURFACE) by Quad 2 3 1 1.5 1 1", {}},
      {"solids: none selected",
       [&] {
         return bvp->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", "2", "2", "2", "2", "1", "1", "1", "1");
       },
       false, "Error : Could not create mesh for selected objects (SURFACE) by Quad 2 2 1 1 1 1", {}},
      {"uniform: none selected", [&] { return bvp->CreateSelectedSurfaceUniformMesh(ConstantType, "Triangle", "40"); },
       false, "Error : Could not create uniform mesh for selected objects (SURFACE) by 40 Triangle", {}},
      {"zero curvature: none selected",
       [&] { return bvp->CreateSelectedSolidsZeroCurvatureSurfaceMesh(ConstantType, "Quad", "7"); }, false,
       "Error : Could not create zero curvature mesh for selected objects (SURFACE) by 7 Quad", {}},
      {"uniform on two selected",
       [&] {
         // Selects all three planes and then lets go of S1, which leaves 2 for the command to
         // count. S1 already has its mesh, so afterwards each plane has one.
         bvp->GeometryModel()->SelectAllBasics(TGeomBasic::gbSurface, true);
         Surface("S1")->SetSelected(false);
         return bvp->CreateSelectedSurfaceUniformMesh(ConstantType, "Quad", "8");
       },
       true, "Information : Uniform Mesh for 2 object(s) (SURFACE) created.", {3001}},
      {"refresh all: nothing sent", [&] { return bvp->RefreshSurfaceMesh(true); }, true,
       "Information : Mesh for 3 object(s) (SURFACE) refreshed.", {}},
      {"refresh none selected", [&] { return bvp->RefreshSurfaceMesh(false); }, false,
       "Error : Could not refresh mesh for selected objects (SURFACE).", {}},
      {"remove none selected", [&] { return bvp->RemoveSurfaceMesh(false); }, false,
       "Error : Could not remove mesh for selected objects (SURFACE).", {}},
      {"remove all three", [&] { return bvp->RemoveSurfaceMesh(true); }, true,
       "Information : Mesh for 3 object(s) (SURFACE) removed.", {3004}},
      {"remove disconnected of none", [&] { return bvp->RemoveDisconnectedSurfaceMesh(); }, false,
       "Error : Could not remove mesh for selected objects (SURFACE).", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Mark();
    TNotifications forms;
    EXPECT_EQ(k.command(), k.result);
    const auto e = Entries();
    // Stops the test before the first entry is read from an empty list.
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[0].substr(0, k.entry.size()), k.entry);
    EXPECT_EQ(forms.messages, k.messages);
  }
  EXPECT_TRUE(bvp->BoundaryModel()->Boundaries().empty());
}

// A face whose formula holds wherever the solid was made and drawn can fail at a node of a finer
// mesh: x of face 2 of the cube B is no number within 1e-6 of the line L[1] = c, which a mesh of 7
// divisions meets at c = 3/7 and which no grid the face was made or drawn on comes near. Every mesh
// command refuses that face as it refuses others, naming the solid, the face and the formula; no
// exception leaves the command, and a mesh the face had stays as it was.
TEST_F(BoundaryProblemTest, AFaceThatFailsAtANodeOfAMeshIsRefusedNamingItsSolid) {
  // Off the line the root is a number and the factor 0 removes it, so x is 1 and the face is the
  // plane x = 1. At L[1] = c the term under the root is -1e-12, and the factor 0 does not save a
  // root that is no number. The nearest line of a 2-division mesh, L[1] = 1/2, is 1/14 away from
  // 3/7 and passes.
  const std::string band = "1+0*((L[1]-c)^(2)-1e-12)^(1/2)";
  struct Case {
    const char* what;
    const char* c;        // the value the solid is made with
    const char* cLater;   // the value typed into its row once the face is meshed (none: "")
    int before;           // divisions of a mesh laid on face 2 first (0: none)
    std::function<bool(TMeshProblem&, const std::string& face)> command;
    int elementsAfter;    // face 2's elements after the command (0: no mesh)
  };
  const Case cases[] = {
      {"the solids' uniform mesh the Mesh command lays", "3/7", "", 0,
       [](TMeshProblem& p, const std::string&) {
         // The number is shared by the six equal faces: 294 / 6 = 49 = 7 x 7 elements on each,
         // which puts a node line at 3/7.
         return p.CreateSelectedSolidsUniformSurfaceMesh(ConstantType, "Quad", "294");
       },
       0},
      {"the solids' mesh by divisions", "3/7", "", 0,
       [](TMeshProblem& p, const std::string&) {
         return p.CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", "7", "7", "7", "7", "1", "1", "1", "1");
       },
       0},
      {"the face's mesh laid again, finer", "3/7", "", 2,
       [](TMeshProblem& p, const std::string& face) {
         return p.CreateSurfaceMesh(face, ConstantType, "Quad", "7", "7", "7", "7", "1", "1", "1", "1");
       },
       4},
      {"the face's mesh made finer by a ratio", "3/7", "", 2,
       [](TMeshProblem& p, const std::string&) {
         // The increase works on selected meshes, not on selected surfaces, so the sets themselves
         // are selected. The ratio counts elements: each division grows by the root of 12.25, and
         // 2 x 3.5 = 7 meets the line.
         p.BoundaryModel()->SelectAllBasics(bbSurfaceBoundary, true);
         return p.IncreaseSelectedSurfaceMesh("12.25");
       },
       4},
      {"the refresh a solve's set-up runs, after a value typed into the row", "0.45", "3/7", 7,
       [](TMeshProblem& p, const std::string&) { return p.RefreshSurfaceMesh(true); }, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with a fresh problem. The framework has already run SetUp once and will run
    // TearDown once more at the end, so taking down first and setting up second keeps the calls
    // paired.
    TearDown();
    SetUp();
    // The tests read the entries back from the log's file, so writing to it has to be on before
    // the command under test runs.
    log.SetWriteIntoFile(true);
    ASSERT_TRUE(bvp->LoadGeometryModel());
    AddIsotropicMaterial(*bvp, "Lead");
    // The unit cube, with the failing formula on its second face. Opposite faces take L[1] and
    // L[2] in opposite order, so that the first direction crossed with the second points out of
    // the cube on each: on face 1, z x y = -x; on face 2, y x z = +x. Swapping them would turn a
    // face inwards.
    const TStringVectorArray faces{{"0", "L[2]", "L[1]"}, {band, "L[1]", "L[2]"}, {"L[1]", "0", "L[2]"},
                                   {"L[2]", "1", "L[1]"}, {"L[2]", "L[1]", "0"},  {"L[1]", "L[2]", "1"}};
    ASSERT_TRUE(bvp->CreateParametricSolid("B", "Cartesian", "Lead", {"c"}, {c.c}, faces)) << bvp->CreationRefusal();
    auto* solid = AsClass<TBaseParametricSolid>(bvp->GeometryModel()->FindObjectByName("B"));
    ASSERT_NE(solid, nullptr);
    // Surfaces are counted from 0 here and from 1 in the error texts, so index 1 is the "Face 2"
    // expected below.
    const std::string face = solid->GetSurfaces(1)->Name();
    ASSERT_TRUE(bvp->LoadBoundaryModel());
    if (c.before > 0) {
      const std::string d = std::to_string(c.before);
      ASSERT_TRUE(bvp->CreateSurfaceMesh(face, ConstantType, "Quad", d, d, d, d, "1", "1", "1", "1"));
    }
    // Stays empty when the face has no mesh yet, and then the comparison at the end is between two
    // empty lists. Otherwise it proves that the very nodes were kept, not just their number.
    TVectorArray nodesBefore;
    if (const TBaseSurfaceBoundaryElements* set = SetOn(face)) set->GetGlobalPlotNodes(nodesBefore);
    if (*c.cLater) {
      // The parameters come as an object that is freed here after use. The new value is passed as
      // text in the form "c=3/7;".
      TParameterWrapper* row = solid->Parameters();
      row->SetStringValue(std::string("c=") + c.cLater + ";");
      EXPECT_NO_THROW(solid->SetParameters(row)) << "the face is drawn on a grid that misses the line";
      Free(row);
    }
    // Needed by the commands that mesh the selected solids; the others name their face, select the
    // sets or take all meshes.
    solid->SetSelected(true);
    Mark();
    // The command's answer is deliberately left unjudged and only an exception fails at this
    // point. The outcome is read from the error entries and from the mesh left on the face.
    EXPECT_NO_THROW(c.command(*bvp, face));
    std::string errors;
    // Joins all error entries, because the text that names the face need not stand in the first of
    // them.
    for (const std::string& e : Entries())
      if (e.rfind("Error : ", 0) == 0) errors += e + "\n";
    EXPECT_NE(errors.find("Face 2 of solid B cannot be evaluated: Error in formula \"" + band + "\""),
              std::string::npos)
        << errors;
    // Looked up again rather than kept from before, since a mesh command may replace the set on a
    // surface.
    const TBaseSurfaceBoundaryElements* set = SetOn(face);
    EXPECT_EQ(set ? set->ElementsCount() : 0, c.elementsAfter);
    TVectorArray nodesAfter;
    if (set) set->GetGlobalPlotNodes(nodesAfter);
    EXPECT_EQ(nodesAfter, nodesBefore) << "the mesh the face had stays as it was";
    // The other faces are meshed where the command meshes them all.
    for (int i = 0; i < solid->SurfaceNumber(); ++i) {
      // Where no mesh was laid first, the command covers the whole solid, and the refusal of face
      // 2 must not keep the other five from getting theirs. In the remaining cases only face 2
      // ever had a mesh, so there is nothing to ask of the others.
      if (i != 1 && c.before == 0) {
        EXPECT_NE(SetOn(solid->GetSurfaces(i)->Name()), nullptr) << i + 1;
      }
    }
  }
}

TEST_F(BoundaryProblemTest, ANewMeshIsDrawnInsteadOfItsGeometryAndDescribed) {
  ThreeSurfaces();
  bvp->PlotParameters()->SetPlotObjects({ppoGlobalSystem, ppoGeometry, ppoResult});
  ASSERT_TRUE(Mesh("S2"));
  // The geometry flag gives way to the boundary flag, but the result flag stays, unlike on loading
  // a model, which drops it.
  EXPECT_EQ(bvp->PlotParameters()->PlotObjects(), (TProblemPlotObjects{ppoGlobalSystem, ppoBoundary, ppoResult}));
  TBaseSurfaceBoundaryElements* set = SetOn("S2");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : Mesh for (SURFACE) \"S2\" created:" +
                                                 GetObjectDisplayTitle(set, true) + "\r" + set->Information()}));
  EXPECT_EQ(set->ElementsCount(), 4) << "2 x 2 quadrangles";

  // Only the boundary is drawn now: the view fits the mesh of the plane z = 1.
  EXPECT_FALSE(bvp->NothingToPlot());
  const TBoundingBox box = bvp->GetAABB();
  // The three planes together span z from 0 to 2. A box flat at 1 shows that only the mesh on S2
  // was measured.
  EXPECT_DOUBLE_EQ(box.Min[2], 1.0);
  EXPECT_DOUBLE_EQ(box.Max[2], 1.0);
  bvp->RemoveSurfaceMesh(true);
  EXPECT_TRUE(bvp->NothingToPlot()) << "an empty boundary model draws nothing";
}

TEST_F(BoundaryProblemTest, IncreasingRefinesTheSelectedMeshesByTheRatiosValue) {
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S1"));
  ASSERT_TRUE(Mesh("S2"));
  // The sets are selected, not the surfaces under them: the increase looks at the selected meshes.
  SetOn("S1")->SetSelected(true);
  SetOn("S2")->SetSelected(true);

  Mark();
  TNotifications forms;
  EXPECT_TRUE(bvp->IncreaseSelectedSurfaceMesh("2"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : Mesh for 2 object(s) increased by 2."}));
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{3002}));
  // The ratio is one of element counts: each division grows by its root, rounded.
  const int divisions = int(std::nearbyint(2 * std::sqrt(2.0)));
  // 2 x 1.414 = 2.83 rounds to 3 divisions, so the mesh has 9 elements and not the 8 that the
  // ratio of 2 would give exactly.
  EXPECT_EQ(SetOn("S1")->SurfaceParameters()->GetDiv(1), divisions);
  EXPECT_EQ(SetOn("S2")->ElementsCount(), divisions * divisions);

  struct Bad {
    std::string ratio;
  };
  // A product without its second factor, a bracket left open and an unknown name. None of them can
  // be evaluated, so no ratio is ever applied.
  for (const Bad& k : std::vector<Bad>{{"2*"}, {"(3"}, {"q"}}) {
    SCOPED_TRACE(k.ratio);
    SetOn("S1")->SetSelected(true);
    std::string description;
    // The expected text is taken from the problem's own translator. The log must repeat its
    // description word for word, and the assertion also proves that the formula really is faulty.
    ASSERT_TRUE(bvp->Translator()->FindError(k.ratio, description));
    Mark();
    forms.messages.clear();
    EXPECT_FALSE(bvp->IncreaseSelectedSurfaceMesh(k.ratio));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Error : " + description}));
    EXPECT_TRUE(forms.messages.empty());
    EXPECT_EQ(SetOn("S1")->SurfaceParameters()->GetDiv(1), divisions) << "nothing refined";
  }
  // Nothing selected any more: the increase found nothing to refine.
  SetOn("S1")->SetSelected(false);
  // S2 was selected at the start and is not let go of here, so this refusal also relies on the
  // successful increase having cleared the selection.
  Mark();
  EXPECT_FALSE(bvp->IncreaseSelectedSurfaceMesh("2"));
  ASSERT_FALSE(Entries().empty());
  EXPECT_EQ(Entries()[0].rfind("Error : Could not increase mesh for selected objects.\r", 0), 0u);
}

// A ratio that is no finite number above 0, or whose divisions make no element or too many, is
// refused with the reason where a window can show it, naming the mesh; every mesh stays as it was
// and stays selected for another ratio.
TEST_F(BoundaryProblemTest, ARatioThatLeavesNoUsableMeshIsRefusedAndTheMeshStays) {
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S1"));
  TBaseSurfaceBoundaryElements* set = SetOn("S1");
  // The refusal names the mesh, so the name is taken before any command runs.
  const std::string kept = "Mesh \"" + set->Name() + "\" is kept: ";
  struct Case {
    const char* ratio;
    std::string reason;  // found in the refusal
  };
  const std::vector<Case> cases = {
      {"0.001", kept + "Divisions 0, 0, 0, 0 make no element."},  // each division 2 x 0.032
      {"1e6", kept + SurfaceMeshLimitError()},                      // 2000 x 2000 quadrangles
      {"0", "The ratio must be a finite number above 0."},
      {"-2", "The ratio must be a finite number above 0."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ratio);
    set->SetSelected(true);
    Mark();
    TNotifications forms;
    EXPECT_FALSE(bvp->IncreaseSelectedSurfaceMesh(k.ratio));
    // The refusal starts with the general line and gives the reason after it, so the reason is
    // searched for anywhere in the text and the general line only at the start. The log must hold
    // the same text in a single entry.
    EXPECT_NE(bvp->MeshRefusal().find(k.reason), std::string::npos) << bvp->MeshRefusal();
    EXPECT_EQ(bvp->MeshRefusal().rfind("Could not increase mesh for selected objects.\r", 0), 0u);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0], "Error : " + bvp->MeshRefusal());
    EXPECT_TRUE(forms.messages.empty());
    // The same object, not an equal one: a refused increase must not remake the set, or pointers
    // held elsewhere would go stale.
    ASSERT_EQ(SetOn("S1"), set);
    EXPECT_EQ(set->ElementsCount(), 4) << "the 2 x 2 mesh stays";
    EXPECT_EQ(set->SurfaceParameters()->GetDiv(1), 2);
  }
  // A sane ratio afterwards refines and leaves nothing to tell.
  set->SetSelected(true);
  // Each division doubles, 2 x 2 = 4, which makes 16 elements. Success also empties the refusal,
  // so the last failure is not shown again.
  EXPECT_TRUE(bvp->IncreaseSelectedSurfaceMesh("4"));
  EXPECT_EQ(set->ElementsCount(), 16);
  EXPECT_EQ(bvp->MeshRefusal(), "");
}

TEST_F(BoundaryProblemTest, TheSelectionDialogCommandsLogWhatTheDialogLeft) {
  ThreeSurfaces();
  for (const char* n : {"S1", "S2", "S3"}) ASSERT_TRUE(Mesh(n));
  // The dialog: selects the first `choose` objects it is offered, or is cancelled for -1.
  int choose = 0;
  TSelectionHooks hooks;
  // Stands in for the user. It captures the choice by reference, so each case below steers it by
  // setting the variable. -1 means cancelled and is passed on by the commands; 0 means closed with
  // nothing chosen, which they log as an error. The choice must not exceed the number of objects
  // offered.
  hooks.SelectObjectsWithManager = [&choose](const TObjectArray& objects, int& done, int&, const TVisualizeProcedure&,
                                             const TBeginPickMethod&) {
    if (choose < 0) return -1;
    for (int i = 0; i < choose; ++i) AsClass<TGeomObject>(objects[std::size_t(i)])->SetSelected(true);
    done = choose;
    return choose;
  };
  TScopedSelectionHooks scoped(hooks);

  struct Case {
    const char* what;
    int choose;
    std::function<int()> command;
    int result;
    std::vector<std::string> entries;
    std::vector<Cardinal> messages;
  };
  // The order matters, as the cases share the three meshes: the removal takes two, and the case
  // after it still has one to offer. A refresh through the dialog sends 3002, while refreshing all
  // meshes by command sends nothing.
  const std::vector<Case> cases = {
      {"select", 1, [&] { return bvp->SelectingBoundaries(bbBase); }, 1,
       {"Information : (BASE) boundary object(s): 1-selected, 0-unselected, 1-remain selected."}, {3005}},
      {"cancelled", -1, [&] { return bvp->RefreshingBoundaries(bbSurfaceBoundary); }, -1, {}, {}},
      {"refresh", 2, [&] { return bvp->RefreshingBoundaries(bbSurfaceBoundary); }, 2,
       {"Information : 2 Boundary object(s) (SURFACEBOUNDARY) refreshed."}, {3002}},
      {"refresh none", 0, [&] { return bvp->RefreshingBoundaries(bbSurfaceBoundary); }, 0,
       {"Error : Could not refresh Boundary objects (SURFACEBOUNDARY)", "Error : No boundary selected."}, {}},
      {"remove", 2, [&] { return bvp->RemovingBoundaries(bbSurfaceBoundary); }, 2,
       {"Information : 2 Boundary object(s) (SURFACEBOUNDARY) removed."}, {3004}},
      {"remove none", 0, [&] { return bvp->RemovingBoundaries(bbSurfaceBoundary); }, 0,
       {"Error : Could not remove Boundary object(s) (SURFACEBOUNDARY)", "Error : No boundary selected."}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Clears what the case before left selected; otherwise the dialog's choice would not be the
    // whole selection and the logged counts would be off.
    bvp->BoundaryModel()->SelectAllBasics(bbBase, false);
    choose = k.choose;
    Mark();
    TNotifications forms;
    EXPECT_EQ(k.command(), k.result);
    EXPECT_EQ(Entries(), k.entries);
    EXPECT_EQ(forms.messages, k.messages);
  }
  EXPECT_EQ(bvp->BoundaryModel()->Boundaries().size(), 1u) << "two of the three removed";
}

TEST_F(BoundaryProblemTest, WithoutABoundaryModelEveryCommandRefuses) {
  ASSERT_TRUE(bvp->LoadGeometryModel());
  TNotifications forms;
  Mark();
  // With the geometry open, only the boundary model is lacking. Nor was a plane S1 ever made, so
  // the single entry about the model shows that the model is checked before the arguments are.
  // Commands that answer with a number or a list are wrapped into a comparison with -1 or with
  // empty.
  const std::vector<std::pair<const char*, std::function<bool()>>> refusals = {
      {"create", [&] { return Mesh("S1"); }},
      {"selected",
       [&] { return bvp->CreateSelectedSurfaceMesh(ConstantType, "Quad", "1", "1", "1", "1", "1", "1", "1", "1"); }},
      {"uniform", [&] { return bvp->CreateSelectedSurfaceUniformMesh(ConstantType, "Quad", "4"); }},
      {"zero curvature", [&] { return bvp->CreateSelectedSurfaceZeroCurvatureMesh(ConstantType, "Quad", "4"); }},
      {"refresh", [&] { return bvp->RefreshSurfaceMesh(true); }},
      {"remove", [&] { return bvp->RemoveSurfaceMesh(true); }},
      {"disconnected", [&] { return bvp->RemoveDisconnectedSurfaceMesh(); }},
      {"increase", [&] { return bvp->IncreaseSelectedSurfaceMesh("2"); }},
      {"save", [&] { return bvp->SaveBoundaryModelAs(BoundaryFile("X")); }},
      {"property", [&] { return bvp->SetBoundaryModelBasicObjectProperty("A", "Name", "B"); }},
      {"pick", [&] { return bvp->BoundaryPickSelect(true, nullptr); }},
      {"selecting", [&] { return bvp->SelectingBoundaries(bbBase) == -1; }},
      {"refreshing", [&] { return bvp->RefreshingBoundaries(bbSurfaceBoundary) == -1; }},
      {"removing", [&] { return bvp->RemovingBoundaries(bbSurfaceBoundary) == -1; }},
      {"statistics", [&] { return bvp->GetBoundaryModelStatistics().empty(); }},
      {"solid", [&] { return bvp->GetSolidBoundaries(nullptr).empty(); }},
  };
  for (const auto& [what, command] : refusals) {
    SCOPED_TRACE(what);
    Mark();
    const bool answer = command();
    // For these five, True means that the wrapped comparison found the value standing for a
    // refusal; for the rest the command's own False is the refusal.
    const bool expected = std::string(what) == "selecting" || std::string(what) == "refreshing" ||
                          std::string(what) == "removing" || std::string(what) == "statistics" ||
                          std::string(what) == "solid";
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Error : Boundary model not loaded"}));
  }
  EXPECT_TRUE(forms.messages.empty());
  // Plain queries answer with zero, empty or False when no model is open.
  EXPECT_EQ(bvp->GetBoundaryBasicNumber(bbBase), 0);
  EXPECT_EQ(bvp->SelectedBoundaryNumber(), 0);
  EXPECT_TRUE(bvp->SelectedBoundaryDetails().empty());
  EXPECT_FALSE(bvp->CancelBoundarySelection());
  EXPECT_FALSE(bvp->BoundaryModelLoaded());
}

// The mesh of a deleted surface goes with it: left behind it would be saved covering nothing.
TEST_F(BoundaryProblemTest, DeletingAMeshedSurfaceDeletesExactlyItsMesh) {
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S1"));
  ASSERT_TRUE(Mesh("S2"));
  TBaseSurfaceBoundaryElements* kept = SetOn("S2");
  TGeomObject* keptSurface = kept->Target();
  // Selects the plane and not its mesh: the mesh has to go as a consequence of the deletion.
  Surface("S1")->SetSelected(true);

  TNotifications forms;
  EXPECT_EQ(bvp->DeleteSelectedGeometryBasics(TGeomBasic::gbSurface, false), 1);
  EXPECT_EQ(bvp->GeometryModel()->FindObjectByName("S1"), nullptr);
  // Compares pointers, so the mesh on S2 must be the same object as before and not one laid again.
  EXPECT_EQ(bvp->BoundaryModel()->Boundaries(), TBoundaryArray{kept});
  EXPECT_EQ(kept->Target(), keptSurface);
  // The deletion may log and announce other things too, so the entry and the message are searched
  // for among all of them.
  const auto entries = Entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(),
                      "Information : Mesh for 1 object(s) (SURFACE) deleted with the geometry object(s)."),
            entries.end());
  EXPECT_NE(std::find(forms.messages.begin(), forms.messages.end(), WM_BOUNDARYOBJECTDELETED - WM_APP),
            forms.messages.end());
}

// A boundary file whose set names no surface (left so by an earlier release) opens with its other
// meshes; the set left out is named among the repairs the open shows.
TEST_F(BoundaryProblemTest, ABoundaryFileWithAMeshWithoutTargetOpensWithoutItNamingIt) {
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S1"));
  ASSERT_TRUE(Mesh("S2"));
  TBaseSurfaceBoundaryElements* detached = SetOn("S2");
  // Both names are copied now, because the load below replaces the model and the sets in it.
  const std::string name = detached->Name();
  const std::string kept = SetOn("S1")->Name();
  // Parts the set from its plane but leaves it in the model, so the save that follows writes a set
  // without a target, the kind of file this test needs.
  ASSERT_EQ(bvp->BoundaryModel()->RemoveGeometryConnections({Surface("S2")}), 1);
  ASSERT_TRUE(bvp->SaveBoundaryModelAs(BoundaryFile("Old")));

  ASSERT_TRUE(bvp->LoadBoundaryModelFrom(BoundaryFile("Old")));
  ASSERT_EQ(bvp->BoundaryModel()->Boundaries().size(), 1u);
  EXPECT_EQ(bvp->BoundaryModel()->Boundaries()[0]->Name(), kept);
  EXPECT_EQ(bvp->BoundaryModel()->ReadRepairs(),
            TStringArray{"Mesh \"" + name + "\" without a target object is left out."});
}

TEST_F(BoundaryProblemTest, TheBoundaryFollowsTheGeometryOutAndBackIn) {
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S3"));
  // The geometry goes to its file: the set keeps its surface's name and ID.
  ASSERT_TRUE(bvp->UnLoadGeometryModel());
  // The lookup starts from the surface, which is gone with the geometry. The set itself is still
  // in the model, as the lines below check, only without a target.
  EXPECT_EQ(SetOn("S3"), nullptr);
  EXPECT_EQ(bvp->BoundaryModel()->Geometry(), nullptr);
  ASSERT_EQ(bvp->BoundaryModel()->Boundaries().size(), 1u);
  EXPECT_EQ(bvp->BoundaryModel()->Boundaries()[0]->Target(), nullptr);
  // Loading it again finds the surface.
  ASSERT_TRUE(bvp->LoadGeometryModel());
  EXPECT_EQ(bvp->BoundaryModel()->Geometry(), bvp->GeometryModel());
  ASSERT_NE(SetOn("S3"), nullptr);
  // The set found through the reloaded plane is the one that waited in the model, so the link was
  // restored and no new mesh was made.
  EXPECT_EQ(SetOn("S3"), bvp->BoundaryModel()->Boundaries()[0]);
}

TEST_F(BoundaryProblemTest, SaveAsCopiesAnUnloadedBoundaryFileAndSavesALoadedOne) {
  ASSERT_TRUE(bvp->LoadBoundaryModel());
  ASSERT_TRUE(bvp->SaveBoundaryModel());
  const std::string stored = StoredText(BoundaryFile("Box"));
  ASSERT_FALSE(stored.empty());
  // Closes the model but leaves its file, which is the state in which SaveAs can only copy.
  ASSERT_TRUE(bvp->DestroyBoundaryModel());

  Mark();
  EXPECT_TRUE(bvp->SaveAs("Copy", dir.string()));
  EXPECT_EQ(StoredText(BoundaryFile("Copy")), stored);
  const auto e = Entries();
  EXPECT_NE(std::find(e.begin(), e.end(),
                      "Information : File copied from \"" + BoundaryFile("Box") + "\" to \"" +
                          BoundaryFile("Copy") + "\"."),
            e.end());

  // A loaded model is written under the new name instead.
  ASSERT_TRUE(bvp->LoadBoundaryModel());
  // Changed in memory only. If SaveAs copied a file here too, the new one would equal the stored
  // text; the difference proves that the open model was written.
  bvp->BoundaryModel()->SetDescription("renamed");
  EXPECT_TRUE(bvp->SaveAs("Third", dir.string()));
  EXPECT_NE(StoredText(BoundaryFile("Third")), stored);
  EXPECT_EQ(StoredText(BoundaryFile("Copy")), stored) << "the old files stay";
}

TEST_F(BoundaryProblemTest, PickingSelectsBoundaryObjectsOnce) {
  ThreeSurfaces();
  ASSERT_TRUE(Mesh("S1"));
  TBaseSurfaceBoundaryElements* set = SetOn("S1");

  // A kind of boundary object and whether there is a pick method for it. Points have none; the
  // general kind, lines and surfaces do.
  struct Kind {
    TBoundaryBasic basic;
    bool method;
  };
  for (const Kind& k : std::vector<Kind>{
           {bbBase, true}, {bbPointBoundary, false}, {bbLineBoundary, true}, {bbSurfaceBoundary, true}}) {
    SCOPED_TRACE(BoundaryBasicNames[k.basic]);
    EXPECT_EQ(static_cast<bool>(bvp->GetBoundaryPickFuncion(k.basic)), k.method);
  }

  Mark();
  TNotifications forms;
  EXPECT_TRUE(bvp->BoundaryPickSelect(true, set));
  // The recorder and the mark span both calls, so the single entry and the single message below
  // also prove that the second call did nothing.
  EXPECT_FALSE(bvp->BoundaryPickSelect(true, set)) << "already selected: nothing happens";
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : One boundary object (SURFACEBOUNDARY) (" +
                                                 set->Name() + ") selected."}));
  EXPECT_EQ(forms.messages, (std::vector<Cardinal>{3005}));
  EXPECT_EQ(bvp->SelectedBoundaryNumber(), 1);
  EXPECT_FALSE(bvp->SelectedBoundaryDetails().empty());

  // A geometry surface is no boundary object.
  TGeomObject* surface = AsClass<TGeomObject>(bvp->GeometryModel()->FindObjectByName("S2"));
  Mark();
  // The refusal must name the object and leave the selection alone: the set picked before is still
  // selected afterwards.
  EXPECT_FALSE(bvp->BoundaryPickSelect(false, surface));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Error : Could not unselectedboundary object.\rObject not found " +
                                                 GetObjectTitle(surface)}));
  EXPECT_TRUE(set->Selected());

  // Picking offers the objects of the kind to the boundary picking tool, and lets go with the problem.
  EXPECT_FALSE(bvp->BeginPickSurfaceBoundaries(true));
  // Checked before the list is read through the pointer. It should hold just the one set, since
  // only S1 was meshed.
  ASSERT_NE(BoundarySelection().Objects(), nullptr);
  EXPECT_EQ(*BoundarySelection().Objects(), TGeomObjectArray{set});
  EXPECT_TRUE(bvp->CancelBoundarySelection());
  // Freed here rather than in TearDown, so that the test can still see that the shared picking
  // tool no longer points at objects that died with the problem.
  FreeAndNil(bvp);
  EXPECT_EQ(BoundarySelection().Objects(), nullptr);
}

}  // namespace
}  // namespace veltra::testing
