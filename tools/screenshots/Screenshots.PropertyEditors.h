#pragma once
// The editor windows of compound properties, each showing a sample object.

#include <QWidget>

namespace veltra {

QWidget* SampleRGBEditorWindow();
QWidget* SampleVectorEditor();
QWidget* SampleParametricVectorEditor();
QWidget* SampleParameterEditor();
QWidget* SampleParametricVectorsEditor();
QWidget* SampleBasisEditor();
QWidget* SampleLCSEditor();
QWidget* SamplePropertyKindsEditor();

}  // namespace veltra
