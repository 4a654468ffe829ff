#pragma once
// A solid of one of the built-in parametric kinds, given by the kind, a material and the values of
// the kind's parameters. The kinds are the registered descendants of the custom parametric solid;
// the problem finds a kind by its caption. Every show keeps the kind by position and resets the
// values to the kind's defaults.

#include "UnitFCreateSolid.h"

namespace veltra {

class TFrameParameters;

class TFCreateCustomParametricSolid : public TFCreateSolid {
  Q_OBJECT
 public:
  explicit TFCreateCustomParametricSolid(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSolidType;
  QComboBox* ComboBoxSolidType;
  QLabel* LabelParameters;
  TFrameParameters* FrameParameters1;

  void FormCreate() override;
  void RefreshLists() override;
  void RefreshSolidTypes();
  void ShowTypeParameters(int index);
  bool MakeSolid(bool doCreate);
  bool TryCreateObject() override { return MakeSolid(false); }
  bool CreateObject(TObject*&) override { return MakeSolid(true); }
  const TClassArray& SolidTypes() const { return fSolidTypes; }

 private:
  TClassArray fSolidTypes;
};

}  // namespace veltra
