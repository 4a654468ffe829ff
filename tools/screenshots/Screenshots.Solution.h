#pragma once
// The Total Solution window and the Trajectory Analysis window, the latter over a small gamma
// problem of its own whose result model holds two trajectory results.

#include <QWidget>

namespace veltra {

QWidget* SampleTotalSolution();
QWidget* SampleTrajectoryAnalysis();

}  // namespace veltra
