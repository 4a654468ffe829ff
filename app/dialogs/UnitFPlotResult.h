#pragma once
// Plots one result with a chosen component, plot style and boundary style.

#include <memory>

#include "UnitFResult.h"

class QComboBox;
class QLabel;

namespace veltra {

class TFrameApply;

class TFPlotResult : public TFResult {
  Q_OBJECT
 public:
  explicit TFPlotResult(TFormOwner owner = TFormOwner::Application());
  void FormCreate() override;
  void SetDoubleBuffered(bool) override {}

  // Without preferences (no problem manager) every plot style is offered.
  void SetStylePreferences(const TResultStylePreferences* preferences);

  void RefreshResults();
  void ComboBoxResultChange();
  void ComboBoxIndex1Change();
  void FrameApply1ButtonApplyClick();
  // The label the plot gets from the index lists.
  std::string ResultLabel() const;

  QComboBox* ComboBoxResult;
  QLabel* LabelQuantityType;
  QLabel* LabelKindValue;
  QLabel* LabelSystemInfo;
  QComboBox* ComboBoxIndex1;
  QComboBox* ComboBoxIndex2;
  QComboBox* ComboBoxPlotStyle;
  QComboBox* ComboBoxBoundaryStyle;
  TFrameApply* FrameApply1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillStyleLists();

  TResultInfoArray fInfo;
  const TResultStylePreferences* fPreferences = nullptr;
};

}  // namespace veltra
