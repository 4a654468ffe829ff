/*
 * Lists the windows to be pictured and builds the general ones among them. RegisteredScreenshots
 * pairs each picture name with a builder, and no window is made until the caller runs an entry's
 * Build. The builders fill their forms with fixed sample data and return them for the caller to
 * show and delete; sample geometry is freed through the window's destroyed signal. Dialogs that
 * take their data through Execute are run under a temporary modal hook that hides them, and a step
 * that must follow the showing is queued with a zero timer.
 */
#include "Screenshots.Registry.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <string>

#include "Geometry.Assembly.h"
#include "Geometry.Simples.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "UnitFDynArrayEditor.h"
#include "UnitFNameAndDescriptionEditor.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitInspector.h"
#include "UnitFrameNameAndDescription.h"
#include "UnitGeomObjectManager.h"
#include "UnitSelectionManager.h"
#include "UnitFSimpleRGBEditor.h"
#include "UnitFrameRGBColor.h"

#include "Models.Material.h"
#include "Physics.Materials.Assembly.h"
#include "UnitFMaterialManager.h"
#include "UnitFVeltraMaterialManager.h"
#include "Veltra.ProblemMaterials.h"
#include "DialogTestKit.h"
#include "UnitFMessage.h"
#include "UnitFTextQuery.h"
#include "UnitFVeltra.h"
#include "UnitProgressForm.h"
#include "UnitWaitForm.h"
#include "Screenshots.Geometry.h"
#include "Screenshots.Mesh.h"
#include "Screenshots.PropertyEditors.h"
#include "Screenshots.Results.h"
#include "Screenshots.Solution.h"
#include "Screenshots.Viewer.h"
#include "Screenshots.MainWindow.h"
#include "Screenshots.Problem.h"

