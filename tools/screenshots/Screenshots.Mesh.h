#pragma once
// The surface-mesh and measuring dialogs as they open on the sample problem: the mesh dialogs on
// its meshed box, the measuring dialogs with its source and detector, the counts filled.

#include <QWidget>

#include <string>
#include <vector>

#include "Screenshots.Registry.h"

namespace veltra {

const std::vector<TScreenshot>& MeshAndMeasuringScreenshots();

}  // namespace veltra
