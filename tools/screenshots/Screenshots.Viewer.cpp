/*
 * Opens the 3D viewer on a model file written just before. Both builders give ViewerOn a function
 * that writes the file and returns its path; ViewerOn reads it and queues the view, fit and plot
 * until events are processed.
 */
#include "Screenshots.Viewer.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <string>

#include "Scenara.Startup.h"
#include "UnitFOGL3DViewer.h"
#include "Viewer.SampleFiles.h"

namespace veltra {
namespace {

QWidget* ViewerOn(const std::function<std::string(const std::string& folder)>& write) {
  RegisterScenaraClasses();
  auto* folder = new QTemporaryDir;
  if (!folder->isValid()) {
    delete folder;
    throw std::runtime_error("no temporary folder for the sample model");
  }
  const std::string file = write(folder->path().toStdString());
  auto* viewer = CreateForm<TFOGL3DViewer>(TFormOwner::None());
  viewer->SetCloseAction(TCloseAction::caFree);
  // Deleting a QTemporaryDir also removes the folder with its files, so it is kept for as long as
  // the viewer might read from it.
  QObject::connect(viewer, &QObject::destroyed, [folder] { delete folder; });
  if (!viewer->ReadModelFile(file)) throw std::runtime_error("the sample model was not read: " + file);
  // Fitting needs the window's final size: once it is shown.
  QTimer::singleShot(0, viewer, [viewer] {
    viewer->Screen().Set3DView(T3DView::v3dIso1);
    viewer->Screen().Fit();
    viewer->Screen().Plot();
  });
  return viewer;
}

}  // namespace

QWidget* SampleGeometryViewer() {
  return ViewerOn([](const std::string& folder) { return samples::WriteGeometryModelFile(folder); });
}

QWidget* SampleScenara() {
  return ViewerOn([](const std::string& folder) { return samples::WriteFictitiousModelFile(folder); });
}

}  // namespace veltra
