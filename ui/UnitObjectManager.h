#pragma once
// The small modal list dialogs with which the user chooses one or several of the objects a caller
// hands over. TFObjectManager lists any objects as "name : Class Caption"; TFNamedObjectManger
// lists names alone. The objects are not owned, except the named objects the named manager makes
// from a list of names: it frees those when it gets new objects and when it is destroyed.
//
// The list follows the selection rules of a plain list box: with single selection there is one
// current line at most (the item index), with multiple selection any set of lines.

#include <string>

#include "BaseTypes.h"
#include "Platform.Forms.h"

class QLabel;
class QListWidget;
class QTabWidget;

namespace veltra {

class TFrameApply;

class TFObjectManager : public TForm {
  Q_OBJECT
 public:
  explicit TFObjectManager(TFormOwner owner = TFormOwner::Application());

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QListWidget* ListBoxObjects;
  QLabel* Label1;
  QLabel* LabelCount;
  TFrameApply* FrameApply1;

  void FormCreate() override;

  bool Yes() const;
  TObject* SelectedObject() const { return fSelectedObject; }
  // The item index: the current line with single selection, the focused one with multiple; -1
  // when there is none.
  int SelectedObjectNumber() const;
  int SelectedNumber() const;
  const TObjectArray& Objects() const { return fObjects; }

  virtual void FillObjectList();
  virtual void ShowSelectedCount();
  virtual void SetObjects(const TObjectArray& objects);
  virtual void SetSelection(const TBoolArray& selected);
  virtual bool Execute(const std::string& acaption, bool multiple);
  virtual void RefreshSelectedData();

  int GetSelected(TObjectArray& objects) const;
  int GetSelected(TBoolArray& selected) const;
  void SetDoubleBuffered(bool db) { fDoubleBuffered = db; }
  bool DoubleBuffered() const { return fDoubleBuffered; }
  bool MultiSelect() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A click on a line.
  virtual void ListBoxObjectsClick();

  TObjectArray fObjects;
  TObject* fSelectedObject = nullptr;
  int fObjectNumber = -1;

 private:
  bool fDoubleBuffered = false;
};

class TFNamedObjectManger : public TFObjectManager {
  Q_OBJECT
 public:
  explicit TFNamedObjectManger(TFormOwner owner = TFormOwner::Application());
  ~TFNamedObjectManger() override;

  void FillObjectList() override;
  void SetObjects(const TObjectArray& objects) override;
  virtual void SetObjectsByNames(const TStringArray& names);

  std::string SelectedName() const;
  using TFObjectManager::GetSelected;
  int GetSelected(TStringArray& selected) const;

 private:
  void FreeNamedObjects();
  TObjectArray fNamedObjects;  // made by SetObjectsByNames, owned
};

}  // namespace veltra
