#pragma once
// The parametric curve dialog, and the design it shares with the parametric surface dialog: three
// component formulas in a local system of a chosen type, an optional table of named parameters,
// and two libraries of named definitions beside the program (a standard and an additional one),
// plus reading and saving a definition as any text file. Loading a definition fills the dialog
// with the change handlers off, so only one preview follows. The dialog passes texts only; the
// problem evaluates them and logs what is wrong.

#include <functional>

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

// The menu texts of a library popup (the solid dialog writes some of them in lower case).
struct TLibraryMenuTexts {
  const char* AddStandard;
  const char* DeleteStandard;
  const char* AddAdditional;
  const char* DeleteAdditional;
  const char* ReadAsText;
  const char* SaveAsText;
};

// The library part of a definition dialog's popup menu: the standard and additional library
// submenus with one item per stored definition (captions with their words split, the item's data
// its index), the delete submenus that ask first, and the adding under a queried name. The dialog
// supplies how a definition is loaded from and saved to a file. A library that cannot be read
// lists nothing, and its submenus are disabled.
class TLibraryMenus : public QObject {
  Q_OBJECT
 public:
  using TLoadMethod = std::function<void(const std::string& fileName, const std::string& name)>;
  using TSaveMethod = std::function<bool(const std::string& fileName, const std::string& name)>;
  using TNameMethod = std::function<std::string()>;

  TLibraryMenus(QWidget* owner, QMenu* popup, const TParametricLibraryKind& kind, const TLibraryMenuTexts& texts,
                const char* queryCaption, const char* queryPrompt);

  QMenu* Standard;
  QAction* AddStandard;
  QMenu* DeleteStandard;
  QMenu* Additional;
  QAction* AddAdditional;
  QMenu* DeleteAdditional;
  QAction* ReadAsText;
  QAction* SaveAsText;

  TLoadMethod OnLoad;
  TSaveMethod OnSave;
  TNameMethod CurrentName;  // what the name query starts with

  // The dialog's side: how a definition is loaded and saved, and the edit whose text the name query
  // starts with.
  void Connect(TLoadMethod load, TSaveMethod save, QLineEdit* nameEdit);
  // The tool bar "ToolBar1" with the drop-down button "ToolButtonLibrary" that opens the popup.
  QToolBar* MakeToolBar(QWidget* parent, const char* caption, QToolButton*& button) const;

  std::string LibraryFile(bool additional) const;
  const TStringArray& Names(bool additional) const { return additional ? fAdditionalNames : fStandardNames; }
  void Refresh(bool additional);
  void Load(bool additional, QAction* item);
  void Delete(bool additional, QAction* item);
  void Add(bool additional);
  // The save dialog with filter and default extension "txt", then the name query, then the save.
  void SaveAsTextFile(const std::string& filter);

 private:
  QWidget* fOwner;
  QMenu* fPopup;
  const TParametricLibraryKind& fKind;
  const char* fQueryCaption;
  const char* fQueryPrompt;
  TStringArray fStandardNames, fAdditionalNames;
  TStringArray fStandardCaptions, fAdditionalCaptions;
};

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
  ~TFParametricFunctions() override;

  QToolBar* ToolBar1;
  QToolButton* ToolButtonLibrary;
  QMenu* PopupMenu1;
  TLibraryMenus* Libraries;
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
  const TStringArray& StandardNames() const { return Libraries->Names(false); }
  const TStringArray& AdditionalNames() const { return Libraries->Names(true); }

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
  void LoadDefinition(const std::string& fileName, const std::string& name);
  void FillDefinition(const std::string& name, TClass systemClass, const std::string& f1,
                      const std::string& f2, const std::string& f3, const TStringArray& names,
                      const TStringArray& values);
  void EnableParameters(bool enabled);

  void BeginCreationMode();

  const TParametricDialogDesign& fDesign;
  bool fChangeEvents = false;
  bool fKeepInputOnShow = false;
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
