#pragma once
// The grid editor of a published dynamic array of 32-bit integers, doubles or strings: one value
// per row. It changes the values of the elements; it neither adds nor removes any.

#include <any>
#include <string>

#include "BaseTypes.h"
#include "Reflection.h"
#include "UnitFSimpleEditor.h"

class QPushButton;

namespace veltra {

class TStringGrid;

class TFDynArrayEditor : public TFSimpleEditor {
  Q_OBJECT
 public:
  explicit TFDynArrayEditor(TFormOwner owner = TFormOwner::None());

  QWidget* PanelTop;
  QPushButton* ButtonNull;
  QPushButton* ButtonUnit;
  QPushButton* ButtonConst;
  TStringGrid* StringGridData;

  void FormCreate() override;

  // False unless ptinfo is an editable dynamic array and pdata holds one.
  bool SetData(PTypeInfo ptinfo, const std::any& pdata);
  // The grid's values as an array of the edited kind; a value that is not a number raises the
  // conversion error. False (pdata emptied) before SetData succeeded.
  bool GetData(std::any& pdata);

  void ButtonNullClick();
  void ButtonUnitClick();
  void ButtonConstClick();

 private:
  enum class TKind { None, Int, Double, String };
  static TKind KindOf(PTypeInfo ptinfo);
  void FillValues(const std::string& text);

  TArray fA;
  TIntArray fIA;
  TStringArray fSA;
  PTypeInfo fTypeInfo = nullptr;
  PTypeData fTypeData = nullptr;
  TKind fKind = TKind::None;
};

// Runs the editor on a dynamic-array property of source and writes the edited array back; False
// for an empty or non-editable array and when cancelled. A value that does not convert raises the
// conversion error and leaves the property as it was.
bool EditDynArrayProperty(TObject* source, PPropInfo info);

}  // namespace veltra
