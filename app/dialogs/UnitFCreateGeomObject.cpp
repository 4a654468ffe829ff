/*
 * Keeps the name edit of a geometry dialog: the default word goes in at FormCreate, and both
 * showing and storing pass through UpdateName to get a number.
 */
#include "UnitFCreateGeomObject.h"

#include <QLineEdit>

namespace veltra {

TFCreateGeomObject::TFCreateGeomObject(TFormOwner owner) : TFGeom(owner) {
  LabeledEditName = AddLabeledEdit("LabeledEditName", "Name = ", "", ClientArea, ClientLayout);
}

void TFCreateGeomObject::FormCreate() {
  TFGeom::FormCreate();
  // DefaultName is pure virtual here, so the constructor cannot call it and leaves the edit empty.
  LabeledEditName->setText(QString::fromStdString(DefaultName()));
}

void TFCreateGeomObject::FormShow() {
  TFGeom::FormShow();
  UpdateName();
  DataChanged();
  RefreshLists();
}

bool TFCreateGeomObject::StoreObject(TObject* value) {
  AfterStore(value);
  return true;
}

void TFCreateGeomObject::SetDoubleBuffered(bool) {}  // Qt paints double-buffered anyway

void TFCreateGeomObject::AfterStore(TObject*) { UpdateName(); }

void TFCreateGeomObject::UpdateName() { RenumberNameEdit(LabeledEditName); }

}  // namespace veltra
