#pragma once
// The base of the dialogs that delete chosen sources or detectors. The chosen entries' objects are
// focused, so they stand out in the screens; closing the dialog or deleting unfocuses everything
// the dialog focused. The list is read on show and after each deletion; there is no confirmation.

#include "UnitFMeasuring.h"
#include "Viziv.Problem.h"

class QLabel;
class QListWidget;

namespace veltra {

class TCreateFrame;

class TFMeasuringDelete : public TFMeasuring {
  Q_OBJECT
 public:
  explicit TFMeasuringDelete(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSelected;
  QLabel* LabelNumber;
  QListWidget* ListBoxObjectives;
  TCreateFrame* DeleteFrame1;

  void FormCreate() override;
  void FormShow() override;
  void DataChanged() override;
  void SetDoubleBuffered(bool) override {}

  virtual void GetObjectives(TObjectives& objectives) = 0;
  // Deletes the chosen objects themselves: names may repeat in an older file's model.
  virtual bool DeleteObjectives(const TObjectives& chosen) = 0;

  int RefreshObjectives();
  void RefreshSelectedCount();
  void FocusSelected();
  // How many objects were focused.
  int UnfocusAll();
  TStringArray GetSelectedNames() const;
  // The chosen objects the current problem still holds, in list order.
  TObjectives GetSelectedObjectives();
  bool DeleteSelected(TObject*& value);
  void ListBoxObjectivesClick();

  const TObjectives& Objectives() const { return FObjectives; }

 protected:
  void FormClose(TCloseAction& action) override;

 private:
  TObjectives FObjectives;  // in list order; not owned
};

}  // namespace veltra
