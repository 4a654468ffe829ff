#pragma once
// The base of the dialogs that mesh every selected geometry surface at once. It shows how many
// surfaces are selected (read anew on show, after each action and on every data-changed
// notification) and lets the user select them. "Create" closes the dialog and meshes; "Create+"
// meshes and stays open for the next selection.

#include "UnitFBoundary.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veltra {

class TCreateFrame;

class TFSurfaceMesh : public TFBoundary {
  Q_OBJECT
 public:
  explicit TFSurfaceMesh(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSelected;
  QLabel* LabelNumber;
  QPushButton* ButtonSelect;
  QComboBox* ComboBoxType;
  TCreateFrame* CreateFrame1;
  // The descendants' own controls go here, between the selection and the element type.
  QVBoxLayout* ParametersLayout;
  QWidget* ClientArea;

  void FormCreate() override;
  void FormShow() override;
  void DataChanged() override;
  void SetDoubleBuffered(bool) override {}

  // Without a boundary problem the dialog closes and nothing is meshed.
  virtual bool CreateMesh(TObject*& value);
  bool StoreMesh(TObject*) { return true; }
  int RefreshObjectsSelected();
  void ButtonSelectClick();

 protected:
  // The mesh operation of the dialog on the current boundary problem.
  virtual bool MeshSelected(TBoundaryProblem& problem) = 0;
  // Enter in the edit presses "Create+", Escape "Cancel".
  void BindCreateKeys(QWidget* edit);
};

// The element count and the mesh unit of the uniform and zero-curvature dialogs.
struct TCountAndUnit {
  QLineEdit* LabeledEditCount;
  QComboBox* ComboBoxMeshUnit;
};
TCountAndUnit AddCountAndUnit(const char* countCaption, const char* countText, QWidget* parent,
                              QVBoxLayout* layout);

}  // namespace veltra
