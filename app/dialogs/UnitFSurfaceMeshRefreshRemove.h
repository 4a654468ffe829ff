#pragma once
// Re-meshes or removes existing surface meshes: those of the selected surfaces, all of them, the
// ones chosen in a selection dialog, or the ones whose surface is gone. Without a boundary problem
// every refresh and remove button only closes the dialog.

#include "UnitFBoundary.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace veltra {

class TFSurfaceMeshRefreshRemove : public TFBoundary {
  Q_OBJECT
 public:
  explicit TFSurfaceMeshRefreshRemove(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSelected;
  QLabel* LabelNumber;
  QPushButton* ButtonSelect;
  QGroupBox* GroupBoxRefresh;
  QPushButton* ButtonRefreshSelected;
  QPushButton* ButtonRefreshAll;
  QPushButton* ButtonRefresh;
  QGroupBox* GroupBoxRemove;
  QPushButton* ButtonRemoveSelected;
  QPushButton* ButtonRemoveAll;
  QPushButton* ButtonRemove;
  QPushButton* ButtonRemoveDisconnected;

  void FormShow() override;
  void DataChanged() override;
  void SetDoubleBuffered(bool) override {}
  int RefreshObjectsSelected();

  void ButtonSelectClick();

 private:
  // Runs the button's operation on the current boundary problem, or closes the dialog without one.
  // The count follows when recount is set; the "(choose)" buttons leave it to the notifications.
  void RunOnBoundaryProblem(const std::function<void(TBoundaryProblem&)>& operation, bool recount);
};

}  // namespace veltra
