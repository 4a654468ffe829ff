#pragma once
// The parametric curve dialog, and the design it shares with the parametric surface dialog: three
// component formulas in a local system of a chosen type, an optional table of named parameters,
// and two libraries of named definitions beside the program (a standard and an additional one),
// plus reading and saving a definition as any text file. Loading a definition fills the dialog
// with the change handlers off, so only one preview follows. The dialog passes texts only; the
// problem evaluates them and logs what is wrong.

#include "Geometry.ParametricLibraries.h"
#include "UnitGraphObject.h"

class QAction;
class QCheckBox;
class QMenu;
class QToolBar;
class QToolButton;

namespace veltra {

class TFrameVector;
class TStringGrid;

// What tells the curve dialog from the surface dialog.
struct TParametricDialogDesign {
  const char* FormName;
  const char* Caption;
  int Width, Height, MinWidth, MinHeight;
  const char* LibraryButton;
  const char* DefaultName;
  TParametricLibraryKind Library;
  const char* QueryCaption;
  const char* QueryPrompt;
};

class TFParametricFunctions : public TGeometryForm {
  Q_OBJECT
 public:
  TFParametricFunctions(const TParametricDialogDesign& design, TFormOwner owner);

  QToolBar* ToolBar1;
  QToolButton* ToolButtonLibrary;
  QMenu* PopupMenu1;
  QMenu* StandardLibrary1;
  QAction* AddToStandardLibrary1;
  QMenu* DeleteFromStandardLibrary1;
  QMenu* AdditionalLibrary1;
  QAction* AddToAdditionalLibrary1;
  QMenu* DeleteFromAdditionalLibrary1;
  QAction* ReadAsText1;
  QAction* SaveAsText1;
  QLineEdit* LabeledEditName;
  QLabel* LabelSys;
  QComboBox* ComboBoxSys;
  TFrameVector* FrameVector1;
  QCheckBox* VCCheckBox1;
  TStringGrid* StringGrid1;
  TCreateFrame* CreateFrame1;

  void FormCreate() override;
  virtual void FormShow();

  std::string Directory() const;
  std::string StandardLibrary() const;
  std::string AdditionalLibrary() const;
  const TStringArray& StandardNames() const { return fStandardNames; }
  const TStringArray& AdditionalNames() const { return fAdditionalNames; }

  void UpdateName();
  bool TryCreate(bool doCreate);
  void ClearParameters();
  void Initialize();
  void GetParameters(TStringArray& names, TStringArray& values) const;
  void SetParameters(const TStringArray& names, const TStringArray& values);
  void AssignChangeEvents() { fChangeEvents = true; }
  void DisassignChangeEvents() { fChangeEvents = false; }
  bool SaveToFile(const std::string& fileName, const std::string& name, bool resetFile);
  void ReFreshStandardLibrary();
  void ReFreshAdditionalLibrary();

  void Library1Click(QAction* sender);
  void AdditionalLibrary1Click(QAction* sender);
  void Delete1Click(QAction* sender);
  void DeleteFromAdditionalLibrary1Click(QAction* sender);
  void AddToLibraryClick(bool additional);
  void SaveAsTextClick();
  void ReadAsTextClick();

  const TGeomObjectArray& TempObjects() const { return fTempObjects; }

 protected:
  // The problem's preview (doCreate False) or create operation of the kind.
  virtual bool CallProblem(TPhysicalProblem& problem, bool doCreate, const std::string& name,
                           const std::string& f1, const std::string& f2, const std::string& f3,
                           const std::string& system, const TStringArray& names,
                           const TStringArray& values) = 0;
  void FormClose(TCloseAction& action) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FormulaChanged();

  TGeomObjectArray fTempObjects;  // referenced by the geometry selection while the dialog is open

 private:
  void RefreshLibrary(bool additional);
  void LoadFromLibrary(bool additional, QAction* sender);
  void DeleteFromLibrary(bool additional, QAction* sender);
  void FillDefinition(const std::string& name, TClass systemClass, const std::string& f1,
                      const std::string& f2, const std::string& f3, const TStringArray& names,
                      const TStringArray& values);
  void EnableParameters(bool enabled);

  const TParametricDialogDesign& fDesign;
  TStringArray fStandardNames, fAdditionalNames;
  TStringArray fStandardCaptions, fAdditionalCaptions;
  bool fChangeEvents = false;
};

extern const TParametricDialogDesign CurveDialogDesign;

class TFCurve : public TFParametricFunctions {
  Q_OBJECT
 public:
  explicit TFCurve(TFormOwner owner = TFormOwner::Application());

 protected:
  bool CallProblem(TPhysicalProblem& problem, bool doCreate, const std::string& name, const std::string& f1,
                   const std::string& f2, const std::string& f3, const std::string& system,
                   const TStringArray& names, const TStringArray& values) override;
};

}  // namespace veltra
