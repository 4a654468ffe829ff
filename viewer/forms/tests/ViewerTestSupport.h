#pragma once
// What the viewer's tests share: a viewer window that is freed at the end of a test, the hints a
// test saw, and the sample files in the fixture folder.

#include <QPointer>

#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "UnitFOGL3DViewer.h"

namespace veltra::testing {

std::vector<std::string> Hints(const TScriptedPrompts& prompts);

// A secondary viewer (not the main form), 400 x 400, freed with its inspector at the end.
struct TViewerFixture {
  TViewerFixture();
  ~TViewerFixture();
  TFOGL3DViewer* operator->() const { return Viewer; }
  TFOGL3DViewer* Viewer = nullptr;
};

}  // namespace veltra::testing
