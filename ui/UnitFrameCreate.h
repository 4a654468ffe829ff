#pragma once
// The button frame at the bottom of every dialog that creates model objects: "Create" creates and
// closes, "Create+" creates and keeps the dialog open for the next object, "Cancel" closes. Yes
// tells the dialog's Execute whether the user confirmed. The frame acts on the window it sits in.
//
// A creation is two callbacks: OnCreateObject builds the object into TheObject (not owned by the
// frame), OnStoreObject hands it to the model; storing only follows a successful build. A dialog
// that needs more than this disconnects a button's clicked signal and connects its own handler.

#include <QFrame>

#include <cstdint>
#include <functional>

#include "Reflection.h"

class QPushButton;

namespace veltra {

using TObjectCreationMethod = std::function<bool(TObject*& value)>;
using TObjectStoringMethod = std::function<bool(TObject* value)>;

class TCreateFrame : public QFrame {
  Q_OBJECT
 public:
  explicit TCreateFrame(QWidget* owningForm);

  QFrame* Bevel1;
  QPushButton* ButtonCreate;
  QPushButton* ButtonCreatePlus;
  QPushButton* ButtonCancel;

  bool Yes() const { return fYes; }
  void SetYes(bool value) { fYes = value; }
  TObject* TheObject() const { return fObject; }
  void SetTheObject(TObject* value) { fObject = value; }
  TObjectCreationMethod OnCreateObject;
  TObjectStoringMethod OnStoreObject;

  virtual bool DoCreateObject();
  virtual bool DoStoreObject();

  void ButtonCreatePlusClick();
  void ButtonCreateClick();
  void ButtonCancelClick();
  // Enter presses "Create+", Escape "Cancel"; the key is left as it was.
  void DefaultKeyPressHandler(QObject* sender, std::uint16_t& key);

 private:
  bool fYes = false;
  TObject* fObject = nullptr;
};

}  // namespace veltra
