/*
 * Edits a solid given by named parameters, a local system type and a list of surface functions,
 * one set of three formulas per face. Definitions come from the two libraries or from a text file
 * and go through FillDefinition; surfaces read from a file are instead appended to the faces
 * already present. Every change ends in TryCreateObject, and MakeSolid reads the controls afresh
 * for both preview and creation, so the controls are the only store of the definition. Code that
 * changes the system list blocks its signals, so that one preview follows and not several.
 */
#include "UnitFCreateParametricSolid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "CoordinateSystems.h"
#include "Geometry.Utils.UI.h"
#include "TextUtils.h"
#include "UnitFTextEditor.h"
#include "UnitFrameParameters.h"
#include "UnitFrameVectorFunctions.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {
const TLibraryMenuTexts SolidMenuTexts{"Add to Standard Library",   "Delete from Standard Library",
                                       "Add to Additional Library", "Delete from Additional Library",
                                       "Read as Text",              "Save as Text"};
// Pairs of a caption and a mask, separated by bars. Reading solids, reading surfaces and saving
// all use it.
const char* const SolidFileFilter = "Text file *.txt|*.txt|Any file *.*|*.*";
}  // namespace

TFCreateParametricSolid::TFCreateParametricSolid(TFormOwner owner) : TFCreateSolid(owner) {
  setObjectName("FCreateParametricSolid");
  setWindowTitle("Parametric Solid");
  setMinimumSize(400, 620);
  resize(400, 620);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Libraries = new TLibraryMenus(this, PopupMenu1, SolidLibraries, SolidMenuTexts, "Solid Name", "Input Solid Name");
  ReadSurfaceasText1 = PopupMenu1->addAction("Read Surfaces as Text");
  ReadSurfaceasText1->setObjectName("ReadSurfaceasText1");
  PopupMenu1->addSeparator();
  Clearsolidfunctions1 = PopupMenu1->addAction("Clear solid functions");
  Clearsolidfunctions1->setObjectName("Clearsolidfunctions1");
  // The menus know nothing of solids; these two functions are their only way to load or save one,
  // and the edit supplies the name first offered when a definition is added.
  Libraries->Connect(
      [this](const std::string& fileName, const std::string& name) { LoadFromLibrary(fileName, name); },
      [this](const std::string& fileName, const std::string& name) { return SaveToFile(fileName, name, false); },
      LabeledEditName);
  ToolBar1 = Libraries->MakeToolBar(this, "Solid Library", ToolButtonLibrary);
  // The cast relies on the form's own layout being a vertical box. Position 0 puts the tool bar
  // above everything the base class laid out.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, ToolBar1);

  LabelSystem = new QLabel("Local System Type =", ClientArea);
  LabelSystem->setObjectName("LabelSystem");
  ComboBoxSys = new QComboBox(ClientArea);
  ComboBoxSys->setObjectName("ComboBoxSys");
  auto* sys = new QHBoxLayout;
  sys->addWidget(LabelSystem);
  sys->addWidget(ComboBoxSys, 1);
  ClientLayout->addLayout(sys);
  QFont courier("Courier New");
  courier.setBold(true);
  LabelParameters = new QLabel("Parameters :", ClientArea);
  LabelParameters->setObjectName("LabelParameters");
  FrameParameters1 = new TFrameParameters(ClientArea);
  FrameParameters1->setFont(courier);
  LabelFunctions = new QLabel("Surface functions :", ClientArea);
  LabelFunctions->setObjectName("LabelFunctions");
  FrameVectorFunctions1 = new TFrameVectorFunctions(ClientArea);
  FrameVectorFunctions1->setFont(courier);
  ClientLayout->addWidget(LabelParameters);
  // The stretch factors 1 here and 2 for the functions share out spare height: of 90 extra pixels,
  // about 30 go to the parameters and 60 to the functions.
  ClientLayout->addWidget(FrameParameters1, 1);
  ClientLayout->addWidget(LabelFunctions);
  ClientLayout->addWidget(FrameVectorFunctions1, 2);

  connect(Libraries->ReadAsText, &QAction::triggered, this, Guarded([this] { ReadAsTextClick(); }));
  connect(Libraries->SaveAsText, &QAction::triggered, this,
          Guarded([this] { Libraries->SaveAsTextFile(SolidFileFilter); }));
  connect(ReadSurfaceasText1, &QAction::triggered, this, Guarded([this] { ReadSurfaceasText1Click(); }));
  connect(Clearsolidfunctions1, &QAction::triggered, this, Guarded([this] { Clearsolidfunctions1Click(); }));
  // This signal also follows changes made by the program, not just by the user, which is why the
  // methods below block it while they set the system.
  connect(ComboBoxSys, &QComboBox::currentIndexChanged, this, Guarded([this] { TryCreateObject(); }));
}

