/*
 * Edits a list of named values in a grid with titles in row 0, names in column 1 and values in
 * column 2. Writing to the grid is followed by RefreshTitles, which puts titles and fixed columns
 * back in order, and reading takes the two columns as parallel arrays. The fEditEnabled flag
 * decides whether names and rows can be changed by the user. The event filter handles released
 * keys and then informs OnEditKey.
 */
#include "UnitFrameParameters.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "GridRoutines.h"
#include "StringGrid.h"
#include "TextUtils.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {
constexpr int DefaultColWidth = 80;
constexpr int DefaultRowHeight = 22;
constexpr int GridLineWidth = 1;
}  // namespace

TFrameParameters::TFrameParameters(QWidget* parent, const QString& name) : QFrame(parent) {
  setObjectName(name);
  StringGridParameters = new TStringGrid(this);
  StringGridParameters->setObjectName("StringGridParameters");
  StringGridParameters->SetColCount(3);
  StringGridParameters->SetRowCount(2);
  StringGridParameters->SetFixedRows(1);
  StringGridParameters->horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
  StringGridParameters->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  StringGridParameters->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(StringGridParameters);
  // Precedes RefreshTitles, which reads the flag set here.
  SetEnableEditing(true);
  RefreshTitles();
}

// Fixed columns cannot be edited: one leaves names and values open, two lock the names as well.
// The flag is kept because RefreshTitles has to apply the same choice again.
void TFrameParameters::SetEnableEditing(bool enabled) {
  fEditEnabled = enabled;
  StringGridParameters->SetFixedCols(enabled ? 1 : 2);
}

void TFrameParameters::RefreshTitles() {
  SetParameterGridTitles(StringGridParameters);
  // Writing the titles makes one fixed column; names stay fixed while they may not be edited.
  StringGridParameters->SetFixedCols(fEditEnabled ? 1 : 2);
}

void TFrameParameters::SetParameters(const TStringArray& names, const TStringArray& values) {
  SetGridColumnStrings(names, 1, StringGridParameters);
  SetGridColumnStrings(values, 2, StringGridParameters);
  RefreshTitles();
}

void TFrameParameters::AddParameters(const TStringArray& names, const TStringArray& values, bool merge,
                                     std::string& warning) {
  AddGridNameValueRows(names, values, 1, merge, StringGridParameters, warning);
  RefreshTitles();
}

void TFrameParameters::GetParameters(TStringArray& names, TStringArray& values) const {
  GetGridColumnStrings(StringGridParameters, 1, names);
  GetGridColumnStrings(StringGridParameters, 2, values);
}

// Drops rows in which both name and value are blank and keeps those with either one. Names {a, "",
// b} with values {1, ""} give {a, b} and {1, ""}: the second row is skipped, and the missing third
// value becomes an empty text. Both results therefore have equal length.
void TFrameParameters::GetFilledParameters(TStringArray& names, TStringArray& values) const {
  TStringArray allNames, allValues;
  GetParameters(allNames, allValues);
  names.clear();
  values.clear();
  for (std::size_t i = 0; i < allNames.size(); ++i) {
    const std::string value = i < allValues.size() ? allValues[i] : std::string();
    if (IsBlankText(allNames[i]) && IsBlankText(value)) continue;
    names.push_back(allNames[i]);
    values.push_back(value);
  }
}

// Looks at names and values only, leaving out row 0 and column 0. The test is for cells without
// any text, not for blank ones as in GetFilledParameters.
bool TFrameParameters::IsEmpty() const {
  for (int r = 1; r < StringGridParameters->RowCount(); ++r)
    for (int c = 1; c < StringGridParameters->ColCount(); ++c)
      if (!StringGridParameters->Cells(c, r).empty()) return false;
  return true;
}

// Row 0 with the titles stays, and IsEmpty is true afterwards.
void TFrameParameters::Clear() { StringGridParameters->SetRowCount(1); }

void TFrameParameters::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  StringGridParameters->setColumnWidth(0, DefaultColWidth);
  StringGridParameters->setColumnWidth(1, DefaultColWidth);
  // The grid fills the frame; its own size follows only after this event.
  StringGridParameters->setColumnWidth(
      2, std::max(DefaultColWidth, event->size().width() - 2 * DefaultColWidth - 4 * GridLineWidth - 22));
}

bool TFrameParameters::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGridParameters && event->type() == QEvent::KeyRelease) {
    try {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      Word key = WindowsKeyCode(keyEvent->key());
      // Row keys work only while editing is enabled, but OnEditKey is called either way, since
      // values can still be typed when names are locked. It comes second and so finds the grid as
      // the row handling left it.
      if (fEditEnabled)
        HandleGridRowKeys(StringGridParameters, [this] { RefreshTitles(); }, key, keyEvent->modifiers());
      if (OnEditKey && IsEditKey(key)) OnEditKey();
    } catch (...) {
      ReportCurrentException();
    }
  }
  // The event is passed on after handling, so the grid still gets the key release unless the base
  // filter stops it.
  return QFrame::eventFilter(watched, event);
}

}  // namespace veltra
