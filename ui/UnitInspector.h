/*
 * Declares a thin shell around FrameInspector: the queries and commands forward to the frame, and
 * the form keeps no object list or changed flag of its own.
 */
#pragma once
// The inspector window: one inspector frame filling it. Closing the window forgets its objects.

#include "Platform.Forms.h"
#include "UnitFrameInspector.h"

namespace veltra {

class TFInspector : public TForm {
  Q_OBJECT
 public:
  explicit TFInspector(TFormOwner owner = TFormOwner::Application());
  ~TFInspector() override;

  // Created in the constructor with the form as its Qt parent, which deletes it. The inline
  // methods below use it unchecked, so it must not be deleted or set to null while the form lives.
  TFrameInspector* FrameInspector;

  void FormCreate() override;
  int ObjectsNumber() const { return FrameInspector->ObjectsNumber(); }
  bool PropertyChanged() const { return FrameInspector->PropertyChanged(); }
  void SetMultiMode(bool value) { FrameInspector->SetMultiMode(value); }

  bool AddObject(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc, TVisualizeProcedure visualize);
  bool AddObjectAnalized(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc,
                         TVisualizeProcedure visualize);
  bool SetObjects(const TObjectArray& thesources, TFullRefreshMethod method, TFullRefreshProcedure proc,
                  TVisualizeProcedure visualize);
  void DeleteAllObjects() { FrameInspector->DeleteAllObjects(); }

 protected:
  void FormClose(TCloseAction& action) override;
};

}  // namespace veltra
