#pragma once
// The object inspector the user sees: a list of the inspected objects, a name/value grid of the
// chosen object's properties (or of the properties all selected objects share, in multi-editing
// mode) and a tool bar of options. Typed values and compound edits go to the inspector data; the
// owner hears of every change through its full-refresh callback.

#include <QFrame>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Geometry.ObjectWatch.h"
#include "ObjectInspector.h"
#include "Selection.h"

class QComboBox;
class QPushButton;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace veltra {

class TFTypeKindEditor;

// Told the objects an edit in the inspector changed (a typed value taken, an editor behind a row
// that changed something), in multiple-objects mode every selected one.
using TObjectsEditedHandler = std::function<void(const TObjectArray& objects)>;

// The text of the box that tells the user a property refused what was typed or edited.
std::string RefusedValueText(const std::string& property, const std::string& reason);

class TFrameInspector : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameInspector(QWidget* parent = nullptr);
  ~TFrameInspector() override;

  QToolButton* SpeedButtonInfo;
  QComboBox* ComboBox1;
  QTableWidget* ValueListEditor1;
  QToolBar* ToolBar1;
  QToolButton* ToolButton1;   // D
  QToolButton* ToolButton3;   // S
  QToolButton* ToolButton4;   // X_Y
  QToolButton* ToolButton5;   // pP
  QToolButton* ToolButton7;   // K
  QToolButton* ToolButton9;   // M
  QToolButton* ToolButton10;  // Sel
  QComboBox* ComboBoxEditMode;
  QPushButton* ButtonClear;

  void FrameInit();
  void FrameReset();
  void FrameFinalize();

  bool AddObject(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc, TVisualizeProcedure visualize);
  bool AddObjectAnalized(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc,
                         TVisualizeProcedure visualize);
  bool SetObjects(const TObjectArray& thesources, TFullRefreshMethod method, TFullRefreshProcedure proc,
                  TVisualizeProcedure visualize);
  void DeleteAllObjects();
  void ShowProperties(int index);
  // Whoever keeps the objects hears here of every edit that changed them, whichever owner filled the
  // inspector and whatever its full-refresh callback does (which also runs to redraw after a refusal).
  void SetOnObjectsEdited(TObjectsEditedHandler handler) { fOnObjectsEdited = std::move(handler); }

  int ObjectsNumber() const;
  bool EditingDisabled() const { return fEditingDisabled; }
  void SetEditingDisabled(bool value) { fEditingDisabled = value; }
  TObjectDataOptions Options() const;
  bool MultiMode() const { return fMultiMode; }
  void SetMultiMode(bool value);
  bool PropertyChanged() const { return fPropertyChanged; }
  const TTypeKindSet& PropertyKinds() const { return fPropertyKinds; }
  TMultiObjectData* MultiData() const { return fMultiData; }
  const TObjectDataArray& ObjectsData() const { return fObjects; }
  // The text the object box shows (an entry's title, or the free text in multi mode).
  QString ObjectBoxText() const;
  std::string ObjectListTitle(int index) const;
  TFTypeKindEditor* KindEditor() const { return fKindEditor; }

  // The handlers of the controls, also reached from tests.
  void ApplyValue(int row, const std::string& text);
  void EditProperty(int row);
  void ComboBox1Select();
  void DefaultOptionsClick();
  void SortClick();
  void AdvancedPropertiesClick();
  void AdvancedEnumValuesClick();
  void PropertyKindsClick();
  void EditModeChange();
  void SelectObjectsClick();
  void InfoClick();

 private:
  void GeomObjectGone(const TGeomObject* gone);
  TCustomObjectData* CurrentData() const;
  void ReFreshObjectTitles();
  void ReFreshValues();
  bool DoFullRefresh();
  // Tells the handler that the objects the current data edits were changed.
  void ObjectsEdited(TCustomObjectData& data);
  // A typed value or a compound edit that was refused: the row keeps the stored value and a box
  // names the property and says why.
  void ReportRefusal(TCustomObjectData& data, int row, std::exception_ptr failure);
  void UpdateDefaultButton(bool differs);
  template <class F>
  void ForEachData(F f);

  TObjectDataArray fObjects;
  TObjectArray fSources;
  bool fEditingDisabled = false;
  TFTypeKindEditor* fKindEditor = nullptr;
  bool fMultiMode = false;
  TMultiObjectData* fMultiData = nullptr;
  TFullRefreshProcedure fFullRefreshProcedure = nullptr;
  TFullRefreshMethod fFullRefreshMethod;
  TVisualizeProcedure fVisualizeProc;
  TObjectsEditedHandler fOnObjectsEdited;
  bool fPropertyChanged = false;
  TTypeKindSet fPropertyKinds;
  std::vector<TItemProp> fRowProps;  // the row properties of the grid rows
  unsigned fClearings = 0;           // how often the content went as a whole
  // Last: made after everything it reaches, and gone before it.
  TGeomObjectWatch fGeomWatch{[this](const TGeomObject* gone) { GeomObjectGone(gone); }};
};

}  // namespace veltra
