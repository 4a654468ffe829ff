#pragma once
// The surface-mesh and measuring dialogs as they open with no problem: empty counts, the default
// texts and the lists filled.

#include <QWidget>

#include <string>
#include <vector>

#include "Screenshots.Registry.h"

namespace veltra {

const std::vector<TScreenshot>& MeshAndMeasuringScreenshots();

}  // namespace veltra
