#pragma once
// The problem dialogs over a new gamma problem made by the program's problem manager in a
// temporary folder that lives as long as the picture program.

#include <QWidget>

namespace veltra {

QWidget* SampleNewProblem();
QWidget* SampleAnalysis();
QWidget* SampleGammaOptions();

}  // namespace veltra