namespace veltra {
namespace {

// A screen window drawing a part of a sphere, fitted, with both panels shown and a speed menu.
QWidget* SampleScreenWindow() {
  RegisterGeometryClasses();
  auto* window = CreateForm<TFOGLScreenWindow>(TFormOwner::None());
  window->SetCloseAction(TCloseAction::caFree);
  // The quarter that turns its outer, lit side to the Iso 1 view.
  TSphericalSurface* sphere = NewGeomObject<TSphericalSurface>(nullptr, 1.0, 180.0, 270.0, -60.0, 60.0);
  // The plot and bounding-box callbacks set below hold this bare pointer, so the sphere has to
  // live until the window is gone.
  QObject::connect(window, &QObject::destroyed, [sphere] { Free(sphere); });
  sphere->ReFreshGeometry();
  TOGLScreen& screen = window->Screen();
  screen.SetPlotProcedure([sphere] { sphere->Plot(); });
  screen.SetAABBMethod([sphere] { return sphere->CalculateBoundingBox(); });
  window->Screen().Set3DView(T3DView::v3dIso1);
  // The window has not been shown yet and its size is not final, so the fit is asked for here
  // rather than done here.
  window->FitWhenSized();
  // Two captions go with two callbacks, both of which simply return true.
  window->AssignSpeedMenu1("Geometry", {"Points", "Lines"}, {[] { return true; }, [] { return true; }});
  window->PanelVec->show();
  window->ScalePanel1->setChecked(true);
  // Setting the check mark in code is not a user's click, so the click handler is called directly
  // to bring the panel in line with the mark.
  window->ScalePanel1Click();
  return window;
}

QWidget* SampleRGBEditor() {
  auto* form = CreateForm<TFSimpleRGBEditor>(TFormOwner::None());
  form->FrameRGBColor1->SetRGBColor({0.5f, 0.4f, 0.4f});
  form->FrameRGBColor1->SetAlpha(1);
  return form;
}

// Sample geometry objects for the list dialogs: two points and a line, freed with the window.
TObjectArray SampleObjects(QWidget* window) {
  RegisterGeometryClasses();
  TObjectArray objects;
  const char* names[] = {"POINT1", "POINT2", "LINE3"};
  for (int i = 0; i < 3; ++i) {
    // Indexes 0 and 1 make points and index 2 makes the line, matching the order of the names. The
    // casts give both branches of the conditional the one type it needs.
    TGeomObject* o = i < 2 ? static_cast<TGeomObject*>(NewGeomObject<TGlobalPoint>())
                           : static_cast<TGeomObject*>(NewGeomObject<TStraightLine>());
    o->SetName(names[i]);
    objects.push_back(o);
  }
  // The slot keeps its own copy of the pointers, so the caller may pass the returned array on
  // freely but must not free the objects in it.
  QObject::connect(window, &QObject::destroyed, [objects] {
    for (TObject* o : objects) Free(o);
  });
  return objects;
}

QWidget* SampleObjectManager() {
  auto* form = CreateForm<TFGeomObjectManager>(TFormOwner::None());
  form->SetObjects(SampleObjects(form));
  form->setWindowTitle("Select Objects");
  // One flag per object in the order of SampleObjects: POINT1 and LINE3 are chosen, POINT2 is not.
  form->SetSelection({true, false, true});
  return form;
}

QWidget* SampleSelectionManager() {
  auto* form = CreateForm<TFSelectionManager>(TFormOwner::None());
  // The lists reach the dialog through its modal run only: choose "By Name" in it and end it.
  TModalHook previous = SetModalHook([](TForm& f) {
    // The cast holds because the hook is in force only while this form's own Execute runs, so no
    // other kind of form is expected here.
    auto& manager = static_cast<TFSelectionManager&>(f);
    manager.ComboBoxType->setCurrentIndex(static_cast<int>(TSelectionType::stByName));
    // Changing the index in code does not emit the combo box's activated signal, which only a
    // user's choice does, so the handler is called by hand.
    manager.ComboBoxTypeSelect();
    manager.hide();
  });
  form->Execute("Selection", {}, {"POINT1", "POINT2", "LINE3"}, {});
  // The hook above casts to this dialog's type, so it must not stay installed for the modal run of
  // another form.
  SetModalHook(std::move(previous));
  return form;
}

// The list a creation dialog's ">>" opens: one line to choose among the lines.
QWidget* SampleObjectList() {
  auto* form = CreateForm<TFGeomObjectManager>(TFormOwner::None());
  form->SetRootGeomBasic(TGeomBasic::gbLine);
  form->SetObjects(SampleObjects(form));
  TModalHook previous = SetModalHook([](TForm& f) { f.hide(); });
  form->Execute("Select Line", false);
  SetModalHook(std::move(previous));
  // The choice is made after the modal run, so nothing Execute does to the selection while opening
  // can undo it. The third flag stands for LINE3, the only line among the sample objects.
  form->SetSelection({false, false, true});
  return form;
}

// The windows of a task on the worker thread: the wait window and the progress window of long jobs.
QWidget* SampleWait() { return new TFWait; }

QWidget* SampleProgress() {
  auto* form = new TFProgress;
  // The number and the text are separate arguments, so a change to one needs the same change to
  // the other.
  form->ShowProgress(45, "(45% done)");
  return form;
}

QWidget* SampleDynArrayEditor() {
  auto* form = CreateForm<TFDynArrayEditor>(TFormOwner::None());
  // A std::any gives up its value only to a cast to the exact stored type, so the type info and
  // the stored value must both be TArray.
  form->SetData(TypeInfo<TArray>(), std::any(TArray{1.5, -2, 0, 0.1}));
  return form;
}

QWidget* SampleNameAndDescriptionEditor() {
  auto* form = CreateForm<TFNameAndDescriptionEditor>(TFormOwner::None());
  form->setWindowTitle("Model Name and Description");
  form->FrameNameAndDescription1->SetName("Shield1");
  // The carriage return separates the two lines of the description, as in the message texts of the
  // table below.
  form->FrameNameAndDescription1->SetDescription("Lead shield of the source\rthickness 5 cm");
  return form;
}

QWidget* SampleInspector() {
  RegisterGeometryClasses();
  auto* form = CreateForm<TFInspector>(TFormOwner::None());
  TSphericalSurface* sphere = NewGeomObject<TSphericalSurface>(nullptr, 1.0, 0.0, 90.0, -60.0, 60.0);
  sphere->SetName("SURFACE1");
  QObject::connect(form, &QObject::destroyed, [sphere] { Free(sphere); });
  form->AddObject(sphere, nullptr, nullptr, nullptr);
  form->resize(400, 560);
  return form;
}

// The stand-alone material manager with three materials, the second one chosen.
QWidget* SampleMaterialManager() {
  RegisterMaterialClasses();
  auto* form = CreateForm<TFMaterialManager>(TFormOwner::None());
  form->Model()->SetName("Shielding");
  // The order matters: the calls below choose by an index that counts from zero, so 1 means Steel.
  const std::pair<const char*, double> materials[] = {{"Lead", 11.35}, {"Steel", 7.85}, {"Concrete", 2.3}};
  for (const auto& [name, density] : materials) {
    auto* solid = NewObject<TIsotropicSolid>();
    solid->SetName(name);
    solid->SetDensity(density);
    std::string error;
    form->Model()->AddMaterial(solid, error);
  }
  form->RefreshMaterials();
  // The information is refreshed after the list, since the index refers to a material that the
  // list must already show.
  form->RefreshMaterialInfo(1);
  // Showing the window lists the model again; keep the second material chosen.
  QTimer::singleShot(0, form, [form] { form->RefreshMaterialInfo(1); });
  return form;
}

// The problem's material manager on the sample problem, whose material model holds "Steel"; the
// sample problem lives as long as the window.
QWidget* SampleProblemMaterialManager() {
  // The static makes the installation run once, on the first call, and keeps the returned object
  // until the program ends. It stands before the form's creation so that the operations are in
  // place when the form starts to use them.
  [[maybe_unused]] static const TCurrentProblemMaterials installed = InstallProblemMaterialOperations();
  auto* form = CreateOnSampleProblem<TFVeltraMaterialManager>(testing::TFixtureLevel::flGeometry);
  form->RefreshMaterials();
  return form;
}

}  // namespace

// Returns the same list on every call. Both tables are function-local statics, built on the first
// call, so references to the entries stay valid until the program's statics are destroyed.
const std::vector<TScreenshot>& RegisteredScreenshots() {
  // Each name becomes a PNG file name, both when the pictures are written and when they are
  // checked, so names must differ: a duplicate would overwrite the earlier picture. A second
  // picture of the same dialog takes a suffix, as in "FMessage-success" and "FMessage-failure".
  // The pictures are made in the order of the entries.
  static const std::vector<TScreenshot> table = {
      {"FVeltra",
       [] {
         auto* form = CreateForm<TFVeltra>();
         PlaceToolForm(form);
         return form;
       }},
      {"FTextQuery", [] { return CreateTextQuery("Rename Object", "New name:", "BOX1"); }},
      {"FMessage-success", [] { return ShowMessageWindow("Solution", "Problem solved", true); }},
      {"FMessage-failure",
       [] {
         return ShowMessageWindow("Solution", "Problem not solved\rSee the information log", false);
       }},
      {"FMessage-long",
       [] {
         std::string text = "Total Solution failed";
         // The loop adds S1 to S120 below the heading, 121 lines in all, so the picture shows how
         // the message window copes with a very long text.
         for (int i = 1; i <= 120; ++i) text += "\rSolid S" + std::to_string(i) + " has no mesh";
         return ShowMessageWindow("Solution", text, false);
       }},
      {"FOGLScreenWindow", SampleScreenWindow},
      {"FSimpleRGBEditor", SampleRGBEditor},
      {"FGeomObjectManager", SampleObjectManager},
      {"FGeomObjectManager-single", SampleObjectList},
      {"FSelectionManager", SampleSelectionManager},
      {"FDynArrayEditor", SampleDynArrayEditor},
      {"FNameAndDescriptionEditor", SampleNameAndDescriptionEditor},
      {"FInspector", SampleInspector},
      {"FTypeKindEditor", SamplePropertyKindsEditor},
      {"FWait", SampleWait},
      {"FProgress", SampleProgress},
      {"FMaterialManager", SampleMaterialManager},
      {"FVeltraMaterialManager", SampleProblemMaterialManager},
      {"FPlotResult", SamplePlotResult},
      {"FPrintResults", SamplePrintResults},
      {"FDeleteResults", SampleDeleteResults},
      {"FOGL3DViewer", SampleGeometryViewer},
      {"Scenara", SampleScenara},
      {"FNewProblem", SampleNewProblem},
      {"FAnalysis", SampleAnalysis},
      {"FGammaOptions", SampleGammaOptions},
      {"FPoint", SamplePointDialog},
      {"FPointAtLine", SamplePointAtLineDialog},
      {"FStraightLine", SampleStraightLineDialog},
      {"FDeleteGeometry", SampleDeleteGeometryDialog},
      {"FCurve", SampleCurveDialog},
      {"FSurface", SampleSurfaceDialog},
      {"FTwoLineSurface", SampleTwoLineSurfaceDialog},
      {"FLineSurface", SampleFourLineSurfaceDialog},
      {"FExtrudedSurface", SampleExtrudedSurfaceDialog},
      {"FLineOnSurface", SampleLineOnSurfaceDialog},
      {"FSolid", SampleSolidDialog},
      {"FCreateCustomParametricSolid", SampleCustomParametricSolidDialog},
      {"FCreateParametricSolid", SampleParametricSolidDialog},
      {"FTotalSolution", SampleTotalSolution},
      {"FTrajectoryAnalysis", SampleTrajectoryAnalysis},
      {"FRGBEditor", SampleRGBEditorWindow},
      {"FVectorEditor", SampleVectorEditor},
      {"FParametricVectorEditor", SampleParametricVectorEditor},
      {"FParameterEditor", SampleParameterEditor},
      {"FParametricVectorsEditor", SampleParametricVectorsEditor},
      {"FBasisEditor", SampleBasisEditor},
      {"FLCSEditor", SampleLCSEditor},
      {"MainMenuY", SampleMainForm},
      {"MainScreenWindow", SampleMainScreen},
      {"FOGLVeltraYScreenWindow", SampleVeltraScreenWindow},
      {"MainInspector", SampleMainInspector},
      {"FormAboutGamma", SampleAbout},
      {"FVELTRAImage", SampleSplash},
  };
  // The lambda is called on the spot, so the copying and joining happen once. It can use table
  // without capturing it because table is static.
  static const std::vector<TScreenshot> all = [] {
    std::vector<TScreenshot> entries = table;
    const auto& mesh = MeshAndMeasuringScreenshots();
    // The mesh and measuring entries go at the end, so their pictures are made after those of the
    // table above.
    entries.insert(entries.end(), mesh.begin(), mesh.end());
    return entries;
  }();
  return all;
}

}  // namespace veltra
