#pragma once
// A geometry dialog with a name edit. Its name starts as the dialog's default word and is given
// the next free geometry ID each time the dialog is shown and after every stored object, so two
// "Create+" in a row make two differently named objects. Unlike the other geometry dialogs it does
// not renumber at creation: the first show does it.

#include "UnitGraphObject.h"

namespace veltra {

class TFCreateGeomObject : public TFGeom {
  Q_OBJECT
 public:
  explicit TFCreateGeomObject(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;

  void FormCreate() override;
  void FormShow() override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;

  virtual void AfterStore(TObject* value);
  virtual void RefreshLists() = 0;
  virtual std::string DefaultName() const = 0;
  virtual void UpdateName();
};

}  // namespace veltra
