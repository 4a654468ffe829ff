#pragma once
// The base forms of the windows that follow the model. The problem layer broadcasts a numbered
// notification whenever a problem, a model or a model object comes, goes, changes or is selected;
// a form derived from these bases turns it into one of two virtual calls and then fires its event
// with the form as Sender:
//   DataInvalidated - the content became meaningless (a new problem; a model loaded, unloaded or
//                     destroyed; objects deleted): the base closes the form when it is visible.
//   DataChanged     - the content grew or changed (options, analysis; objects added, changed,
//                     selected): descendants refresh their lists.
// The handler always runs to its end and fires its event, also when DataInvalidated has just
// closed the form; a form that frees itself on closing is deleted after the handler returned.
// Only forms owned by the application receive notifications; numbers a form does not know are
// ignored.
//
//   TVeltraForm              1001 Invalidate/OnNewProblem, 1002 Change/OnOptionsChanged,
//                            1003 Change/OnAnalysisChanged
//   TGeometryForm,           1005, 1006, 2003, 2004 Invalidate; 2001, 2002, 2005 Change
//   TGeometryDependantForm   (two siblings: one for dialogs that edit geometry, one for windows
//                            that show something built on it)
//   TBoundaryForm            a TGeometryDependantForm that also takes 1008, 1009, 3004 Invalidate;
//                            3002, 3005 Change

#include <functional>

#include "Platform.Forms.h"
#include "Veltra.Messages.h"

namespace veltra {

using TUpdateVisual = std::function<void()>;

class TVeltraForm : public TForm, public TMessageTarget {
  Q_OBJECT
 public:
  explicit TVeltraForm(TFormOwner owner = TFormOwner::Application());

  TUpdateVisual OnUpdateVisualState;
  TProblemNotify OnNewProblem;
  TProblemNotify OnOptionsChanged;
  TProblemNotify OnAnalysisChanged;

  virtual void DataInvalidated();
  virtual void DataChanged();
  virtual void UpdateVisualState();

  void Dispatch(TMessage& Message) override;

 protected:
  // The handling of one notification: the virtual call, then the event when it is assigned.
  void Invalidate(const std::function<void(TObject*)>& event);
  void Change(const std::function<void(TObject*)>& event);
};

// The seven geometry events that the two geometry bases share, and their handling.
class TGeometryNotifications {
 protected:
  TGeometryNotify fOnGeometryAdded;
  TGeometryNotify fOnGeometryChanged;
  TGeometryNotify fOnGeometryDestroyed;
  TGeometryNotify fOnGeometryDeleted;
  TGeometryNotify fOnGeometrySelected;
  TGeometryNotify fOnGeometryLoaded;
  TGeometryNotify fOnGeometryUnLoaded;

  // Handles a geometry notification for form; False for any other number.
  bool DispatchGeometry(TVeltraForm& form, Cardinal Msg);
};

class TGeometryForm : public TVeltraForm, protected TGeometryNotifications {
  Q_OBJECT
 public:
  explicit TGeometryForm(TFormOwner owner = TFormOwner::Application());
  void Dispatch(TMessage& Message) override;
};

class TGeometryDependantForm : public TVeltraForm, protected TGeometryNotifications {
  Q_OBJECT
 public:
  explicit TGeometryDependantForm(TFormOwner owner = TFormOwner::Application());
  void Dispatch(TMessage& Message) override;
};

class TBoundaryForm : public TGeometryDependantForm {
  Q_OBJECT
 public:
  explicit TBoundaryForm(TFormOwner owner = TFormOwner::Application());
  void Dispatch(TMessage& Message) override;

 protected:
  TBoundaryNotify fOnBoundarySelected;
  TBoundaryNotify fOnBoundaryLoaded;
  TBoundaryNotify fOnBoundaryUnloaded;
  TBoundaryNotify fOnBoundaryObjectChanged;
  TBoundaryNotify fOnBoundaryObjectDeleted;
};

}  // namespace veltra