void TFCreateParametricSolid::FormCreate() {
  TFCreateSolid::FormCreate();
  FrameParameters1->SetEnableEditing(true);
  FrameVectorFunctions1->SetEnableEditing(true);
  FrameParameters1->OnEditKey = [this] { TryCreateObject(); };
  FrameVectorFunctions1->OnEditKey = [this] { TryCreateObject(); };
  FrameParameters1->RefreshTitles();
  FrameVectorFunctions1->RefreshTitles();
  // Adding the first item would change the current row and start a preview while the form is still
  // being set up.
  const QSignalBlocker quiet(ComboBoxSys);
  FillSystemTypeList(ComboBoxSys);
}

void TFCreateParametricSolid::DataChanged() {
  TFCreateSolid::DataChanged();
  ReFreshStandardLibrary();
  ReFreshAdditionalLibrary();
}

// Expects a class that is not null; both callers check this first. A type that is not in the list
// leaves the present choice as it is.
void TFCreateParametricSolid::SelectSystem(TClass system) {
  const int index = ComboBoxSys->findText(QString::fromStdString(SystemClassTypeName(system)));
  if (index >= 0) ComboBoxSys->setCurrentIndex(index);
}

void TFCreateParametricSolid::FillDefinition(const std::string& name, TClass system, const TStringVectorArray& faces,
                                             const TStringArray& names, const TStringArray& values) {
  if (!system) return;  // a definition without a known system changes nothing
  LabeledEditName->setText(QString::fromStdString(name));
  // Takes the same step as after storing an object, so the loaded name is numbered too. There is
  // no object to pass.
  AfterStore(nullptr);
  {
    const QSignalBlocker quiet(ComboBoxSys);  // one preview, at the end
    SelectSystem(system);
  }
  FrameVectorFunctions1->SetFunctions(faces);
  FrameParameters1->SetParameters(names, values);
  // The preview has to wait until system, faces and parameters are all in place, or it would mix
  // the old definition with the new one.
  TryCreateObject();
}

void TFCreateParametricSolid::LoadFromLibrary(const std::string& fileName, const std::string& name) {
  std::string stored = name;
  TClass system = nullptr;
  TStringVectorArray faces;
  TStringArray names, values;
  // A failed load returns before any control is touched, so the present definition survives.
  if (!LoadParametricSolidDefinition(fileName, SolidLibraries.BlockPrefix, SolidFaceFunctionPrefix, stored, system,
                                     faces, names, values))
    return;
  FillDefinition(stored, system, faces, names, values);
}

bool TFCreateParametricSolid::SaveToFile(const std::string& fileName, const std::string& name, bool rewrite) {
  TStringVectorArray faces;
  // Saving takes the faces from GetFunctions, whereas MakeSolid uses GetFilledFunctions; the
  // parameters come from GetFilledParameters in both. A change to one path does not reach the
  // other.
  FrameVectorFunctions1->GetFunctions(faces);
  TStringArray names, values;
  FrameParameters1->GetFilledParameters(names, values);
  return SaveParametricSolidDefinition(fileName, SolidLibraries.BlockPrefix, name,
                                       ComboBoxSys->currentText().toStdString(), SolidFaceFunctionPrefix, rewrite,
                                       faces, names, values);
}

void TFCreateParametricSolid::ReadAsTextClick() {
  TFileDialogRequest request;
  request.Filter = SolidFileFilter;
  std::string fileName;
  if (!Prompts().OpenFileName(request, fileName)) return;
  std::string name;
  TClass system = nullptr;
  TStringArray names, values;
  TStringVectorArray faces;
  // Here the faces come last, after names and values, while LoadParametricSolidDefinition takes
  // them before the names.
  if (SelectAndLoadParametricSolidDefinition(fileName, SolidLibraries.BlockPrefix, SolidFaceFunctionPrefix, name,
                                             system, names, values, faces))
    FillDefinition(name, system, faces, names, values);
}

