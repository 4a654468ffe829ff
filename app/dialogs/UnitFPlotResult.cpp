/*
 * Lets the user pick a result, a component and two styles and passes the choice as texts to the
 * result operations for plotting. Each show refills the results through RefreshResults and then
 * runs ComboBoxResultChange, which rebuilds both index lists from the kind and coordinate system
 * of the chosen result. For a tensor, ComboBoxIndex1Change then decides whether a second index
 * applies. The enabled state of the index lists counts as data, since ResultLabel reads only the
 * enabled ones. Entries of fInfo and ComboBoxResult share their positions, so the two have to be
 * filled together.
 */
#include "UnitFPlotResult.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "CoordinateSystems.h"
#include "Mathematics.h"
#include "Physics.h"
#include "Results.h"
#include "UnitFrameApply.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {

// Extra first-index entries for a tensor result marked Auxiliary. They have to follow the
// coordinate names, since ComboBoxIndex1Change tells them apart by position.
const TStringArray AuxiliaryValueNames{"1", "2", "3", "t12", "t13", "t23", "I"};

QComboBox* NewList(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(false);
  return box;
}

void Fill(QComboBox* box, const TStringArray& items) {
  box->clear();
  for (const std::string& item : items) box->addItem(QString::fromStdString(item));
}

TStringArray Items(const QComboBox* box) {
  TStringArray items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

// Gives 0 for an item that is not found, so an unknown default style falls back to the first
// entry.
int IndexOf(const TStringArray& items, const std::string& item) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return int(i);
  return 0;
}

// Makes a short-lived object of the class just to ask it for its names, which are copied out
// before it is destroyed. No class, or one that is not a TBaseSystem, gives x, y, z.
TStringArray VariableNamesOf(TClass systemClass) {
  if (!systemClass) return {"x", "y", "z"};
  std::unique_ptr<TObject> object(systemClass->Create());
  const auto* system = dynamic_cast<const TBaseSystem*>(object.get());
  if (!system) return {"x", "y", "z"};
  const auto names = system->VariableNames();
  return TStringArray(names.begin(), names.end());
}

std::string TypeNameOf(TClass systemClass) {
  if (!systemClass) return {};
  std::unique_ptr<TObject> object(systemClass->Create());
  const auto* system = dynamic_cast<const TBaseSystem*>(object.get());
  return system ? system->TypeName() : std::string();
}

}  // namespace

TFPlotResult::TFPlotResult(TFormOwner owner) : TFResult(owner) {
  setObjectName("FPlotResult");
  setWindowTitle("Plot Result");
  setMinimumSize(400, 280);
  setMaximumSize(408, 288);
  QWidget* client = LayOutEditorForm(this, FrameApply1);
  FrameApply1->setObjectName("FrameApply1");
  auto* form = new QFormLayout(client);
  ComboBoxResult = NewList(client, "ComboBoxResult");
  LabelQuantityType = new QLabel(client);
  LabelQuantityType->setObjectName("LabelQuantityType");
  LabelKindValue = new QLabel(client);
  LabelKindValue->setObjectName("LabelKindValue");
  LabelSystemInfo = new QLabel(client);
  LabelSystemInfo->setObjectName("LabelSystemInfo");
  ComboBoxIndex1 = NewList(client, "ComboBoxIndex1");
  ComboBoxIndex2 = NewList(client, "ComboBoxIndex2");
  ComboBoxPlotStyle = NewList(client, "ComboBoxPlotStyle");
  ComboBoxBoundaryStyle = NewList(client, "ComboBoxBoundaryStyle");
  form->addRow("Result =", ComboBoxResult);
  form->addRow("Quantity : ", LabelQuantityType);
  form->addRow("Kind : ", LabelKindValue);
  form->addRow("Result System =", LabelSystemInfo);
  form->addRow("Index 1 =", ComboBoxIndex1);
  form->addRow("Index 2 =", ComboBoxIndex2);
  form->addRow("Plot Style     =", ComboBoxPlotStyle);
  form->addRow("Boundary Style =", ComboBoxBoundaryStyle);
  // In Qt, activated fires on a choice by the user and not on setCurrentIndex, so refilling the
  // lists does not set off these handlers. Code that changes an index has to call them itself.
  connect(ComboBoxResult, qOverload<int>(&QComboBox::activated), this, Guarded([this] { ComboBoxResultChange(); }));
  connect(ComboBoxIndex1, qOverload<int>(&QComboBox::activated), this, Guarded([this] { ComboBoxIndex1Change(); }));
  FrameApply1->AssignApply([this](QWidget*) { FrameApply1ButtonApplyClick(); });
}

