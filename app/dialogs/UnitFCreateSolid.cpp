/*
 * Puts an editable material list on the geometry dialog and refills it from the current problem.
 * The refill is a free function over a plain combo box, so it needs no dialog of this class.
 */
#include "UnitFCreateSolid.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "GridRoutines.h"
#include "Physics.Materials.h"

namespace veltra {

TFCreateSolid::TFCreateSolid(TFormOwner owner) : TFCreateGeomObject(owner) {
  LabelMaterial = new QLabel("Material Name :", ClientArea);
  LabelMaterial->setObjectName("LabelMaterial");
  ComboBoxMaterial = new QComboBox(ClientArea);
  ComboBoxMaterial->setObjectName("ComboBoxMaterial");
  ComboBoxMaterial->setEditable(true);
  ClientLayout->addWidget(LabelMaterial);
  ClientLayout->addWidget(ComboBoxMaterial);
}

void TFCreateSolid::RefreshLists() { RefreshMaterials(); }

void RefreshMaterialList(QComboBox* list) {
  const int index = list->currentIndex();
  list->clear();
  TPhysicalProblem* problem = CurrentProblem();
  // The list has already been emptied here, so without a problem it stays empty.
  if (!problem) return;
  TObjectArray materials;
  for (TBaseMaterial* m : problem->GetMaterials()) materials.push_back(m);
  TStringArray names;
  GetObjectNames(materials, names);  // distinct, in order of first appearance
  FillStrings(names, true, list);
  // The index was read before clear() reset it. Position 4 with three names left falls back to 0,
  // position 2 is kept.
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

void TFCreateSolid::RefreshMaterials() { RefreshMaterialList(ComboBoxMaterial); }

std::string TFCreateSolid::MaterialText() const { return ComboBoxMaterial->currentText().toStdString(); }

}  // namespace veltra
