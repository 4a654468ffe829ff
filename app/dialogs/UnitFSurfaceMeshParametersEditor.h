#pragma once
// The editor window of the mesh parameters of an existing surface mesh. Applying evaluates the
// eight formulas with the window's own translator into new parameters, which replace the edited
// object as the window's result; the parameters the window was given stay with their owner. A
// faulty formula shows the translator's error and leaves the result unset.

#include "UnitFTEditor.h"

namespace veltra {

class TFSurfaceMeshParameters;

class TFSurfaceMeshParametersEditor : public TFTEditor {
  Q_OBJECT
 public:
  explicit TFSurfaceMeshParametersEditor(TFormOwner owner = TFormOwner::Application());

  TFSurfaceMeshParameters* FSurfaceMeshParameters1;

  void FormCreate() override;
  bool SetObjectValue() override;
  void ShowObjectValue() override;
};

// The window as an editor "class" makes it (owner as given, creation handler run).
TFEditor* MakeSurfaceMeshParametersEditor(TFormOwner owner);

}  // namespace veltra
