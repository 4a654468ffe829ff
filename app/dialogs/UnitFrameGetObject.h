#pragma once
// A picker for one object of a dialog: a wide button shows the chosen object ("name : Class
// Caption", "NONE : Unknown" when empty, cut with "..." when it does not fit), "..." starts picking
// on the main screen and ">>" chooses from a list. The frame knows nothing of geometry; the owning
// dialog plugs in what choosing means through the events. Without events the buttons do nothing.
// Pressing the object button shows the object's information in a hint at the cursor.

#include <QFrame>

#include <functional>

#include "Geometry.Selection.h"
#include "Reflection.h"

class QLabel;
class QPushButton;

namespace veltra {

using TObjectSelectionMethod = std::function<bool(TObject*& value)>;
using TPickMethod = std::function<bool(TAfterPickMethod after)>;
using TNextPickMethod = std::function<bool()>;
using TSetObjectMethod = std::function<void(TObject* value)>;
using TAfterSelectMethod = std::function<bool()>;

// The caption cut so that it fits width pixels of a text whose full width is textWidth: the first
// Trunc(width * characters / textWidth) - 3 characters followed by "...". Unchanged when it fits.
QString ElideObjectCaption(const QString& caption, int width, int textWidth);

class TFrameGetObject : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameGetObject(QWidget* parent, const QString& name, const QString& caption);

  QLabel* LabelObject;
  QPushButton* ButtonObject;
  QPushButton* ButtonPick;
  QPushButton* ButtonSel;

  TObject* TheObject() const { return fObject; }
  void SetTheObject(TObject* value);

  TObjectSelectionMethod OnSelectObject;
  TAfterSelectMethod AfterSelect;
  TPickMethod OnPickObject;
  TNextPickMethod OnNextPick;
  TSetObjectMethod OnSetObject;

  void ShowObject();
  virtual bool DoSelectObject();
  virtual bool DoPickObject();
  virtual void SetDoubleBuffred(bool db);
  // What a pick on the screen calls with the picked object.
  bool ObjectPicked(TObject*& value);
  void SelectObject();
  void PickObject();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TObject* fObject = nullptr;  // not owned
};

}  // namespace veltra
