#pragma once
// The window in which the user lists, inspects, creates, edits, deletes and saves the materials of
// one material model. The flows live here; the model itself is reached only through the virtual
// operations, which the stand-alone manager (its own model and files) and the problem's manager
// (the current problem's model, every change logged there) fill in.
//
// The material prepared on the "Add Material" page (fCreated) belongs to this window until the
// model accepts it: a new "+" or closing the window frees it.

#include <string>

#include "Physics.Materials.h"
#include "Platform.Forms.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace veltra {

class TFrameInspector;

// The material model file dialogs' filter and extension.
inline constexpr const char* MaterialModelFilter = "Material Model file (*.mmdl)|*.mmdl|Any file (*.*)|*.*";
inline constexpr const char* MaterialModelExtension = "mmdl";

struct TFileDialogRequest;
// The open and save dialogs' request for material model files.
TFileDialogRequest MaterialFileRequest();

class TFMaterialModelManager : public TForm {
  Q_OBJECT
 public:
  explicit TFMaterialModelManager(TFormOwner owner = TFormOwner::Application());
  ~TFMaterialModelManager() override;

  QTabWidget* PageControl1;
  QListWidget* ListBoxModel;
  QSplitter* Splitter1;
  QTextEdit* RichEditInfo;
  QPushButton* ButtonEdit;
  QPushButton* ButtonDelete;
  QPushButton* ButtonClear;
  QPushButton* ButtonDescription;
  QPushButton* Button1;
  QPushButton* ButtonSaveAs;
  QPushButton* ButtonReadFrom;
  QComboBox* ComboBoxType;
  QToolButton* SpeedButtonCreate;
  TFrameInspector* MaterialInspector;
  QPushButton* ButtonAdd;

  bool FreeOnClose() const { return fFreeOnClose; }
  void SetFreeOnClose(bool value) { fFreeOnClose = value; }
  // The material being prepared; nil when none.
  TBaseMaterial* Created() const { return fCreated; }

  void FormCreate() override;

  // The model operations.
  virtual bool ModelExists() = 0;
  virtual std::string NoModelMessage() = 0;
  // ModelExists; when there is no model, NoModelMessage is shown first.
  virtual bool CheckModel();
  virtual void GetModelMaterials(TMaterials& materials) = 0;
  virtual bool AddCreatedMaterial() = 0;
  // Saves the model into its own file. False when it was not saved; SaveModelDeclined then tells
  // whether that was the user's choice (no file chosen), which is said nowhere.
  virtual bool SaveModel() = 0;
  virtual bool SaveModelDeclined() { return false; }
  // The box after Save Model wrote the model.
  virtual std::string ModelSavedText() { return "Material model saved."; }
  virtual bool ClearModel() = 0;
  // Deletes that very material of the list, not another of its name. False when it was not deleted;
  // DeleteDeclined then tells whether that was the user's answer, which is said nowhere.
  virtual bool DeleteModelMaterial(TBaseMaterial* material) = 0;
  virtual bool DeleteDeclined() { return false; }
  virtual bool GetModelDescription(std::string& aName, std::string& aDescription) = 0;
  virtual bool SetModelDescription(const std::string& aName, const std::string& aDescription) = 0;
  virtual bool SaveMaterialsAs(const std::string& FileName) = 0;
  virtual bool ReadMaterialsFrom(const std::string& FileName) = 0;
  // Why the last save failed (the file and the reason) when the window must tell it: empty when
  // the model's own operations showed it already or it is not known.
  virtual std::string SaveFailure() { return {}; }
  // Opens the selected material in a modal inspector; True when something was changed there.
  virtual bool EditSelectedMaterial();

  void RefreshMaterials();
  void RefreshMaterialInfo(int n);

  // The handlers of the controls, also reached from tests.
  void FormShow();
  void ListBoxModelClick();
  void SpeedButtonCreateClick();
  void ButtonAddClick();
  void ButtonEditClick();
  void ButtonDeleteClick();
  void ButtonClearClick();
  void ButtonDescriptionClick();
  void Button1Click();
  void ButtonSaveAsClick();
  // Tells that a save failed, and why when SaveFailure knows.
  void ShowSaveFailure();
  void ButtonReadFromClick();

 protected:
  void FormClose(TCloseAction& action) override;
  void showEvent(QShowEvent* event) override;
  void FreeCreated();

  bool fFreeOnClose = false;
  TBaseMaterial* fCreated = nullptr;
};

}  // namespace veltra
