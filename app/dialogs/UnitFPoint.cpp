/*
 * Turns a name, three coordinate texts and a coordinate system type into a point of the current
 * problem. The texts go to the problem unparsed: TryCreateObject passes them to TryCreatePoint for
 * the preview while the user edits, and CreateObject passes the same values to CreatePoint.
 * Without a current problem both return false.
 */
#include "UnitFPoint.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "UnitFrameVector.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFPoint::TFPoint(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FPoint");
  setWindowTitle("Point");
  resize(260, 257);
  LabeledEditName = AddNameEdit("");
  FrameVector1 = new TFrameVector(ClientArea);
  FrameVector1->setObjectName("FrameVector1");
  FrameVector1->PageControlVector->setTabText(0, "Local Point Coords");
  FrameVector1->LabeledEditX1Label->setText("X1=");
  FrameVector1->LabeledEditX2Label->setText("X2=");
  FrameVector1->LabeledEditX3Label->setText("X3=");
  for (QLineEdit* e : {FrameVector1->LabeledEditX1, FrameVector1->LabeledEditX2, FrameVector1->LabeledEditX3})
    e->setText("0");
  ClientLayout->addWidget(FrameVector1);
  LabelSystem = new QLabel("LCS Type", ClientArea);
  LabelSystem->setObjectName("LabelSystem");
  ComboBoxSystem = new QComboBox(ClientArea);
  ComboBoxSystem->setObjectName("ComboBoxSystem");
  ClientLayout->addWidget(LabelSystem);
  ClientLayout->addWidget(ComboBoxSystem);
}

void TFPoint::FormCreate() {
  TFGeom::FormCreate();
  FillSystemTypeList(ComboBoxSystem);
  for (QLineEdit* e : {LabeledEditName, FrameVector1->LabeledEditX1, FrameVector1->LabeledEditX2,
                       FrameVector1->LabeledEditX3})
    BindCreateKeys(e);
  for (QLineEdit* e : {FrameVector1->LabeledEditX1, FrameVector1->LabeledEditX2, FrameVector1->LabeledEditX3})
    PreviewOnChange(e);
  // Connected after the list is filled, so the filling sets off no preview. Later changes do,
  // including those made in code.
  connect(ComboBoxSystem, &QComboBox::currentIndexChanged, this, Guarded([this] { TryCreateObject(); }));
  // The basic name has to be in the edit first, since RenumberNameEdit works on that edit.
  LabeledEditName->setText(GeomBasicNames[static_cast<int>(TGeomBasic::gbPoint)]);
  RenumberNameEdit(LabeledEditName);
}

void TFPoint::FormShow() {
  TFGeom::FormShow();
  // Points can be added or deleted while the dialog is hidden, so the name is numbered anew on
  // each show.
  RenumberNameEdit(LabeledEditName);
}

bool TFPoint::TryCreateObject() {
  TPhysicalProblem* problem = CurrentProblem();
  return problem && problem->TryCreatePoint(LabeledEditName->text().toStdString(), FrameVector1->SX(1),
                                            FrameVector1->SX(2), FrameVector1->SX(3),
                                            ComboBoxSystem->currentText().toStdString());
}

// The out parameter is not written; the caller learns only whether the point was created.
bool TFPoint::CreateObject(TObject*&) {
  TPhysicalProblem* problem = CurrentProblem();
  return problem && problem->CreatePoint(LabeledEditName->text().toStdString(), FrameVector1->SX(1),
                                         FrameVector1->SX(2), FrameVector1->SX(3),
                                         ComboBoxSystem->currentText().toStdString());
}

bool TFPoint::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  return true;
}

void TFPoint::SetDoubleBuffered(bool db) { FrameVector1->SetDoubleBuffered(db); }

}  // namespace veltra
