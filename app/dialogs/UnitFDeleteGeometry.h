#pragma once
// Deletes the selected geometry objects of one kind, optionally with the objects generated from
// them. "Delete+" keeps the dialog open: the deletion's own invalidating notification only re-arms
// the close, while any later invalidation (a new problem, an unloaded model, a deletion elsewhere)
// closes the dialog. The count of selected objects follows the selection notifications.

#include "Geometry.h"
#include "Veltra.Forms.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace veltra {

class TCreateFrame;

class TFDeleteGeometry : public TGeometryForm {
  Q_OBJECT
 public:
  explicit TFDeleteGeometry(TFormOwner owner = TFormOwner::Application());

  QPushButton* ButtonSelect;
  QLabel* LabelSelectedCaption;
  QLabel* LabelSelectedCount;
  QCheckBox* CheckBoxDeleteGenerated;
  TCreateFrame* CreateFrame1;

  void FormCreate() override;
  TGeomBasic Basic() const { return fBasic; }
  void SetBasic(TGeomBasic value);
  bool CloseOnInvalidate() const { return fCloseOnInvalidate; }

  void DataInvalidated() override;
  void DataChanged() override;
  void UpdateCaptions();
  void ShowSelectedCount();

  void ButtonSelectClick();
  void CreateFrame1ButtonCreatePlusClick();
  void CreateFrame1ButtonCreateClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TGeomBasic fBasic = TGeomBasic::gbBase;
  bool fCloseOnInvalidate = true;
};

}  // namespace veltra
