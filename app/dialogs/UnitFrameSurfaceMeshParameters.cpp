/*
 * Builds a group box with eight captioned line edits and a unit list, and hands their contents
 * back as plain strings. The constructor creates the edits through AddLabeledEdit. Edits alone
 * fixes their order and Texts reads through it, so one index means the same field in both. The
 * typed text is neither checked nor evaluated here, and the unit list is created without items.
 */
#include "UnitFrameSurfaceMeshParameters.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "UnitGraphObject.h"

namespace veltra {

TFSurfaceMeshParameters::TFSurfaceMeshParameters(QWidget* parent) : QFrame(parent) {
  setObjectName("FSurfaceMeshParameters1");
  setMinimumSize(230, 210);
  setMaximumHeight(260);
  resize(240, 260);
  GroupBox1 = new QGroupBox("Surface Mesh Parameters", this);
  GroupBox1->setObjectName("GroupBox1");
  auto* box = new QVBoxLayout(GroupBox1);
  box->setSpacing(2);
  LabeledEditDiv1 = AddLabeledEdit("LabeledEditDiv1", "Division 1 (>=0) =", "10", GroupBox1, box);
  LabeledEditDiv2 = AddLabeledEdit("LabeledEditDiv2", "Division 2 (>=0) =", "10", GroupBox1, box);
  LabeledEditDiv3 = AddLabeledEdit("LabeledEditDiv3", "Division 3 (>=0) =", "10", GroupBox1, box);
  LabeledEditDiv4 = AddLabeledEdit("LabeledEditDiv4", "Division 4 (>=0) =", "10", GroupBox1, box);
  LabeledEditRatio1 = AddLabeledEdit("LabeledEditRatio1", "Ratio 1 =", "1", GroupBox1, box);
  LabeledEditRatio2 = AddLabeledEdit("LabeledEditRatio2", "Ratio 2 =", "1", GroupBox1, box);
  LabeledEditRatio3 = AddLabeledEdit("LabeledEditRatio3", "Ratio 3 =", "1", GroupBox1, box);
  LabeledEditRatio4 = AddLabeledEdit("LabeledEditRatio4", "Ratio 4 =", "1", GroupBox1, box);
  LabelUnit = new QLabel("Mesh Unit =", GroupBox1);
  LabelUnit->setObjectName("LabelUnit");
  ComboBoxUnit = new QComboBox(GroupBox1);
  ComboBoxUnit->setObjectName("ComboBoxUnit");
  ComboBoxUnit->setEditable(false);
  LabelUnit->setBuddy(ComboBoxUnit);
  auto* unit = new QHBoxLayout;
  unit->addWidget(LabelUnit);
  unit->addWidget(ComboBoxUnit, 1);
  box->addLayout(unit);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GroupBox1);
}

// Positions matter to callers: 0 to 3 are the divisions and 4 to 7 the ratios, so the edit of
// Ratio 2 is at index 5. Changing the order here changes what Texts returns as well.
std::array<QLineEdit*, 8> TFSurfaceMeshParameters::Edits() const {
  return {LabeledEditDiv1,   LabeledEditDiv2,   LabeledEditDiv3,   LabeledEditDiv4,
          LabeledEditRatio1, LabeledEditRatio2, LabeledEditRatio3, LabeledEditRatio4};
}

std::array<std::string, 8> TFSurfaceMeshParameters::Texts() const {
  std::array<std::string, 8> texts;
  const auto edits = Edits();
  for (std::size_t i = 0; i < edits.size(); ++i) texts[i] = edits[i]->text().toStdString();
  return texts;
}

// A list without a current item has an empty current text, so the result is an empty string until
// the list has been filled.
std::string TFSurfaceMeshParameters::MeshUnitText() const { return ComboBoxUnit->currentText().toStdString(); }

void TFSurfaceMeshParameters::SetDoubleBuffered(bool db) { fDoubleBuffered = db; }

}  // namespace veltra