void TFCreateParametricSolid::AddSurfaceFunctions(const std::string& surfaceName, TClass system,
                                                  const std::string& f1, const std::string& f2,
                                                  const std::string& f3, const TStringArray& names,
                                                  const TStringArray& values, std::string& warning) {
  // An empty table is cleared first, so that a blank row, such as the one
  // Clearsolidfunctions1Click leaves, does not stay in front of the added face.
  if (FrameVectorFunctions1->IsEmpty()) FrameVectorFunctions1->Clear();
  FrameVectorFunctions1->AddFunction({f1, f2, f3});
  if (FrameParameters1->IsEmpty()) FrameParameters1->Clear();
  // All faces share one parameter table, so the parameters of each surface are added to those
  // already there. Messages from this call are kept, since the lines below join theirs to it.
  FrameParameters1->AddParameters(names, values, true, warning);
  if (!system)
    warning = JoinLines(warning, "Surface \"" + surfaceName + "\" LCS is not assigned");
  else if (SystemClassTypeName(system) != ComboBoxSys->currentText().toStdString())
    warning = JoinLines(warning, "Surface \"" + surfaceName + "\" is determined in different CS");
}

void TFCreateParametricSolid::ReadSurfaceasText1Click() {
  TFileDialogRequest request;
  request.Filter = SolidFileFilter;
  std::string fileName;
  if (!Prompts().OpenFileName(request, fileName)) return;
  TStringArray chosen;
  // A cancelled choice and an empty one both end here, with the dialog unchanged.
  if (!SelectLibraryDefinitions(fileName, SurfaceLibraries.BlockPrefix, chosen) || chosen.empty()) return;
  std::string warnings;
  {
    const QSignalBlocker quiet(ComboBoxSys);  // one preview, at the end
    for (std::string name : chosen) {
      TClass system = nullptr;
      std::string f1, f2, f3;
      TStringArray names, values;
      // A surface that cannot be loaded is skipped and the rest go on: if the second of three
      // fails, two faces are added.
      if (!LoadParametricDefinition(fileName, SurfaceLibraries.BlockPrefix, name, system, f1, f2, f3, names, values))
        continue;
      if (system) SelectSystem(system);
      std::string warning;
      AddSurfaceFunctions(name, system, f1, f2, f3, names, values, warning);
      if (!warning.empty()) warnings = JoinLines(warnings, warning);
    }
  }
  // The warnings of all surfaces are gathered and shown in one window, before the single preview.
  if (!warnings.empty()) ShowTextWindow("Warning for parametric surface(s) reading", warnings);
  TryCreateObject();
}

void TFCreateParametricSolid::Clearsolidfunctions1Click() {
  // One blank row is set in each table instead of none, which leaves the user a row to type in.
  FrameParameters1->SetParameters({""}, {""});
  FrameVectorFunctions1->SetFunctions({TStringVector{}});
  {
    const QSignalBlocker quiet(ComboBoxSys);
    // The system goes back to the first type. The signal is blocked because the preview below
    // follows in any case.
    if (ComboBoxSys->count() > 0) ComboBoxSys->setCurrentIndex(0);
  }
  TryCreateObject();
}

bool TFCreateParametricSolid::MakeSolid(bool doCreate) {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return false;
  TStringArray names, values;
  // Preview and creation read the same filled rows, so the created solid matches the last preview
  // as long as the controls have not changed.
  FrameParameters1->GetFilledParameters(names, values);
  TStringVectorArray faces;
  FrameVectorFunctions1->GetFilledFunctions(faces);
  const std::string name = LabeledEditName->text().toStdString();
  const std::string system = ComboBoxSys->currentText().toStdString();
  return doCreate ? problem->CreateParametricSolid(name, system, MaterialText(), names, values, faces)
                  : problem->TryCreateParametricSolid(name, system, MaterialText(), names, values, faces);
}

bool TFCreateParametricSolid::CreateObject(TObject*&) {
  const bool created = MakeSolid(true);
  // The display is updated after a failed creation as well; the result is kept first and returned
  // afterwards. The object parameter is left unset.
  UpdateVisualState();
  return created;
}

}  // namespace veltra
