#pragma once
// The base of the small tool windows that build the geometry of the current problem one object at
// a time. Showing a dialog puts the problem into object-creation mode: the problem collects the
// objects the dialog may pick (its slave kind) into fTempObjects and hands that very array to the
// program-wide geometry selection, and it keeps one preview object that every change of the input
// rebuilds. Closing the dialog (also by "Create", before the object is built) ends the mode and
// drops the preview. The dialogs only pass the user's texts to the problem, which validates them
// and logs what went wrong; a refused Create brings the dialog back with its input and shows the
// problem's reason in an error box.
//
// The current problem is the program-wide problem manager's; tests (and any program that keeps its
// problem elsewhere) install a source of their own. Without a problem every problem call is skipped.

#include <functional>

#include "BVP.Problem.h"
#include "Geometry.h"
#include "Geometry.Selection.h"
#include "Veltra.Forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace veltra {

class TCreateFrame;
class TFrameGetObject;

// The screen pick of a kind on the program-wide geometry selection (points, lines or surfaces).
std::function<bool(TAfterPickMethod)> GeometryPickOf(TGeomBasic kind);

using TCurrentProblemSource = std::function<TPhysicalProblem*()>;
// Installs a source in place of the problem manager (nullptr goes back to the manager); returns the
// previous source.
TCurrentProblemSource SetCurrentProblemSource(TCurrentProblemSource source);
TPhysicalProblem* CurrentProblem();

// A dialog whose candidate array the program-wide geometry selection still holds lets go of it:
// the selection must never point into a dialog that is gone or hidden.
void ReleaseGeometryCandidates(const TGeomObjectArray& candidates);

// The colour of the geometry dialogs ($00C09090).
inline constexpr TColor GeometryFormColor = 0x00C09090;

// Gives a geometry tool window its look: tool window on top, the family colour and font, placed
// at the left edge under the main form.
void SetGeometryToolFormStyle(TForm* form);

// A line edit with its caption on the left, named <name> and <name>Label, added to layout.
QLineEdit* AddLabeledEdit(const char* name, const char* caption, const char* text, QWidget* parent,
                          QVBoxLayout* layout);

// The type names of the registered coordinate systems in registration order, the default
// system's type selected.
void FillSystemTypeList(QComboBox* list);

// Gives name the current problem's largest geometry ID + 1 as its trailing number (appended when it
// has none); nothing happens without a problem.
void RenumberNameEdit(QLineEdit* edit);

// The name by which a dialog passes a chosen object to the problem; empty when none is chosen.
std::string PickedName(TObject* object);

// After a Create that the current problem refused: "Create" hid the dialog first, so it is shown
// again as the user left it (keepInputOnShow is set while it shows, for its show to reset nothing),
// and the problem's reason goes into an error box, since the information log may be hidden.
void TellCreationRefused(QWidget& dialog, bool& keepInputOnShow);

class TFGeom : public TGeometryForm {
  Q_OBJECT
 public:
  explicit TFGeom(TFormOwner owner = TFormOwner::Application());
  ~TFGeom() override;

  TCreateFrame* CreateFrame1;
  // The dialog's own controls go here, above the button frame.
  QWidget* ClientArea;
  QVBoxLayout* ClientLayout;

  void FormCreate() override;
  virtual void FormShow();

  virtual void UpdateGeometryCreation();
  virtual TGeomBasic SlaveGeomBasic() const { return TGeomBasic::gbBase; }
  virtual bool TryCreateObject() = 0;
  virtual bool CreateObject(TObject*& value) = 0;
  virtual bool StoreObject(TObject* value) = 0;
  virtual void SetDoubleBuffered(bool db) = 0;

  const TGeomObjectArray& TempObjects() const { return fTempObjects; }

 protected:
  void FormClose(TCloseAction& action) override;
  void showEvent(QShowEvent* event) override;
  // The button frame's Create: CreateObject, and on a refusal the dialog comes back with its input
  // and the reason. A dialog's CreateObject always asks the problem (an object not chosen goes as
  // an empty name), so that the refusal it shows is this Create's.
  bool CreateOrTell(TObject*& value);
  // Enter in the edit presses "Create+", Escape "Cancel".
  void BindCreateKeys(QWidget* edit);
  // Connects the edit's text changes to a guarded TryCreateObject.
  void PreviewOnChange(QLineEdit* edit);
  // The list choice of a picker: collects the problem's objects of kind collected into candidates
  // (False when there are none), cancels the running pick and offers the objects of kind offered
  // in the list captioned caption; value gets the chosen object. True when one was chosen.
  bool ChooseFromList(TGeomBasic collected, TGeomBasic offered, const std::string& caption,
                      TGeomObjectArray& candidates, TObject*& value);
  // A picker under the dialog's controls whose list choice and screen pick are the dialog's.
  TFrameGetObject* AddPicker(const char* name, const char* caption);
  // The list "ComboBoxSystem" of system types under its label "LabelSystem" ("LCS Type"), filled at
  // creation by FillSystemTypeList.
  QComboBox* AddSystemList(QLabel*& label);
  // A name edit "Name =" under the dialog's controls, bound to the keys, holding word renumbered.
  QLineEdit* AddNameEdit(const char* word);

  // Referenced by the geometry selection while the dialog is open: never replaced, only refilled.
  TGeomObjectArray fTempObjects;

 private:
  bool fKeepInputOnShow = false;
};

}  // namespace veltra
