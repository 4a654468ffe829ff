#pragma once
// The base of the dialogs that put a source or a detector on every selected solid. The solid
// count is read on show, on every data-changed notification and after a creation, which takes
// the solids it used out of the selection.

#include "UnitFMeasuring.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltra {

class TCreateFrame;
class TPhysicalProblem;

class TFMeasuringCreate : public TFMeasuring {
  Q_OBJECT
 public:
  explicit TFMeasuringCreate(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSelected;
  QLabel* LabelNumber;
  QPushButton* ButtonSelect;
  TCreateFrame* CreateFrame1;
  // The descendants' own controls go here, above the button frame.
  QWidget* ClientArea;
  QVBoxLayout* ClientLayout;

  void FormCreate() override;
  void FormShow() override;
  void DataChanged() override;
  void SetDoubleBuffered(bool) override {}

  // False at once without a gamma problem; otherwise the problem operation's result.
  virtual bool CreateObjectives(TObject*& value) = 0;
  bool StoreObjectives(TObject*) { return true; }
  int RefreshObjectsSelected();
  void ButtonSelectClick();

 protected:
  // The shared end of a creation: the screens and the solid count follow (creating deselects the
  // solids it used), and what made nothing is shown in a box with the dialog back as the user left
  // it ("Create" has closed it already). Returns ok.
  bool Created(const TPhysicalProblem& problem, bool ok);
};

}  // namespace veltra
