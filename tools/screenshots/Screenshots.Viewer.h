#pragma once
// The stand-alone 3D viewer over sample model files written into a temporary folder that lives as
// long as the window: the geometry model with its box, and Scenara with four regions on that box.

#include <QWidget>

namespace veltra {

QWidget* SampleGeometryViewer();
QWidget* SampleScenara();

}  // namespace veltra
