/*
 * Edits a vector as three numbers and supplies AddVectorFrame, which builds and labels a vector
 * frame inside a client area. ShowObjectValue fills the frame from the wrapper, or with
 * placeholder texts when there is none; SetObjectValue converts the fields and stores the result.
 */
#include "UnitFVectorEditor.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BaseWrappers.h"
#include "UnitFrameApply.h"
#include "UnitFrameVector.h"

namespace veltra {

TFrameVector* AddVectorFrame(QWidget* client, const char* objectName, const char* tab, const char* x1,
                             const char* x2, const char* x3) {
  auto* frame = new TFrameVector(client);
  frame->setObjectName(objectName);
  // A null tab keeps the caption the frame gave its first page.
  if (tab) frame->PageControlVector->setTabText(0, tab);
  frame->LabeledEditX1Label->setText(x1);
  frame->LabeledEditX2Label->setText(x2);
  frame->LabeledEditX3Label->setText(x3);
  // A widget holds one layout at a time, so an existing one is reused and the frame is appended to
  // it.
  QLayout* layout = client->layout();
  if (!layout) {
    layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(frame);
  return frame;
}

TFVectorEditor::TFVectorEditor(TFormOwner owner) : TFEditor(owner) {
  setObjectName("FVectorEditor");
  setWindowTitle("Vector Editor");
  setMinimumSize(210, 210);
  setMaximumHeight(213);
  resize(210, 212);
  FrameVector1 = AddVectorFrame(ClientPanel, "FrameVector1", nullptr, "X1=", "X2=", "X3=");
}

void TFVectorEditor::FormCreate() {
  TFEditor::FormCreate();
  BindApplyKeys({FrameVector1->LabeledEditX1, FrameVector1->LabeledEditX2, FrameVector1->LabeledEditX3});
}

void TFVectorEditor::ShowObjectValue() {
  if (auto* wrapper = dynamic_cast<TVectorWrapper*>(fObject))
    FrameVector1->SetVector(wrapper->Value());
  else
    FrameVector1->SetSVector({NoObjectText, NoObjectText, NoObjectText});
}

// A false return therefore means that all three fields converted but fObject is not a vector
// wrapper.
bool TFVectorEditor::SetObjectValue() {
  // The fields are read first: "_NAD_" shown for a missing object fails as any text that is no number.
  const TVector value = FrameVector1->Vector();
  auto* wrapper = dynamic_cast<TVectorWrapper*>(fObject);
  if (!wrapper) return false;
  wrapper->SetValue(value);
  return true;
}

}  // namespace veltra
