/*
 * Creates a solid from a name, a material and the surfaces selected in the problem. The selection
 * is kept by the problem and not by the dialog: ButtonSelectClick asks the problem to select,
 * ShowSelectedCount reads the number back, and CreateObject passes only the two texts. The count
 * is read again on show, on each data change and after a stored solid, so the label follows a
 * selection that changes elsewhere.
 */
#include "UnitFSolid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UnitFCreateSolid.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFSolid::TFSolid(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FSolid");
  setWindowTitle("Solid Body");
  resize(260, 240 + 75);
  LabelSurfaces = new QLabel("Selected Surfaces : ", ClientArea);
  LabelSurfaces->setObjectName("LabelSurfaces");
  LabelSelected = new QLabel("0", ClientArea);
  LabelSelected->setObjectName("LabelSelected");
  auto* count = new QHBoxLayout;
  count->addWidget(LabelSurfaces);
  count->addWidget(LabelSelected, 1);
  ClientLayout->addLayout(count);
  ButtonSelect = CreatePlainButton("Select Surfaces", "ButtonSelect", ClientArea);
  ClientLayout->addWidget(ButtonSelect);
  LabeledEditName = AddLabeledEdit("LabeledEditName", "Name=", "", ClientArea, ClientLayout);
  LabelMaterial = new QLabel("Material Name :", ClientArea);
  LabelMaterial->setObjectName("LabelMaterial");
  ComboBoxMaterial = new QComboBox(ClientArea);
  ComboBoxMaterial->setObjectName("ComboBoxMaterial");
  // Must be editable: FormCreate binds the keys to lineEdit(), which is null for a combo box that
  // is not.
  ComboBoxMaterial->setEditable(true);
  ClientLayout->addWidget(LabelMaterial);
  ClientLayout->addWidget(ComboBoxMaterial);
  // The rows keep their own heights; the room the window has beyond them stays below them.
  ClientLayout->addStretch(1);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFSolid::FormCreate() {
  TFGeom::FormCreate();
  BindCreateKeys(LabeledEditName);
  BindCreateKeys(ComboBoxMaterial->lineEdit());  // the typed text takes the keys of an editable list
  // The base name is looked up by the enum's value, so GeomBasicNames must keep the order of
  // TGeomBasic.
  LabeledEditName->setText(GeomBasicNames[static_cast<int>(TGeomBasic::gbSolid)]);
  RenumberNameEdit(LabeledEditName);
}

// The materials and the count are read at each show, because the problem may have changed while
// the dialog was hidden. The name is renumbered for the same reason.
void TFSolid::FormShow() {
  TFGeom::FormShow();
  RefreshMaterialList(ComboBoxMaterial);
  ShowSelectedCount();
  RenumberNameEdit(LabeledEditName);
}

void TFSolid::DataChanged() {
  TFGeom::DataChanged();
  ShowSelectedCount();
}

// Shows 0 when there is no problem, the same as for an empty selection.
void TFSolid::ShowSelectedCount() {
  TPhysicalProblem* problem = CurrentProblem();
  LabelSelected->setText(QString::number(problem ? problem->SelectedSurfaceNumber() : 0));
}

// Does not update the count itself; the label changes when DataChanged reports the new selection.
void TFSolid::ButtonSelectClick() {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  problem->SelectingGeometryObjects(TGeomBasic::gbSurface);
  UpdateVisualState();
}

// Returns false without a problem. The material is the text as it stands in the box, so it may be
// a name that is not in the list. The object parameter is not set.
bool TFSolid::CreateObject(TObject*&) {
  TPhysicalProblem* problem = CurrentProblem();
  return problem && problem->CreateSolid(LabeledEditName->text().toStdString(),
                                         ComboBoxMaterial->currentText().toStdString());
}

// Prepares the dialog for the next solid: the name is renumbered, and the count is read again
// because the problem has unselected the surfaces it used.
bool TFSolid::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  ShowSelectedCount();
  return true;
}

void TFSolid::SetDoubleBuffered(bool) {}  // Qt paints double-buffered anyway

}  // namespace veltra
