#include "UnitFOGL3DViewer.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Geometry.Points.h"
#include "Geometry.Selection.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Geometry.Lines.h"
#include "IO.ReadNotes.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "Models.Connections.h"
#include "Models.Geometry.h"
#include "Models.Result.h"
#include "Models.h"
#include "Platform.WindowPlacement.h"
#include "Projects.FileNames.h"
#include "TextBlockFiles.h"
#include "TextUtils.h"
#include "UnitFNameAndDescriptionEditor.h"
#include "UnitInspector.h"
#include "Veltra.Prompts.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

const char* const NoGeometryMessage = "No Geometry associated";

QAction* AddItem(QMenu* menu, const char* caption, const char* name, int tag) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setData(tag);
  return a;
}

// The class a properties item restricts the inspected objects to; nil for any object.
TClass KindClass(int tag) {
  switch (tag) {
    case 1: return TBasePoint::StaticClass();
    case 2: return TBaseLine::StaticClass();
    case 3: return TBaseSurface::StaticClass();
    case 4: return TBaseSolid::StaticClass();
    default: return nullptr;
  }
}

// Frees a model the viewer no longer shows; what its objects said while going is of no use here.
void DropModel(TBaseModel*& model) {
  std::string ignored;
  if (model) TBaseModel::DestroyModel(model, ignored);
  model = nullptr;
}

}  // namespace

std::string ModelFileFilter() {
  // The base model's own extension; the abstract base cannot be asked for it.
  std::string filter = "Any Model|*.*mdl";
  if (TClassFactory* models = ClassAssembly().FindFactory(TBaseModel::StaticClass())) {
    for (int i = 0; i < models->ClassCount(); ++i) {
      TClass c = models->GetClasses(i);
      if (!c || c == TBaseModel::StaticClass() || !c->InheritsFrom(TVisualModel::StaticClass())) continue;
      // An abstract class cannot name its files: it has no entry.
      const std::string extension = ModelClassDefaultExtension(c);
      if (extension.empty()) continue;
      filter += "|" + ClassNameToCaption(c->ClassName) + "|*." + extension;
    }
  }
  return filter + "|Any file|*.*";
}

TFOGL3DViewer::TFOGL3DViewer(TFormOwner owner) : TFOGLScreenWindow(owner) {
  setObjectName("FOGL3DViewer");
  setWindowTitle(DesignCaption);

  ActionOpenModel = AddItem(PopupMenuScreen, "Open Model File", "ActionOpenModel", 0);
  ActionOpenModel->setShortcut(QKeySequence("Ctrl+O"));
  PopupMenuScreen->addSeparator();
  PopupMenuScreen->addSeparator();
  Pick1 = PopupMenuScreen->addMenu("Pick");
  Pick1->setObjectName("Pick1");
  Pick1->menuAction()->setObjectName("Pick1");
  PickObjects1 = AddItem(Pick1, "Pick Objects", "PickObjects1", 0);
  PickObjects1->setCheckable(true);
  PickObjects1->setShortcut(QKeySequence("Ctrl+P"));
  PickSolids1 = AddItem(Pick1, "Pick Solids", "PickSolids1", 4);
  PickSurfaces1 = AddItem(Pick1, "Pick Surfaces", "PickSurfaces1", 3);
  PickLines1 = AddItem(Pick1, "Pick Lines", "PickLines1", 2);
  PickPoints1 = AddItem(Pick1, "Pick Points", "PickPoints1", 1);
  Properties1 = PopupMenuScreen->addMenu("Properties");
  Properties1->setObjectName("Properties1");
  Properties1->menuAction()->setObjectName("Properties1");
  ObjectProperties1 = AddItem(Properties1, "Object Properties", "ObjectProperties1", 0);
  ObjectProperties1->setShortcut(QKeySequence("Ctrl+I"));
  SolidProperties1 = AddItem(Properties1, "Solid Properties", "SolidProperties1", 4);
  SurfaceProperties1 = AddItem(Properties1, "Surface Properties", "SurfaceProperties1", 3);
  LineProperties1 = AddItem(Properties1, "Line Properties", "LineProperties1", 2);
  PointProperties1 = AddItem(Properties1, "Point Properties", "PointProperties1", 1);
  ModelData1 = AddItem(PopupMenuScreen, "Model Data", "ModelData1", 0);
  PopupMenuScreen->addSeparator();
  ActionSaveModel = AddItem(PopupMenuScreen, "Save Model File", "ActionSaveModel", 0);
  ActionSaveModel->setShortcut(QKeySequence("Ctrl+S"));

  // The shortcuts work without the popup, but only while this window is active, so the main
  // form's Ctrl+S and this one never fire together.
  for (QAction* a : {ActionOpenModel, PickObjects1, ObjectProperties1, ActionSaveModel}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }

  connect(ActionOpenModel, &QAction::triggered, this, Guarded([this] { OpenModelClick(); }));
  connect(ActionSaveModel, &QAction::triggered, this, Guarded([this] { SaveModelClick(); }));
  connect(PopupMenuScreen, &QMenu::aboutToShow, this, Guarded([this] { ViewerPopup(); }));
  connect(Pick1, &QMenu::aboutToShow, this, Guarded([this] { Pick1Popup(); }));
  connect(Properties1, &QMenu::aboutToShow, this, Guarded([this] { Properties1Popup(); }));
  for (QAction* item : Pick1->actions())
    connect(item, &QAction::triggered, this, Guarded([this, item] { PickClick(item); }));
  for (QAction* item : Properties1->actions())
    connect(item, &QAction::triggered, this, Guarded([this, item] { PropertiesClick(item); }));
  connect(ModelData1, &QAction::triggered, this, Guarded([this] { ModelDataClick(); }));

  SetUpViewer();
}