void TFPlotResult::FormCreate() {
  TFResult::FormCreate();
  FillStyleLists();
}

void TFPlotResult::SetStylePreferences(const TResultStylePreferences* preferences) {
  fPreferences = preferences;
  // The form is made before the problem manager's preferences reach it: the lists follow the
  // preferences given last, and a style the user chose stays while the same styles are offered.
  const TStringArray& offered = fPreferences ? fPreferences->PreferedResultStyles : ResultPlotStyleNames();
  // Texts and their order are compared. When they are equal the lists stay untouched, so a changed
  // default style alone does not move the selection.
  if (Items(ComboBoxPlotStyle) != offered) FillStyleLists();
}

void TFPlotResult::FillStyleLists() {
  Fill(ComboBoxBoundaryStyle, ResultBoundaryStyleNames());
  if (!fPreferences) {
    Fill(ComboBoxPlotStyle, ResultPlotStyleNames());
    // The enum values serve as list positions, which relies on the name arrays keeping the order
    // of the enums.
    ComboBoxPlotStyle->setCurrentIndex(rpsColorContour);
    ComboBoxBoundaryStyle->setCurrentIndex(rbsFilled);
  } else {
    Fill(ComboBoxPlotStyle, fPreferences->PreferedResultStyles);
    ComboBoxPlotStyle->setCurrentIndex(IndexOf(fPreferences->PreferedResultStyles, fPreferences->DefaultResultStyle));
    ComboBoxBoundaryStyle->setCurrentIndex(IndexOf(ResultBoundaryStyleNames(), fPreferences->DefaultBoundaryStyle));
  }
}

void TFPlotResult::showEvent(QShowEvent* event) {
  TFResult::showEvent(event);
  // Qt calls this handler, and exceptions must not pass through its event loop, so they are
  // reported here.
  try {
    RefreshResults();
    ComboBoxResultChange();
  } catch (...) {
    ReportCurrentException();
  }
}

void TFPlotResult::RefreshResults() {
  // The positions are read first because clearing a list drops its index to -1. The choice is kept
  // by position, not by designation.
  const int result = ComboBoxResult->currentIndex();
  const int index1 = ComboBoxIndex1->currentIndex();
  const int index2 = ComboBoxIndex2->currentIndex();
  ComboBoxResult->clear();
  ComboBoxIndex1->setEnabled(false);
  ComboBoxIndex2->setEnabled(false);
  LabelKindValue->clear();
  LabelQuantityType->clear();
  fInfo.clear();
  // Missing operations, a failed query and an empty answer end alike, with no results listed and
  // both index lists disabled.
  if (!fOperations || !fOperations->GetResultsInfo(fInfo) || fInfo.empty()) {
    fInfo.clear();
    return;
  }
  for (const TResultInfo& info : fInfo) ComboBoxResult->addItem(QString::fromStdString(info.Designation));
  // A position that no longer exists falls back to the first result: if 3 was kept and two results
  // are left, 0 is chosen.
  ComboBoxResult->setCurrentIndex(result > 0 && result < ComboBoxResult->count() ? result : 0);
  if (index1 > 0 && index1 < ComboBoxIndex1->count())
    ComboBoxIndex1->setCurrentIndex(index1);
  else if (index1 == -1)
    ComboBoxIndex1->setCurrentIndex(-1);
  else
    ComboBoxIndex1->setCurrentIndex(0);
  ComboBoxIndex2->setCurrentIndex(index2 > 0 && index2 < ComboBoxIndex2->count() ? index2 : 0);
}

