#pragma once
// The object list that shows its selection in the 3D view while the user chooses: every change
// of the selection calls the visualisation procedure for each listed object (True for selected
// lines), and closing the dialog calls it with False for all of them.

#include "Selection.h"
#include "UnitObjectManager.h"

namespace veltra {

class TFVisualObjectManager : public TFObjectManager {
  Q_OBJECT
 public:
  explicit TFVisualObjectManager(TFormOwner owner = TFormOwner::Application());

  TVisualizeProcedure VisualizeProcedure;

  virtual void VisualizeSelection();
  virtual void ClearVisualization();
  bool Execute(const std::string& acaption, bool multiple) override;
  void RefreshSelectedData() override;

 protected:
  void ListBoxObjectsClick() override;
};

}  // namespace veltra
