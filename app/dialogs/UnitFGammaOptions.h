#pragma once
// The "Problem Options" dialog: the current gamma problem's name and description, solver options
// and plot settings. Shown, it reads everything from the problem; applied, it writes everything
// back through the problem's setters, which log each real change.
//
// The name and the three number fields are read before the dialog closes: a name that is no file
// name or a text that is not a number is refused, the dialog staying open as typed, and the
// problem is left exactly as it was.

#include <array>
#include <cstdint>
#include <string>

#include "BaseTypes.h"

#include "UnitFVeltra.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;

namespace veltra {

class TFrameApply;
class TFrameNameAndDescription;
class TGammaProblem;

// The thread counts of the thread list, entry by entry ("Auto" = 0).
inline constexpr std::array<std::int32_t, 19> ThreadListCounts{0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                               10, 11, 12, 13, 14, 15, 16, 32, 64};
// The entry of a thread count; -1 for a count the list does not hold.
int ThreadListIndex(std::int32_t count);

class TFGammaOptions : public TFVeltra {
  Q_OBJECT
 public:
  explicit TFGammaOptions(TFormOwner owner = TFormOwner::Application());

  QTabWidget* PageControlOptions;
  TFrameNameAndDescription* FrameDescriptionProblem;
  QCheckBox* CheckBoxUpdateBoundary;
  QCheckBox* CheckBoxUpdateMeasuring;
  QLineEdit* LabeledEditTotalGamma;
  QLineEdit* LabeledEditStepGamma;
  QComboBox* ComboBoxPointInsideMethod;
  QLineEdit* LabeledEditDistance;
  QComboBox* ComboBoxThreads;
  QCheckBox* CheckBoxRandomizing;
  QCheckBox* CheckBoxGammaLogging;
  QComboBox* ComboBoxTrajectories;
  QCheckBox* CheckBoxAnalyseDuplicated;
  QCheckBox* CheckBoxResultStep;
  QCheckBox* CheckBoxPostStep;
  QCheckBox* CheckBoxGeometry;
  QCheckBox* CheckBoxBoundary;
  QCheckBox* CheckBoxMeasuring;
  QCheckBox* CheckBoxSystem;
  QCheckBox* CheckBoxWorkingSpace;
  QCheckBox* CheckBoxResultModel;
  QToolButton* SpeedButtonWS;
  QListWidget* CheckListBoxPrimitives;
  TFrameApply* FrameApply1;

  void FormCreate() override;
  // Fills every control from the current problem; nothing without one.
  void FormShow();
  void FrameApply1ButtonApplyClick();
  void SpeedButtonWSClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // What was typed in the fields the problem could refuse; raises ERefusedField naming the field.
  struct TTyped {
    Int64 Total = 0;
    std::int32_t Step = 0;
    TFloat Distance = 0;
    std::string Name;
  };
  TTyped ReadTyped() const;
  static TGammaProblem* Problem();
  static bool SolverSupportsParallel(const TGammaProblem& problem);
};

}  // namespace veltra
