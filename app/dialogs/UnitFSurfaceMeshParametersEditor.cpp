/*
 * Puts the mesh parameter frame into an editor window and moves values both ways between its
 * controls and fObject. FormCreate has to fill the unit list before ShowObjectValue runs, because
 * that selects a unit by position. SetObjectValue goes the other way through the texts, and
 * fObject changes only when all of them were accepted.
 */
#include "UnitFSurfaceMeshParametersEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Boundary.h"
#include "Conversions.h"
#include "UnitFBoundary.h"
#include "UnitFrameApply.h"
#include "UnitFrameSurfaceMeshParameters.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFSurfaceMeshParametersEditor::TFSurfaceMeshParametersEditor(TFormOwner owner) : TFTEditor(owner) {
  setObjectName("FSurfaceMeshParametersEditor");
  setWindowTitle("Surface Mesh Parameters");
  resize(244, 313);
  FSurfaceMeshParameters1 = new TFSurfaceMeshParameters(ClientPanel);
  auto* layout = new QVBoxLayout(ClientPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FSurfaceMeshParameters1);
}

void TFSurfaceMeshParametersEditor::FormCreate() {
  TFTEditor::FormCreate();
  SetWidgetColor(this, BoundaryFormColor);
  FillMeshUnitList(FSurfaceMeshParameters1->ComboBoxUnit);
  for (QLineEdit* edit : FSurfaceMeshParameters1->Edits())
    AttachKeyPressHandler(edit, [this](QObject* sender, std::uint16_t& key) {
      FrameApply1->DefaultKeyPressHandler(sender, key);
    });
}

void TFSurfaceMeshParametersEditor::ShowObjectValue() {
  auto* parameters = AsClass<TSurfaceMeshParameters>(fObject);
  if (!parameters) return;
  const auto edits = FSurfaceMeshParameters1->Edits();
  // GetDiv and GetRatio count from 1 and the edits from 0, divisions first: i = 2 fills edits[1]
  // with a division and edits[5] with a ratio.
  for (int i = 1; i <= 4; ++i) {
    edits[std::size_t(i - 1)]->setText(QString::number(parameters->GetDiv(i)));
    edits[std::size_t(i + 3)]->setText(QString::fromStdString(FloatToStr(parameters->GetRatio(i))));
  }
  // The enum value serves as list position, so the entries of FillMeshUnitList must keep the order
  // of the enum.
  FSurfaceMeshParameters1->ComboBoxUnit->setCurrentIndex(static_cast<int>(parameters->MeshUnit()));
}

bool TFSurfaceMeshParametersEditor::SetObjectValue() {
  const auto t = FSurfaceMeshParameters1->Texts();
  std::string error;
  TSurfaceMeshParameters* made = TSurfaceMeshParameters::GetSurfaceMeshParameters(
      *fTranslator, FSurfaceMeshParameters1->MeshUnitText(), t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], error);
  // fObject is still the previous object at this point, so a refused text loses nothing.
  if (!made) {
    Prompts().ShowError(error);
    return false;
  }
  fObject = made;
  return true;
}

TFEditor* MakeSurfaceMeshParametersEditor(TFormOwner owner) {
  return CreateForm<TFSurfaceMeshParametersEditor>(owner);
}

}  // namespace veltra
