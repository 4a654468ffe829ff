#pragma once
// The geometry dialogs as a user sees them before typing: default names, the system lists and,
// where a dialog picks objects, pickers holding the points and the line of the sample problem.

#include <QWidget>

namespace veltra {

QWidget* SamplePointDialog();
QWidget* SamplePointAtLineDialog();
QWidget* SampleStraightLineDialog();
QWidget* SampleDeleteGeometryDialog();
QWidget* SampleCurveDialog();
QWidget* SampleSurfaceDialog();
QWidget* SampleTwoLineSurfaceDialog();
QWidget* SampleFourLineSurfaceDialog();
QWidget* SampleExtrudedSurfaceDialog();
QWidget* SampleLineOnSurfaceDialog();
QWidget* SampleSolidDialog();
QWidget* SampleCustomParametricSolidDialog();
QWidget* SampleParametricSolidDialog();

}  // namespace veltra
