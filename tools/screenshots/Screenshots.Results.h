#pragma once
// The result dialogs over a small result model of their own: a temperature, an electric field
// and a stress result on one triangle.

#include <QWidget>

namespace veltra {

QWidget* SamplePlotResult();
QWidget* SamplePrintResults();
QWidget* SampleDeleteResults();

}  // namespace veltra
