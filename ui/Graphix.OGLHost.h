#pragma once
// The window that hosts an OpenGL screen: a QOpenGLWidget whose context the screen draws into.
// The screen draws whenever it is asked to (outside paintGL as well); the widget keeps the picture
// between frames and only shows it, so re-presenting never redraws the scene. After a resize the
// picture is gone and the next paint plots the scene again.

#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <memory>

#include "Graphix.OGL.h"

namespace veltra {

class TOGLHostWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit TOGLHostWidget(QWidget* parent = nullptr);
  ~TOGLHostWidget() override;

  // The screen drawn on this widget; it lives as long as the widget.
  TOGLScreen& Screen() { return *fScreen; }

  // RGBA8, a 24-bit depth buffer and the compatibility profile (immediate mode). Programs set it as
  // the default format before the application object exists.
  static QSurfaceFormat ScreenSurfaceFormat();
  static void SetDefaultSurfaceFormat();

 signals:
  // The screen has taken the widget's size: at its first frame and after each resize.
  void ScreenSized();

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  class TSurface;

  std::unique_ptr<TOGLScreen> fScreen;
  bool fInPaint = false;
  bool fNeedsPlot = true;
};

}  // namespace veltra
