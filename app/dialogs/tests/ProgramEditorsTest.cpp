// The inspector's editors and the result dialogs on the program's own problem manager: a new gamma
// problem whose geometry has two lines of one name.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include <filesystem>
#include <memory>

#include "BVP.Manager.h"
#include "Boundary.Assembly.h"
#include "Boundary.h"
#include "BoundaryConditions.Assembly.h"
#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "ObjectInspector.h"
#include "Physics.Materials.Assembly.h"
#include "PropertyEditorUI.h"
#include "PropertyEditorsRegistered.h"
#include "Results.Assembly.h"
#include "RunTimeErrors.h"
#include "UnitFPlotResult.h"
#include "UnitFSurfaceMeshParametersEditor.h"
#include "UnitGeomObjectManager.h"
#include "Veltra.GeometryEditors.h"
#include "Veltra.ProgramEditors.h"
#include "Viziv.Assembly.h"
#include "Viziv.Manager.h"

namespace veltra {

// Refers to a line of the problem and holds mesh parameters of its own.
class TMeshedThing : public TPersistent {
  VELTRA_CLASS(TMeshedThing, TPersistent)
 public:
  // The mesh is owned here and goes with the object. Line only refers to an object of the
  // problem's geometry and is never freed by this class.
  ~TMeshedThing() override { Free(Mesh); }
  TBaseLine* Line = nullptr;
  TBoundaryMeshParameters* Mesh = nullptr;
  TBaseLine* GetLine() const { return Line; }
  void SetLine(TBaseLine* v) { Line = v; }
  TBoundaryMeshParameters* GetMeshParameters() const { return Mesh; }
  // Drops its argument, so a write through the property leaves Mesh and its ownership as they
  // were. The tests assign the field Mesh directly instead.
  void SetMeshParameters(TBoundaryMeshParameters*) {}
};
// Row() finds the inspector's rows by these property names, so a name changed here must change in
// the tests too.
VELTRA_BEGIN_CLASS(TMeshedThing)
    .Property("Line", &TMeshedThing::GetLine, &TMeshedThing::SetLine)
    .Property("MeshParameters", &TMeshedThing::GetMeshParameters, &TMeshedThing::SetMeshParameters)
VELTRA_END_CLASS

namespace {

using testing::TModalRun;
using testing::TModalScript;

// The program's start-up as far as these windows need it, and a new problem "Demo" in a
// temporary folder with the point "L" and the lines "L", "M", "L".
class ProgramEditors : public ::testing::Test {
 protected:
  // The order matters: classes and editors are registered first, then the problem manager is
  // started, then the problem is made, and only then does the inspector get its object. A failed
  // ASSERT ends the set-up and skips the test body, but TearDown still runs.
  void SetUp() override {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterMeasuringModelClasses();
    RegisterGammaSolverClasses();
    RegisterMaterialClasses();
    RegisterResultModelClass();
    RegisterResultClasses();
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
    RegisterBoundaryModelClasses();
    ClearPropertyEditorRegistrations();
    RegisterUIEditors();
    InstallProgramEditors();
    InitializeGammaProblemManager();

    // The process id and the test's name keep test programs running side by side out of each
    // other's folders.
    fDir = std::filesystem::temp_directory_path() /
           ("veltra_program_editors_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(fDir);
    ASSERT_TRUE(ProblemManager()->NewProblem("Demo", fDir.string(), ""));
    TGeometryModel* geometry = ProblemManager()->Problem()->GeometryModel();
    ASSERT_NE(geometry, nullptr);
    // The point is not kept in Lines; it gives the tests a name that exists in the geometry but is
    // no line. Lines[0], Lines[1] and Lines[2] are "L", "M" and "N".
    Add(geometry, NewGeomObject<TGlobalPoint>(), "P");
    for (const char* name : {"L", "M", "N"}) Lines.push_back(Add(geometry, NewGeomObject<TStraightLine>(), name));

    fThing.reset(NewObject<TMeshedThing>());
    fData.SetSource(fThing.get());
    fData.SetSubobjectEditMode(soemRegisteredEdit);
  }
  // Undoes the global state that would otherwise reach the next test. One test has already
  // finalized the manager itself, so the call here must also work a second time.
  void TearDown() override {
    FinalizeGammaProblemManager();
    CurrentProblemGeometry() = {};
    SetSurfaceMeshParametersEditorClass({});
    ClearPropertyEditorRegistrations();
    // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
    // be removed does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(fDir, ec);
  }
  // Names the object before the geometry gets it and returns the same pointer, so the caller can
  // compare with it later.
  static TGeomObject* Add(TGeometryModel* geometry, TGeomObject* o, const char* name) {
    o->SetName(name);
    geometry->AddObject(o);
    return o;
  }
  // A missing name marks the test as failed but does not stop it: the caller goes on with -1.
  int Row(const std::string& name) const {
    for (int i = 0; i < fData.GetPropertiesNumber(); ++i)
      if (fData.Properties()[i]->Name == name) return i;
    ADD_FAILURE() << "no row " << name;
    return -1;
  }

  // Plain pointers to the problem's lines, in the order they were added; they must not be followed
  // once the problem is destroyed.
  std::vector<TGeomObject*> Lines;
  std::filesystem::path fDir;
  // Declared before fData, and members are destroyed in reverse order, so the inspected object
  // outlives the inspector data that refers to it.
  std::unique_ptr<TMeshedThing> fThing;
  TObjectData fData;
  TModalScript fScript;
};

TEST_F(ProgramEditors, LineRowsChooseAmongTheProblemsLines) {
  // "P" does exist in the geometry, so this shows that the kind of object is checked as well as
  // its name, and that a refused value leaves Line unset.
  EXPECT_THROW(fData.SetPropertyValue(Row("Line"), "P"), ERangeError) << "a point is no line, which is told";
  EXPECT_EQ(fThing->Line, nullptr);
  fData.SetPropertyValue(Row("Line"), "N");
  EXPECT_EQ(fThing->Line, Lines[2]);

  // The handler is queued before EditComplexProperty, since that call returns only after the modal
  // window has closed.
  fScript.Next([](TModalRun& run) {
    auto& form = dynamic_cast<TFGeomObjectManager&>(run.Form());
    EXPECT_EQ(form.windowTitle(), "Geom Objects (LINE)");
    EXPECT_EQ(form.ListBoxObjects->count(), 3) << "lines only";
    // One flag for each row of the list: only the second is set, so Apply must give "M", which is
    // Lines[1].
    form.SetSelection({false, true, false});
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(fData.EditComplexProperty(Row("Line")));
  EXPECT_EQ(fThing->Line, Lines[1]);

  // Cleared before the problem goes, or the property would keep pointing at a destroyed line.
  fThing->Line = nullptr;  // the lines go with the problem
  ProblemManager()->DestroyProblem();
  EXPECT_THROW(fData.SetPropertyValue(Row("Line"), "L"), ERangeError) << "no problem: no line, which is told";
  EXPECT_EQ(fThing->Line, nullptr) << "no problem: nothing changes";
  // Without a problem the edit is refused before a window opens, so the run count below is still 1
  // from the first edit.
  EXPECT_FALSE(fData.EditComplexProperty(Row("Line")));
  EXPECT_EQ(fScript.Runs(), 1);
  EXPECT_TRUE(fScript.Failures().empty());
}

// The class of the mesh object decides whether a window opens: surface parameters have one, line
// parameters do not. Both edits return false, the first because of Cancel, so the run count is
// what tells them apart.
TEST_F(ProgramEditors, SurfaceMeshParametersOpenTheMeshParametersWindow) {
  fThing->Mesh = NewObject<TSurfaceMeshParameters>();
  fScript.Next([](TModalRun& run) {
    EXPECT_NE(dynamic_cast<TFSurfaceMeshParametersEditor*>(&run.Form()), nullptr);
    EXPECT_EQ(run.Form().windowTitle(), "Mesh parameters");
    run.Press("ButtonCancel");
  });
  EXPECT_FALSE(fData.EditComplexProperty(Row("MeshParameters")));
  EXPECT_EQ(fScript.Runs(), 1);

  // The destructor frees only the mesh held at the end, so the first one has to be freed before
  // the pointer is replaced.
  Free(fThing->Mesh);
  fThing->Mesh = NewObject<TLineMeshParameters>();
  EXPECT_FALSE(fData.EditComplexProperty(Row("MeshParameters")));
  EXPECT_EQ(fScript.Runs(), 1) << "line parameters have no window";
  EXPECT_TRUE(fScript.Failures().empty());
}

// Asks one operations object before and after the manager is finalized. The answers must change
// with it, so the object may not hold on to a problem or manager it saw earlier.
TEST_F(ProgramEditors, ResultDialogsReachTheCurrentProblemAndItsManager) {
  TProblemResultOperations operations;
  EXPECT_TRUE(TProblemResultOperations::HasProblem());
  EXPECT_EQ(operations.ProblemName(), "Demo");
  EXPECT_EQ(operations.InformationLog(), ProblemManager()->InformationLog());
  TResultInfoArray info;
  EXPECT_FALSE(operations.GetResultsInfo(info)) << "a new problem has no results";
  EXPECT_TRUE(operations.GetResults().empty());

  TResultStylePreferences preferences;
  ASSERT_TRUE(ProblemManagerStylePreferences(preferences));
  ASSERT_FALSE(preferences.PreferedResultStyles.empty());
  TFPlotResult form;
  // The preferences are given before FormCreate and the operations after it, ahead of
  // RefreshResults, which needs them to list the results.
  form.SetStylePreferences(&preferences);
  form.FormCreate();
  form.SetOperations(&operations);
  form.RefreshResults();
  EXPECT_EQ(form.ComboBoxPlotStyle->count(), static_cast<int>(preferences.PreferedResultStyles.size()));
  EXPECT_EQ(form.ComboBoxResult->count(), 0);

  // From here on no manager exists: the name is empty, the log is null and the preferences are
  // refused, all without an exception.
  FinalizeGammaProblemManager();
  EXPECT_FALSE(TProblemResultOperations::HasProblem());
  EXPECT_EQ(operations.ProblemName(), "");
  EXPECT_EQ(operations.InformationLog(), nullptr);
  EXPECT_FALSE(ProblemManagerStylePreferences(preferences));
}

}  // namespace
}  // namespace veltra
