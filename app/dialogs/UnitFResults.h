#pragma once
// The result list dialogs: the problem's results by name, several selectable, and the information
// of the one clicked. A name that several results share is listed once and stands for the first
// result of that name everywhere (information, print, delete, export).

#include "UnitFResult.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QHBoxLayout;

namespace veltra {

// The parts the list dialogs share, laid out on form; the returned row holds the bottom buttons.
struct TResultListParts {
  QLabel* LabelResults;
  QListWidget* ListBoxResults;
  QLabel* LabelResultInfo;
  QPlainTextEdit* RichEditInfo;
  QHBoxLayout* Buttons;
};
TResultListParts LayOutResultList(QWidget* form, QWidget* area);

// Shared list behaviour of TFResults and TFDeleteResults.
class TResultList {
 public:
  explicit TResultList(const TResultListParts& parts) : fParts(parts) {}
  void Refresh(TResultOperations* operations);
  // The information of the first result of the clicked entry's name.
  void ShowInformation();
  TStringArray SelectedNames() const;
  bool Empty() const;
  void Clear() { fResults.clear(); }
  const TResultArray& Results() const { return fResults; }

 private:
  TResultListParts fParts;
  TResultArray fResults;
};

class TFResults : public TFResult {
  Q_OBJECT
 public:
  explicit TFResults(TFormOwner owner = TFormOwner::Application());
  void SetDoubleBuffered(bool) override {}
  void RefreshResults() { fList.Refresh(fOperations); }
  void ButtonCancelClick();

  QLabel* LabelResults;
  QListWidget* ListBoxResults;
  QLabel* LabelResultInfo;
  QPlainTextEdit* RichEditInfo;
  QPushButton* ButtonCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  QWidget* fArea;
  TResultList fList;
  TResultListParts fParts;
};

}  // namespace veltra
