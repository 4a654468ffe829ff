/*
 * Shows the functions of a basis wrapper as checkable lines and writes the checks back as its
 * selection. ShowObjectValue fills the list before the window runs and SetObjectValue reads it
 * after Apply; row i stands for function i in both, so the list must not be sorted or filtered in
 * between.
 */
#include "UnitFBasisEditor.h"

#include <QListWidget>

#include "FCR.Wrappers.h"

namespace veltra {

namespace {
constexpr TColor clWhite = 0x00FFFFFF;
}  // namespace

TFBasisEditor::TFBasisEditor(TFormOwner owner) : TFEditor(owner) {
  setObjectName("FBasisEditor");
  setWindowTitle("Basis Editor");
  setMinimumSize(200, 200);
  resize(320, 300);
  CheckListBoxFunctions = new QListWidget(ClientPanel);
  CheckListBoxFunctions->setObjectName("CheckListBoxFunctions");
  CheckListBoxFunctions->setFont(QFont("Courier New", 9));
  CheckListBoxFunctions->setUniformItemSizes(true);
  SetItemsColor(CheckListBoxFunctions, clWhite);
  FillClientPanel(CheckListBoxFunctions);
}

void TFBasisEditor::ShowObjectValue() {
  // Cleared before the cast, so an object of another type shows an empty list, not the previous
  // one's lines.
  CheckListBoxFunctions->clear();
  auto* wrapper = dynamic_cast<TFCRBasisWrapper*>(fObject);
  if (!wrapper) return;
  for (int i = 0; i < wrapper->BasisCount(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(wrapper->GetBasisString(i)), CheckListBoxFunctions);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(wrapper->GetSelected(i) ? Qt::Checked : Qt::Unchecked);
    item->setSizeHint(QSize(0, 14));
  }
}

bool TFBasisEditor::SetObjectValue() {
  auto* wrapper = dynamic_cast<TFCRBasisWrapper*>(fObject);
  // Nothing is written for another type of object, and the False makes Execute report no change.
  if (!wrapper) return false;
  for (int i = 0; i < CheckListBoxFunctions->count(); ++i)
    wrapper->SetSelected(i, CheckListBoxFunctions->item(i)->checkState() == Qt::Checked);
  return true;
}

}  // namespace veltra