TFOGL3DViewer::~TFOGL3DViewer() { ReleaseViewer(); }

void TFOGL3DViewer::SetUpViewer() {
  fModel = nullptr;
  fTempModel = nullptr;
  fTempObjects.clear();
  fSelector = new TGeomSelection;
  fSelector->Create(&Screen());
  fInspector = CreateForm<TFInspector>(TFormOwner::Application());
  fInspector->setWindowTitle(fInspector->windowTitle() + " (3D Model Viewer)");
  KeepAboveOtherWindows(*fInspector, {this});
  Screen().SetPlotProcedure([this] { PlotModel(); });
  Screen().SetAABBMethod([this] { return GetModelBoundingBox(); });
}

void TFOGL3DViewer::ReleaseViewer() {
  // The screen outlives this body only briefly, but it must not call back into a half-gone viewer.
  Screen().SetPlotProcedure({});
  Screen().SetAABBMethod({});
  if (fSelector) fSelector->CancelSelection();
  fTempModel = nullptr;
  fTempObjects.clear();
  // An inspector that outlives the viewer must not keep the objects of the freed model, nor tell
  // its edits to a viewer that is gone.
  if (fInspector) {
    fInspector->DeleteAllObjects();
    fInspector->FrameInspector->SetOnObjectsEdited({});
  }
  TBaseModel* model = fModel;
  DropModel(model);
  fModel = nullptr;
  Free(fSelector);
  fSelector = nullptr;
  if (fInspector && ApplicationMainForm() != this && fClosed) {
    delete fInspector.data();
  }
}

void TFOGL3DViewer::FormCreate() {
  TFOGLScreenWindow::FormCreate();
  fOpenFilter = ModelFileFilter();
  UpdateCaption();
}

void TFOGL3DViewer::PlotModel() {
  if (!fModel) return;
  fModel->Plot();
  if (TPlotMethod additional = fModel->AdditionalObjectPlot()) additional();
  fModel->PlotAfterAll();
}

TBoundingBox TFOGL3DViewer::GetModelBoundingBox() {
  return fModel ? fModel->CalculateBoundingBox() : UndefinedBoundingBox;
}

void TFOGL3DViewer::UpdateCaption() {
  const std::string caption = fModel ? std::string(DesignCaption) + " - " + fModel->NameAndType() : DesignCaption;
  setWindowTitle(QString::fromStdString(caption));
}

void TFOGL3DViewer::ShowHint(const std::string& text) const {
  if (WindowHooks().ShowHintAtCursor) WindowHooks().ShowHintAtCursor(text);
}

bool TFOGL3DViewer::IsGeometryModel() const { return fModel && fModel->Is<TGeometryModel>(); }

