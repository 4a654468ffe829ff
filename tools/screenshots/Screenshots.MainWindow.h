#pragma once
// The modelling program's own windows over a sample gamma problem "Box" (a box solid with a source
// and a detector on it, two points): the main form, the main screen, an extra problem screen
// window, the main inspector, the About window and the start-up splash.

#include <QWidget>

namespace veltra {

QWidget* SampleMainForm();
QWidget* SampleMainScreen();
QWidget* SampleVeltraScreenWindow();
QWidget* SampleMainInspector();
QWidget* SampleAbout();
QWidget* SampleSplash();

}  // namespace veltra