void TFPlotResult::ComboBoxResultChange() {
  const int i = ComboBoxResult->currentIndex();
  // An empty result list has the index -1 and ends here.
  if (i < 0 || i >= int(fInfo.size())) return;
  const TResultInfo& info = fInfo[std::size_t(i)];
  LabelKindValue->setText(QString::fromStdString(MathValueName(info.Kind)));
  LabelQuantityType->setText(QString::fromStdString(PhysicalQuantityName(info.Quantity, true)));
  LabelSystemInfo->setText(QString::fromStdString(TypeNameOf(info.SystemClass)));
  const TStringArray variables = VariableNamesOf(info.SystemClass);
  switch (info.Kind) {
    case mvScalar:
      ComboBoxIndex1->clear();
      ComboBoxIndex1->setEnabled(false);
      ComboBoxIndex2->clear();
      ComboBoxIndex2->setEnabled(false);
      break;
    case mvVector: {
      ComboBoxIndex2->clear();
      ComboBoxIndex2->setEnabled(false);
      ComboBoxIndex1->setEnabled(true);
      const int kept = ComboBoxIndex1->currentIndex();
      // The empty first entry stands for no component. With x, y, z the list is "", x, y, z, so
      // position 2 is y.
      TStringArray items{""};
      items.insert(items.end(), variables.begin(), variables.end());
      Fill(ComboBoxIndex1, items);
      ComboBoxIndex1->setCurrentIndex(kept >= 0 && kept < ComboBoxIndex1->count() ? kept : 0);
      break;
    }
    case mvTenzor: {
      // The second list is filled first and enabled for the time being: ComboBoxIndex1Change,
      // called at the end, needs its count and may disable it again.
      ComboBoxIndex2->setEnabled(true);
      const int kept2 = ComboBoxIndex2->currentIndex();
      Fill(ComboBoxIndex2, variables);
      ComboBoxIndex2->setCurrentIndex(kept2 >= 0 && kept2 < ComboBoxIndex2->count() ? kept2 : 0);
      ComboBoxIndex1->setEnabled(true);
      // After a scalar the list is empty and its index is -1, which becomes 0 here.
      const int kept1 = std::max(ComboBoxIndex1->currentIndex(), 0);
      TStringArray items = variables;
      if (info.Auxiliary) items.insert(items.end(), AuxiliaryValueNames.begin(), AuxiliaryValueNames.end());
      Fill(ComboBoxIndex1, items);
      ComboBoxIndex1->setCurrentIndex(kept1 < ComboBoxIndex1->count() ? kept1 : 0);
      ComboBoxIndex1Change();
      break;
    }
  }
}

// A first index inside the length of the second list is a coordinate and needs a partner. With x,
// y, z, position 1 keeps both lists in use, while position 3, the auxiliary "1", fails 3 < 3 and
// switches the second list off. A vector takes that branch too, as its second list is empty.
void TFPlotResult::ComboBoxIndex1Change() {
  if (ComboBoxIndex1->currentIndex() < ComboBoxIndex2->count() && ComboBoxIndex1->currentIndex() >= 0 &&
      ComboBoxIndex1->isEnabled() && ComboBoxIndex2->count() > 0) {
    // Only a list coming back from disabled starts at 0; one already enabled keeps the user's
    // choice.
    if (!ComboBoxIndex2->isEnabled()) {
      ComboBoxIndex2->setEnabled(true);
      ComboBoxIndex2->setCurrentIndex(0);
    }
  } else {
    ComboBoxIndex2->setEnabled(false);
    ComboBoxIndex2->setCurrentIndex(-1);
  }
}

// A scalar gives an empty label, a vector component gives "y", and a tensor component gives "x:y".
std::string TFPlotResult::ResultLabel() const {
  std::string label;
  if (ComboBoxIndex1->isEnabled()) label = ComboBoxIndex1->currentText().toStdString();
  if (ComboBoxIndex2->isEnabled()) label += ":" + ComboBoxIndex2->currentText().toStdString();
  return label;
}

void TFPlotResult::FrameApply1ButtonApplyClick() {
  close();
  hide();
  // Lets the hiding of the dialog take effect on the screen before the plotting begins.
  QApplication::processEvents();
  if (!fOperations) return;
  fOperations->PlotResult(ComboBoxResult->currentText().toStdString(), ResultLabel(),
                          ComboBoxPlotStyle->currentText().toStdString(),
                          ComboBoxBoundaryStyle->currentText().toStdString());
  UpdateVisualState();
}

}  // namespace veltra