bool TFOGL3DViewer::ReadModelFile(const std::string& filename) {
  std::string error;
  fTempModel = nullptr;
  if (!FileExists(filename)) {
    // The store's own words would not name the file, and a name typed on the command line may be wrong.
    TellReadFailure("Could not read model data.\r" + FileNotFoundText(filename));
    return false;
  }
  bool result = TBaseModel::LoadModelFromFile(filename, fTempModel, error);
  if (result && !fTempModel) {
    result = false;
  } else if (result && !fTempModel->Is<TVisualModel>()) {
    error = "Model is not a Visual one.";
    DropModel(fTempModel);
    result = false;
  }
  if (!result) {
    fTempModel = nullptr;
    // The store's first error alone does not name the file, and its list numbers mean nothing
    // to the user.
    TellReadFailure("Could not read model data from \"" + filename + "\".\r" + FirstReadError(error));
    return false;
  }

  CancelPicking();
  if (fInspector) fInspector->DeleteAllObjects();
  TBaseModel* old = fModel;
  DropModel(old);
  fModel = static_cast<TVisualModel*>(fTempModel);
  fTempModel = nullptr;
  fFileName = filename;

  if (auto* geometry = dynamic_cast<TGeometryModel*>(fModel); geometry && geometry->Primitives().Empty()) {
    TGeomObjectArray solids;
    geometry->SetPrimitives(geometry->GetBasicObjects(TGeomBasic::gbSolid, solids) > 0 ? TGeomBasics{TGeomBasic::gbSolid}
                                                                                        : TGeomBasics{TGeomBasic::gbBase});
  }
  if (auto* results = dynamic_cast<TResultModel*>(fModel); results && results->ActiveResultCount() == 0)
    results->MakeActiveOneResult();
  // What the read told without refusing, the values its reader repaired and the store's warnings,
  // goes into one box with what restoring the connections found; nothing is written until the
  // user saves.
  std::string notes = ReadNotesText(filename, error, fModel->ReadRepairs());
  if (fModel->NeedRestoreConnections()) {
    std::string restoring;
    fModel->RestoreConnections(true, restoring);
    // A model read without the model it refers to (its geometry) is still worth showing; what it
    // leaves waiting for its targets is named, not left for the user to find out row by row.
    if (restoring != NoGeometryMessage) notes = JoinLines(notes, restoring);
    if (const TStringArray unconnected = UnconnectedObjectNames(*fModel); !unconnected.empty()) {
      const std::string why = restoring == NoGeometryMessage
                                  ? "no geometry is open with it, so the solids they were linked to are not there"
                                  : "the geometry holds no object they were linked to";
      notes = JoinLines(notes, NotConnectedText(*fModel, why, unconnected));
    }
  }

  // What the read made of the file is what the file holds: no change of the user's.
  fModel->MarkUnchanged();
  UpdateCaption();
  FitWhenSized();  // read before the window shows: the program's command line
  if (!notes.empty()) TellRead(notes, TPromptIcon::piWarning);
  return true;
}

void TFOGL3DViewer::TellReadFailure(const std::string& text) { TellRead(text, TPromptIcon::piError); }

void TFOGL3DViewer::TellRead(const std::string& text, TPromptIcon icon) {
  if (isVisible()) {
    Prompts().MessageBox("", text, icon, TPromptButtons::pbOk);
  } else {
    fPendingReadFailure = text;
    fPendingReadIcon = icon;
  }
}

bool TFOGL3DViewer::SaveModelFile(const std::string& filename) {
  if (!fModel) return false;
  TBaseModel* model = fModel;
  std::string error;
  const bool result = TBaseModel::UnLoadModel(true, false, filename, model, error);
  if (result) fFileName = filename;
  if (!result)
    ShowHint("Could not save model data.\r" + error);
  else if (!error.empty())
    ShowHint("Error(s) occured during saving:\r" + error);
  return result;
}

bool TFOGL3DViewer::Changed() const { return fModel && fModel->Changed(); }

bool TFOGL3DViewer::QuerySaveChanges() {
  if (!Changed()) return true;
  const std::string subject = fModel->Name().empty() ? "" : " \"" + fModel->Name() + "\"";
  switch (Prompts().MessageBox("Confirm", "Save changes to model" + subject + "?", TPromptIcon::piQuestion,
                               TPromptButtons::pbYesNoCancel)) {
    case TPromptAnswer::paYes: {
      // A failed save is told in its hint and keeps the model; no file chosen keeps it too.
      std::string filename = fFileName;
      return (!filename.empty() || ChooseSaveFileName(filename)) && SaveModelFile(filename);
    }
    case TPromptAnswer::paNo:
      return true;
    default:
      return false;
  }
}

