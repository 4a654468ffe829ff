#pragma once
// Deletes the chosen results, or all of them; neither asks for confirmation.

#include "UnitFResults.h"

namespace veltra {

class TFDeleteResults : public TFResult {
  Q_OBJECT
 public:
  explicit TFDeleteResults(TFormOwner owner = TFormOwner::Application());
  void SetDoubleBuffered(bool) override {}
  void RefreshResults() { fList.Refresh(fOperations); }
  void ButtonDeleteClick();
  void ButtonDeleteAllClick();
  void ButtonCancelClick();

  QLabel* LabelResults;
  QListWidget* ListBoxResults;
  QLabel* LabelResultInfo;
  QPlainTextEdit* RichEditInfo;
  QPushButton* ButtonDelete;
  QPushButton* ButtonDeleteAll;
  QPushButton* ButtonCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TResultList fList;
};

}  // namespace veltra
