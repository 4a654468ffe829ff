/*
 * Puts one TFrameInspector into a tool window and leaves the work on objects to it. The form
 * itself drives the frame's life cycle: FrameInit when the form is created, FrameReset when it
 * closes and FrameFinalize when it is destroyed.
 */
#include "UnitInspector.h"

#include <QVBoxLayout>

namespace veltra {

TFInspector::TFInspector(TFormOwner owner) : TForm(owner) {
  setObjectName("FInspector");
  setWindowTitle("Object Inspector");
  setWindowFlag(Qt::Tool);
  SetWidgetColor(this, clSkyBlue);
  setFont(QFont("Courier New", 8));
  setMinimumSize(200, 300);
  resize(400, 500);
  FrameInspector = new TFrameInspector(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FrameInspector);
}

// Qt deletes child widgets in the base class destructor, which runs after this body, so the frame
// still exists here and can be finalized.
TFInspector::~TFInspector() { FrameInspector->FrameFinalize(); }

void TFInspector::FormCreate() { FrameInspector->FrameInit(); }

void TFInspector::FormClose(TCloseAction&) { FrameInspector->FrameReset(); }

// The method and the visualize procedure are moved into the frame's call, and its result is
// returned unchanged.
bool TFInspector::AddObject(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc,
                            TVisualizeProcedure visualize) {
  return FrameInspector->AddObject(source, std::move(method), proc, std::move(visualize));
}

bool TFInspector::AddObjectAnalized(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc,
                                    TVisualizeProcedure visualize) {
  return FrameInspector->AddObjectAnalized(source, std::move(method), proc, std::move(visualize));
}

bool TFInspector::SetObjects(const TObjectArray& thesources, TFullRefreshMethod method, TFullRefreshProcedure proc,
                             TVisualizeProcedure visualize) {
  return FrameInspector->SetObjects(thesources, std::move(method), proc, std::move(visualize));
}

}  // namespace veltra
