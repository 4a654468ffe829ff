#pragma once
// The stand-alone 3D viewer: a screen window with one model of its own, read from any model file
// whose model can be drawn (geometry, boundary, result, measuring, fictitious). It shows the model,
// picks objects and shows their descriptions, inspects and edits them in its own inspector, edits
// the model's name and description and saves the model. It never touches a problem: it is the main
// form of the viewer program and a free-standing window of the modelling program.
//
// Read and save problems are shown as hints at the mouse cursor, never as message boxes.
// The viewer knows whether its model changed since it was read or saved (an edit in its inspector,
// a new name or description) and asks before a close or another file's model would lose that.
// The pick and property items carry the drawn kind as their tag (0 = any kind). The picker keeps
// a pointer to fTempObjects, so that list is a member refilled in place before every pick.
// Ownership: the viewer owns its model and its picker; the inspector belongs to the application
// unless the viewer is a secondary window that was closed before it is destroyed.

#include <QPointer>

#include <string>

#include "Geometry.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitInspector.h"
#include "Veltra.Prompts.h"

class QAction;
class QMenu;

namespace veltra {

class TBaseModel;
class TGeomSelection;
class TVisualModel;

// The caption of the model file filter: "Any Model|*.*mdl", one entry per registered visual model
// class in registry order ("Geometry Model|*.gmdl"), then "|Any file|*.*".
std::string ModelFileFilter();

class TFOGL3DViewer : public TFOGLScreenWindow {
  Q_OBJECT
 public:
  explicit TFOGL3DViewer(TFormOwner owner = TFormOwner::Application());
  ~TFOGL3DViewer() override;

  static constexpr const char* DesignCaption = "3D Model Viewer";

  QAction* ActionOpenModel;
  QAction* ActionSaveModel;
  QMenu* Pick1;
  QAction* PickObjects1;
  QAction* PickSolids1;
  QAction* PickSurfaces1;
  QAction* PickLines1;
  QAction* PickPoints1;
  QMenu* Properties1;
  QAction* ObjectProperties1;
  QAction* SolidProperties1;
  QAction* SurfaceProperties1;
  QAction* LineProperties1;
  QAction* PointProperties1;
  QAction* ModelData1;

  void FormCreate() override;

  virtual void SetUpViewer();
  virtual void ReleaseViewer();
  virtual void PlotModel();
  virtual TBoundingBox GetModelBoundingBox();

  bool ReadModelFile(const std::string& filename);
  bool SaveModelFile(const std::string& filename);
  void UpdateCaption();

  TVisualModel* Model() const { return fModel; }
  TFInspector* Inspector() const { return fInspector; }
  TGeomSelection* Selector() const { return fSelector; }
  const std::string& OpenFilter() const { return fOpenFilter; }
  bool Closed() const { return fClosed; }
  // Whether the model changed since it was read or saved.
  bool Changed() const;
  // The file the model was last read from or saved to; empty without a model.
  const std::string& FileName() const { return fFileName; }
  // Asks "Save changes to model ...?" when the model changed. Yes saves to the model's file (or
  // one the user names), No goes on without saving, Cancel keeps everything. True when the caller
  // may go on: no change, No, or Yes with a save that succeeded.
  bool QuerySaveChanges();

  // The handlers, also reached from tests.
  void OpenModelClick();
  void SaveModelClick();
  void ViewerPopup();
  void Pick1Popup();
  void Properties1Popup();
  void PickClick(QAction* item);
  void PropertiesClick(QAction* item);
  void ModelDataClick();

 protected:
  void FormClose(TCloseAction& action) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CancelPicking();
  void ShowHint(const std::string& text) const;
  // A file that does not read is told in an error box (the file and the reader's first error);
  // read before the window shows (the program's command line), the box waits until the window is up.
  void TellReadFailure(const std::string& text);
  // A box about the read, at once when the window shows, otherwise once it shows.
  void TellRead(const std::string& text, TPromptIcon icon);
  bool IsGeometryModel() const;
  // The save dialog's question; true with the chosen file.
  bool ChooseSaveFileName(std::string& filename);

  std::string fPendingReadFailure;  // told once the window shows
  TPromptIcon fPendingReadIcon = TPromptIcon::piError;

  TVisualModel* fModel = nullptr;
  TBaseModel* fTempModel = nullptr;
  TGeomObjectArray fTempObjects;
  TGeomSelection* fSelector = nullptr;
  // Guarded: the application may free it first.
  QPointer<TFInspector> fInspector;
  bool fClosed = false;
  std::string fFileName;
  std::string fOpenFilter;
};

}  // namespace veltra
