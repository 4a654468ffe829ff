#pragma once
// The "New Problem" dialog: name, working folder, analysis and description of a problem that the
// problem manager then makes. The dialog is made once and reused, so it shows its previous values;
// only Yes is reset on every show, so the caller can tell an applied dialog from a cancelled one.

#include <string>

#include "UnitFVeltra.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace veltra {

class TFrameApply;

class TFNewProblem : public TFVeltra {
  Q_OBJECT
 public:
  explicit TFNewProblem(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  QLabel* LabeledEditNameLabel;
  QLineEdit* LabeledEditDirectory;
  QLabel* LabeledEditDirectoryLabel;
  QPushButton* ButtonBrowse;
  QComboBox* ComboBoxAnalysis;
  QLabel* LabelAnalysis;
  QPlainTextEdit* RichEditDescription;
  QLabel* LabelDescription;
  TFrameApply* FrameApply1;

  void FormCreate() override;
  void ButtonBrowseClick();
  void FrameApply1ButtonApplyClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

// The message window of an analysis that is listed but not realized.
void ShowAnalysisNotRealized(const std::string& analysis);
// Why New Problem does not make a problem of the name in the folder: one is there already, named
// with its file, or model files of the name are, each named; empty when there are none.
std::string ExistingProblemRefusal(const std::string& name, const std::string& directory);

}  // namespace veltra
