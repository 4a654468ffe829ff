#include "ViewerTestSupport.h"

#include "UnitInspector.h"

namespace veltra::testing {

std::vector<std::string> Hints(const TScriptedPrompts& prompts) {
  std::vector<std::string> hints;
  for (const TPromptRecord& r : prompts.Records())
    if (r.Kind == TPromptKind::pkHint) hints.push_back(r.Text);
  return hints;
}

TViewerFixture::TViewerFixture() : Viewer(CreateForm<TFOGL3DViewer>(TFormOwner::Application())) {
  Viewer->resize(400, 400);
}

TViewerFixture::~TViewerFixture() {
  QPointer<TFOGL3DViewer> viewer(Viewer);
  // Closing first lets the viewer free its inspector, as a secondary window does; what a test left
  // changed is given up, not asked about.
  if (viewer) {
    TScriptedPrompts discard;
    discard.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
    viewer->close();
  }
  delete viewer.data();
}

}  // namespace veltra::testing
