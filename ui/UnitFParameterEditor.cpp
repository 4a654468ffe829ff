/*
 * Lists the variables a wrapper covers in a two-column grid and hands the edited rows back as
 * parallel name and value arrays. ShowObjectValue rebuilds the rows from the wrapper's translator.
 * SetObjectValue evaluates the rows in a scratch translator before the wrapper gets them, so a
 * refused row leaves the wrapper as it was. Both work on fObject and do nothing to it when it is
 * not a TParameterWrapper.
 */
#include "UnitFParameterEditor.h"

#include <QHeaderView>

#include <cstddef>
#include <memory>

#include "Analytics.Wrappers.h"
#include "RunTimeErrors.h"
#include "StringGrid.h"
#include "TextUtils.h"

namespace veltra {

namespace {
constexpr TColor clSilver = 0x00C0C0C0;
}  // namespace

TFParameterEditor::TFParameterEditor(TFormOwner owner) : TFEditor(owner) {
  setObjectName("FParameterEditor");
  setWindowTitle("Parameter Editor");
  setMinimumSize(200, 200);
  resize(260, 240);
  ValueListEditor1 = new TStringGrid(ClientPanel);
  ValueListEditor1->setObjectName("ValueListEditor1");
  ValueListEditor1->SetColCount(2);
  ValueListEditor1->SetRowCount(1);
  ValueListEditor1->SetFixedCols(0);
  ValueListEditor1->SetFixedRows(1);
  ValueListEditor1->SetCells(0, 0, "Parameter");
  ValueListEditor1->SetCells(1, 0, "Value");
  ValueListEditor1->setColumnWidth(0, 100);
  ValueListEditor1->setColumnWidth(1, 128);
  ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
  ValueListEditor1->setFont(QFont("Courier New", 9));
  SetItemsColor(ValueListEditor1, clSilver);
  FillClientPanel(ValueListEditor1);
}

void TFParameterEditor::ShowObjectValue() {
  // Cutting back to the title row drops the parameters of an object shown earlier, also when the
  // lines below return early.
  ValueListEditor1->SetRowCount(1);
  auto* wrapper = dynamic_cast<TParameterWrapper*>(fObject);
  if (!wrapper || wrapper->Index2() < wrapper->Index1()) return;
  TTranslator* translator = wrapper->Translator();
  // Both bounds are inclusive: Index1 = 3 and Index2 = 5 fill rows 1 to 3.
  for (int i = wrapper->Index1(); i <= wrapper->Index2(); ++i) {
    const std::string name = translator->GetVariableNames(i);
    const int row = ValueListEditor1->RowCount();
    ValueListEditor1->SetRowCount(row + 1);
    ValueListEditor1->SetCells(0, row, name);
    // A variable without a name cannot be looked up by name, so its value stays blank.
    ValueListEditor1->SetCells(1, row, name.empty() ? std::string() : translator->GetVariableStringValues(name));
  }
}

bool TFParameterEditor::SetObjectValue() {
  auto* wrapper = dynamic_cast<TParameterWrapper*>(fObject);
  if (!wrapper) return false;
  TStringArray names, values;
  for (int row = 1; row < ValueListEditor1->RowCount(); ++row) {
    names.push_back(ValueListEditor1->Cells(0, row));
    values.push_back(ValueListEditor1->Cells(1, row));
  }
  // A value that cannot be computed would drop out of the list without a word: it is refused naming
  // the parameter, in the order the list takes them (a value may use the parameters above it).
  std::unique_ptr<TTranslator, void (*)(TTranslator*)> check(::veltra::NewObject<TTranslator>(),
                                                                [](TTranslator* t) { Free(t); });
  // Unnamed rows skip the check but stay in both arrays, so entry i still belongs to grid row i +
  // 1. The throw also frees the scratch translator.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && !check->AddVariable(names[i], values[i]))
      throw EConvertError("Parameter " + names[i] + ": " + Quoted(values[i]) + " cannot be computed (" +
                          check->LastError() + ")");
  wrapper->AssignParameters(names, values);
  return true;
}

}  // namespace veltra
