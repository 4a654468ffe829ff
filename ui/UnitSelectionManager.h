#pragma once
// The small dialog in which the user chooses a selection rule: what to select (type) and how to
// combine it with the current selection (mode), with a value for the rules by type, class or name.

#include "BaseTypes.h"
#include "Platform.Forms.h"
#include "Selection.h"

class QComboBox;
class QLabel;

namespace veltra {

class TFrameApply;

class TFSelectionManager : public TForm {
  Q_OBJECT
 public:
  explicit TFSelectionManager(TFormOwner owner = TFormOwner::None());

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QComboBox* ComboBoxType;
  QComboBox* ComboBoxMode;
  QComboBox* ComboBoxValue;
  TFrameApply* FrameApply1;

  void FormCreate() override;
  bool Yes() const;

  bool Execute(const std::string& caption, const TStringArray& types, const TStringArray& names,
               const TClassArray& Classes);
  // What choosing an entry of the type box does.
  void ComboBoxTypeSelect();
  TSelection GetSelection() const;

  virtual void SetDoubleBuffered(bool db) { fDoubleBuffered = db; }
  bool DoubleBuffered() const { return fDoubleBuffered; }

 private:
  void FillValues(const TStringArray& values, bool editable);

  TStringArray fTypes;
  TStringArray fNames;
  TClassArray fClasses;
  TStringArray fClassesNames;
  bool fDoubleBuffered = false;
};

}  // namespace veltra
