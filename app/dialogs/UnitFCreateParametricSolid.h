#pragma once
// A solid whose faces are given by formula vectors over the surface parameters, with named
// parameters, a local system type and a material. Definitions are kept in two solid libraries
// beside the program, in any text file, or assembled from surface definitions: each surface read
// becomes one face and brings its parameters along (a name already present keeps its first value).
// Typed values stay across shows; the library menus are rebuilt whenever the model changes.

#include "UnitCurve.h"
#include "UnitFCreateSolid.h"

class QMenu;
class QToolBar;
class QToolButton;

namespace veltra {

class TFrameParameters;
class TFrameVectorFunctions;

class TFCreateParametricSolid : public TFCreateSolid {
  Q_OBJECT
 public:
  explicit TFCreateParametricSolid(TFormOwner owner = TFormOwner::Application());

  QToolBar* ToolBar1;
  QToolButton* ToolButtonLibrary;
  QMenu* PopupMenu1;
  TLibraryMenus* Libraries;
  QAction* ReadSurfaceasText1;
  QAction* Clearsolidfunctions1;
  QLabel* LabelSystem;
  QComboBox* ComboBoxSys;
  QLabel* LabelParameters;
  TFrameParameters* FrameParameters1;
  QLabel* LabelFunctions;
  TFrameVectorFunctions* FrameVectorFunctions1;

  void FormCreate() override;
  void DataChanged() override;
  void ReFreshStandardLibrary() { Libraries->Refresh(false); }
  void ReFreshAdditionalLibrary() { Libraries->Refresh(true); }
  void LoadFromLibrary(const std::string& fileName, const std::string& name);
  bool SaveToFile(const std::string& fileName, const std::string& name, bool rewrite);
  void ReadAsTextClick();
  void ReadSurfaceasText1Click();
  // Appends one face and the surface's parameters; warning is set anew.
  void AddSurfaceFunctions(const std::string& surfaceName, TClass system, const std::string& f1,
                           const std::string& f2, const std::string& f3, const TStringArray& names,
                           const TStringArray& values, std::string& warning);
  void Clearsolidfunctions1Click();
  bool MakeSolid(bool doCreate);
  bool TryCreateObject() override { return MakeSolid(false); }
  bool CreateObject(TObject*& value) override;

 private:
  void SelectSystem(TClass system);
  void FillDefinition(const std::string& name, TClass system, const TStringVectorArray& faces,
                      const TStringArray& names, const TStringArray& values);
};

}  // namespace veltra
