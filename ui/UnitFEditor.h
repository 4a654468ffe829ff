#pragma once
// The modal editor window of one object: Execute shows the object in the controls, runs the window
// and, when the user applies, writes the controls back into the object (SetObjectValue). What
// SetObjectValue raises is a refusal: told in a box, the window shows again as typed. The
// object is not owned; NewObject is the object the window leaves as the result (usually the same
// one, changed in place).

#include <functional>
#include <initializer_list>
#include <string>

#include "Platform.Forms.h"

namespace veltra {

class TFrameApply;

class TFEditor : public TForm {
  Q_OBJECT
 public:
  explicit TFEditor(TFormOwner owner = TFormOwner::Application());

  TFrameApply* FrameApply1;
  // The area above the button frame where descendants put their controls.
  QWidget* ClientPanel;

  void FormCreate() override;
  bool Yes() const;
  TObject* NewObject() const { return fObject; }

  virtual bool SetObjectValue() = 0;
  virtual void ShowObjectValue() = 0;
  virtual bool Execute(TObject* value, const std::string& acaption);
  // The row whose value the window edits: subject names it and its object ('"LocalSystem" of
  // "Box1"'), and a refusal of the window's own that names neither is told with it; judgement, when
  // given, hands the result to the row's setter while the window is up, so that the window takes
  // what the row takes and a value the row refuses shows again as typed.
  void SetRow(const std::string& subject, std::function<void(TObject*)> judgement);

 protected:
  // Enter in these controls applies, Escape cancels.
  void BindApplyKeys(std::initializer_list<QWidget*> controls);
  // Makes the control fill the client area.
  void FillClientPanel(QWidget* control);
  // The background of a list or grid's items.
  static void SetItemsColor(QWidget* control, TColor color);

  TObject* fObject = nullptr;

 private:
  std::string fSubject;
  std::function<void(TObject*)> fJudgement;
};

}  // namespace veltra