void TFOGL3DViewer::CancelPicking() {
  if (fSelector) fSelector->CancelSelection();
  PickObjects1->setChecked(false);
}

void TFOGL3DViewer::OpenModelClick() {
  TFileDialogRequest request;
  request.Title = "Open Model File";
  request.Filter = fOpenFilter;
  std::string filename;
  if (!Prompts().OpenFileName(request, filename)) return;
  if (!QuerySaveChanges()) return;
  if (fInspector) fInspector->close();
  CancelPicking();
  ReadModelFile(filename);
}

bool TFOGL3DViewer::ChooseSaveFileName(std::string& filename) {
  TFileDialogRequest request;
  request.Title = "Save Model File";
  request.Filter = fOpenFilter;
  request.DefaultExt = "mdl";
  return Prompts().SaveFileName(request, filename);
}

void TFOGL3DViewer::SaveModelClick() {
  std::string filename;
  if (ChooseSaveFileName(filename)) SaveModelFile(filename);
}

void TFOGL3DViewer::ViewerPopup() {
  const bool shown = fModel != nullptr;
  for (QAction* a : {ModelData1, Pick1->menuAction(), Properties1->menuAction(), ActionSaveModel}) a->setEnabled(shown);
}

void TFOGL3DViewer::Pick1Popup() {
  const bool geometry = IsGeometryModel();
  for (QAction* a : {PickSolids1, PickSurfaces1, PickLines1, PickPoints1}) {
    a->setEnabled(geometry);
    a->setVisible(geometry);
  }
}

void TFOGL3DViewer::Properties1Popup() {
  const bool geometry = IsGeometryModel();
  for (QAction* a : {SolidProperties1, SurfaceProperties1, LineProperties1, PointProperties1}) {
    a->setEnabled(geometry);
    a->setVisible(geometry);
  }
}

void TFOGL3DViewer::PickClick(QAction* item) {
  if (!fModel) {
    if (item == PickObjects1) PickObjects1->setChecked(false);
    return;
  }
  Screen().Plot();
  fSelector->CancelSelection();
  // Refilled in place: the picker holds this very list.
  fTempObjects.clear();
  for (TObject* o : fModel->BasicModelObjects())
    if (auto* g = AsClass<TGeomObject>(o)) fTempObjects.push_back(g);
  fSelector->SetObjects(&fTempObjects);
  const int tag = item->data().toInt();
  if (tag >= 1 && tag <= 4) {
    PickObjects1->setChecked(false);
    fSelector->BeginBasicInfoPick(static_cast<TGeomBasic>(tag));
  } else if (PickObjects1->isChecked()) {
    fSelector->BeginBasicInfoPick(TGeomBasic::gbBase);
  }
}

void TFOGL3DViewer::PropertiesClick(QAction* item) {
  if (!fModel) return;
  const TClass kind = KindClass(item->data().toInt());
  TObjectArray objects;
  for (TObject* o : fModel->BasicModelObjects())
    if (o && (!kind || o->InheritsFrom(kind))) objects.push_back(o);
  if (objects.empty()) return;
  fInspector->SetObjects(objects, [this] { Screen().Plot(); }, nullptr, fModel->GetBasicObjectVisualization());
  fInspector->show();
}

void TFOGL3DViewer::ModelDataClick() {
  if (!fModel) return;
  std::string name = fModel->Name();
  std::string description = fModel->Description();
  if (!EditModelNameAndDescription(name, description, this)) return;
  fModel->SetName(name);
  fModel->SetDescription(description);
  UpdateCaption();
}

void TFOGL3DViewer::FormClose(TCloseAction& action) {
  // Qt runs the close of a hidden window too: what is not on the screen asks nothing.
  if (isVisible() && !QuerySaveChanges()) {
    action = TCloseAction::caNone;
    return;
  }
  TFOGLScreenWindow::FormClose(action);
  fClosed = true;
  if (fInspector) fInspector->close();
}

void TFOGL3DViewer::showEvent(QShowEvent* event) {
  fClosed = false;
  TFOGLScreenWindow::showEvent(event);
  if (fPendingReadFailure.empty()) return;
  // Queued: the box comes once the window is on the screen, over it.
  QTimer::singleShot(0, this, Guarded([this] {
    const std::string text = std::move(fPendingReadFailure);
    fPendingReadFailure.clear();
    if (!text.empty()) Prompts().MessageBox("", text, fPendingReadIcon, TPromptButtons::pbOk);
  }));
}

}  // namespace veltra
