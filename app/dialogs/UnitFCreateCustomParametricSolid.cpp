/*
 * Builds a solid of a registered parametric kind from the values in a parameter table.
 * RefreshSolidTypes lists the kinds, ShowTypeParameters fills the table with the defaults of the
 * chosen one, and MakeSolid sends the caption, the material and the values to the problem for a
 * preview or a creation. The rows of the list and the entries of fSolidTypes must stay in the same
 * order, because the row is used as the index.
 */
#include "UnitFCreateCustomParametricSolid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Geometry.ParametricSolids.h"
#include "GridRoutines.h"
#include "UnitFrameParameters.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFCreateCustomParametricSolid::TFCreateCustomParametricSolid(TFormOwner owner) : TFCreateSolid(owner) {
  setObjectName("FCreateCustomParametricSolid");
  setWindowTitle("Custom Parametric Solid");
  setMinimumSize(370, 450);
  resize(370, 450);
  LabelSolidType = new QLabel("Registered Custom Solid :", ClientArea);
  LabelSolidType->setObjectName("LabelSolidType");
  ComboBoxSolidType = new QComboBox(ClientArea);
  ComboBoxSolidType->setObjectName("ComboBoxSolidType");
  LabelParameters = new QLabel("Parameters :", ClientArea);
  LabelParameters->setObjectName("LabelParameters");
  FrameParameters1 = new TFrameParameters(ClientArea);
  ClientLayout->addWidget(LabelSolidType);
  ClientLayout->addWidget(ComboBoxSolidType);
  ClientLayout->addWidget(LabelParameters);
  ClientLayout->addWidget(FrameParameters1, 1);
  // This signal comes only from a choice by the user, so setting the row in RefreshSolidTypes
  // starts no preview.
  connect(ComboBoxSolidType, &QComboBox::activated, this, Guarded([this](int index) {
            ShowTypeParameters(index);
            TryCreateObject();
          }));
}

void TFCreateCustomParametricSolid::FormCreate() {
  TFCreateSolid::FormCreate();
  // The names belong to the kind, so the table is not opened for free editing here.
  FrameParameters1->SetEnableEditing(false);
  FrameParameters1->OnEditKey = [this] { TryCreateObject(); };
}

void TFCreateCustomParametricSolid::RefreshLists() {
  RefreshMaterials();
  RefreshSolidTypes();
}

void TFCreateCustomParametricSolid::RefreshSolidTypes() {
  // The row has to be read before the list is cleared. With row 2 chosen, a new list of five kinds
  // keeps row 2, while a list of two falls back to row 0.
  const int index = ComboBoxSolidType->currentIndex();
  ComboBoxSolidType->clear();
  fSolidTypes = ClassAssembly().GetDescendants(TCustomParametricSolid::StaticClass());
  TStringArray captions;
  GetClassNames(fSolidTypes, captions, true);
  FillStrings(captions, true, ComboBoxSolidType);
  const int chosen = index >= 0 && index < ComboBoxSolidType->count() ? index : 0;
  ComboBoxSolidType->setCurrentIndex(chosen);
  ShowTypeParameters(chosen);
}

void TFCreateCustomParametricSolid::ShowTypeParameters(int index) {
  // This also covers an empty list, for which RefreshSolidTypes still passes 0; the table then
  // stays as it was.
  if (index < 0 || index >= static_cast<int>(fSolidTypes.size())) return;
  // The class functions are answered by a bare instance of the kind.
  TObject* bare = fSolidTypes[std::size_t(index)]->NewBare();
  auto* kind = AsClass<TCustomParametricSolid>(bare);
  if (kind) FrameParameters1->SetParameters(kind->GetParameterNames(), kind->GetDefaultValues());
  // The instance serves only to answer the two questions and is released even if it is not of the
  // expected class.
  Free(bare);
}

bool TFCreateCustomParametricSolid::MakeSolid(bool doCreate) {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return false;
  TStringArray names, values;
  // The names are read but not passed on, so the order of the values alone tells the problem which
  // parameter each belongs to.
  FrameParameters1->GetParameters(names, values);
  const std::string name = LabeledEditName->text().toStdString();
  const std::string kind = ComboBoxSolidType->currentText().toStdString();
  return doCreate ? problem->CreateCustomParametricSolid(name, kind, MaterialText(), values)
                  : problem->TryCreateCustomParametricSolid(name, kind, MaterialText(), values);
}

}  // namespace veltra
