/*
 * Edits a dynamic array as a column of texts in a grid. EditDynArrayProperty reads the property,
 * SetData checks its type and fills the grid, the window runs, GetData converts the texts back and
 * the setter stores the new array. The kind that SetData finds steers the later steps, so it has
 * to succeed before GetData can return anything. The Null, Unit and Const buttons only overwrite
 * grid texts; the property changes after everything has converted.
 */
#include "UnitFDynArrayEditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <memory>

#include "Conversions.h"
#include "GridRoutines.h"
#include "NumberParsing.h"
#include "UnitFrameApply.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFDynArrayEditor::TFDynArrayEditor(TFormOwner owner) : TFSimpleEditor(owner) {
  setObjectName("FDynArrayEditor");
  setWindowTitle("Dynamic Array Editor");
  resize(292, 418);
  PanelTop = new QWidget(ClientPanel);
  PanelTop->setObjectName("PanelTop");
  ButtonNull = CreatePlainButton("Null", "ButtonNull", PanelTop);
  ButtonUnit = CreatePlainButton("Unit", "ButtonUnit", PanelTop);
  ButtonConst = CreatePlainButton("Const", "ButtonConst", PanelTop);
  auto* buttons = new QHBoxLayout(PanelTop);
  buttons->setContentsMargins(4, 4, 4, 4);
  for (QPushButton* b : {ButtonNull, ButtonUnit, ButtonConst}) buttons->addWidget(b);
  buttons->addStretch(1);

  StringGridData = new TStringGrid(ClientPanel);
  StringGridData->setObjectName("StringGridData");
  StringGridData->setFont(QFont("Courier New"));
  StringGridData->SetColCount(2);
  StringGridData->SetRowCount(2);
  auto* layout = new QVBoxLayout(ClientPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PanelTop);
  layout->addWidget(StringGridData, 1);

  connect(ButtonNull, &QPushButton::clicked, this, Guarded([this] { ButtonNullClick(); }));
  connect(ButtonUnit, &QPushButton::clicked, this, Guarded([this] { ButtonUnitClick(); }));
  connect(ButtonConst, &QPushButton::clicked, this, Guarded([this] { ButtonConstClick(); }));
}

void TFDynArrayEditor::FormCreate() {
  StringGridData->setColumnWidth(0, 80);
  StringGridData->setColumnWidth(1, 200);
}

TFDynArrayEditor::TKind TFDynArrayEditor::KindOf(PTypeInfo ptinfo) {
  if (!ptinfo || ptinfo->Kind != tkDynArray) return TKind::None;
  PTypeInfo element = ptinfo->CompType();
  if (!element) return TKind::None;
  switch (element->Kind) {
    case tkInteger:
      // Only elements with the full 32-bit range are taken. A subrange such as 0..255 gives None,
      // as the grid has no check that would hold typed values to it.
      return element->MinValue == std::numeric_limits<std::int32_t>::min() &&
                     element->MaxValue == std::numeric_limits<std::int32_t>::max()
                 ? TKind::Int
                 : TKind::None;
    case tkFloat:
      return element->FloatWidth == fwDouble ? TKind::Double : TKind::None;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return TKind::String;
    default:
      return TKind::None;
  }
}

bool TFDynArrayEditor::SetData(PTypeInfo ptinfo, const std::any& pdata) {
  // Held in a local until the data is accepted, so a call that fails leaves the editor's earlier
  // kind and grid in place.
  const TKind kind = KindOf(ptinfo);
  TStringArray texts;
  switch (kind) {
    case TKind::Int:
      // The pointer form of any_cast gives null for another content type where the reference form
      // would throw; data that does not match the declared element type thus ends in False.
      if (const auto* a = std::any_cast<TIntArray>(&pdata)) IntArrayToStringArray(true, *a, texts);
      else return false;
      break;
    case TKind::Double:
      if (const auto* a = std::any_cast<TArray>(&pdata)) ArrayToStringArrayEx(true, 0, *a, texts);
      else return false;
      break;
    case TKind::String:
      if (const auto* a = std::any_cast<TStringArray>(&pdata)) texts = *a;
      else return false;
      break;
    case TKind::None:
      return false;
  }
  fKind = kind;
  fTypeInfo = ptinfo;
  fTypeData = GetTypeData(ptinfo);
  SetGridValueColumn(texts, StringGridData);
  SetArrayGridHeaders("Data", "Value", true, StringGridData);
  return true;
}

bool TFDynArrayEditor::GetData(std::any& pdata) {
  if (fKind == TKind::None) {
    pdata.reset();
    return false;
  }
  TStringArray texts;
  GetGridColumnStrings(StringGridData, 1, texts);
  switch (fKind) {
    case TKind::Int:
      // Emptied first because a failed conversion leaves the values before it behind: with "1" and
      // "x", fIA holds 1 when StrToInt raises. The result is assigned only after the loop, so the
      // caller's pdata is then unchanged.
      fIA.clear();
      for (const std::string& t : texts) fIA.push_back(StrToInt(t));
      pdata = fIA;
      break;
    case TKind::Double:
      fA.clear();
      for (const std::string& t : texts) fA.push_back(StrToFloat(t));
      pdata = fA;
      break;
    case TKind::String:
      fSA = texts;
      pdata = fSA;
      break;
    case TKind::None:
      break;
  }
  return true;
}

void TFDynArrayEditor::FillValues(const std::string& text) {
  // Starts at row 1 because row 0 holds the headings.
  for (int row = 1; row < StringGridData->RowCount(); ++row) StringGridData->SetCells(1, row, text);
}

// The null of a string is the empty text; "0" would be a value like any other.
void TFDynArrayEditor::ButtonNullClick() { FillValues(fKind == TKind::String ? "" : "0"); }

void TFDynArrayEditor::ButtonUnitClick() { FillValues("1"); }

void TFDynArrayEditor::ButtonConstClick() {
  std::string value;
  // Cancelling or leaving the box empty changes nothing. The text is not checked here, so one that
  // is no number is noticed only when GetData converts it.
  if (Prompts().InputBox("Constant value", "Input new value", value) && !value.empty()) FillValues(value);
}

namespace {

// The length is 0 for an empty array and also for content of any other type, so the caller turns
// both away with a single test.
std::size_t ArrayLength(const std::any& data) {
  if (const auto* a = std::any_cast<TIntArray>(&data)) return a->size();
  if (const auto* a = std::any_cast<TArray>(&data)) return a->size();
  if (const auto* a = std::any_cast<TStringArray>(&data)) return a->size();
  return 0;
}

}  // namespace

bool EditDynArrayProperty(TObject* source, PPropInfo info) {
  if (!source || !info || !info->Readable() || !info->Writable()) return false;
  const TValue value = info->Getter(*source);
  // Points into value, which therefore has to stay alive until SetData has read the array.
  const auto* data = std::get_if<std::any>(&value);
  if (!data || ArrayLength(*data) == 0) return false;
  std::unique_ptr<TFDynArrayEditor> form(CreateForm<TFDynArrayEditor>(TFormOwner::None()));
  if (!form->SetData(info->PropType(), *data)) return false;
  if (!form->Execute("Dynamic Array Editor")) return false;
  std::any result;
  if (!form->GetData(result)) return false;
  // Reached only with a complete converted array, so the setter runs once for the whole edit and
  // not per element.
  info->Setter(*source, TValue(std::move(result)));
  return true;
}

}  // namespace veltra
