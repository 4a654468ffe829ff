#pragma once
// The base of the dialogs that act on the selected boundary objects: it shows how many are
// selected and lets the user select them.

#include "UnitFBoundary.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltra {

class TCreateFrame;

class TFBoundaryObjects : public TFBoundary {
  Q_OBJECT
 public:
  explicit TFBoundaryObjects(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelBoundaries;
  QLabel* LabelSelected;
  QPushButton* ButtonSelect;
  TCreateFrame* CreateFrame1;
  // The descendants' own controls go here, above the button frame.
  QWidget* ClientArea;
  QVBoxLayout* ClientLayout;

  void FormShow() override;
  void DataChanged() override;
  void SetDoubleBuffered(bool) override {}
  void RefreshBoundariesSelected();
  void ButtonSelectClick();
};

}  // namespace veltra
