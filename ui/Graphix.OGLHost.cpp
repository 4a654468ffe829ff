#include "Graphix.OGLHost.h"

#include <QThread>

namespace veltra {

// The surface binding of the hosted screen: the widget's context and framebuffer.
class TOGLHostWidget::TSurface : public TGLSurface {
 public:
  explicit TSurface(TOGLHostWidget& widget) : fWidget(widget) {}
  ~TSurface() override { ForgetSurface(this); }

  // The context belongs to the GUI thread. A model changed on a worker thread (a solve refreshing
  // its meshes) may ask to be shown; there it gets no context, so its drawing has no effect and
  // the widget keeps the picture it holds.
  bool OnWidgetThread() const { return QThread::currentThread() == fWidget.thread(); }
  bool MakeCurrent() override {
    if (!fWidget.isValid() || !OnWidgetThread()) return false;  // not shown yet: no context
    fWidget.makeCurrent();
    SetCurrentSurface(this);
    return true;
  }
  // Drawing outside paintGL lands in the widget's framebuffer; asking for an update shows it.
  void Present() override {
    if (!fWidget.fInPaint && OnWidgetThread()) fWidget.update();
  }
  void DoneCurrent() override {
    if (fWidget.isValid() && OnWidgetThread()) fWidget.doneCurrent();
  }
  double DevicePixelRatio() const override { return fWidget.devicePixelRatioF(); }

 private:
  TOGLHostWidget& fWidget;
};

QSurfaceFormat TOGLHostWidget::ScreenSurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(24);
  return format;
}

void TOGLHostWidget::SetDefaultSurfaceFormat() { QSurfaceFormat::setDefaultFormat(ScreenSurfaceFormat()); }

TOGLHostWidget::TOGLHostWidget(QWidget* parent) : QOpenGLWidget(parent) {
  setFormat(ScreenSurfaceFormat());
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  fScreen = std::make_unique<TOGLScreen>(std::make_unique<TSurface>(*this), std::max(1, width()),
                                         std::max(1, height()));
}

TOGLHostWidget::~TOGLHostWidget() {
  // The screen's drawing ends here; leave the context as the widget expects to find it.
  if (isValid()) makeCurrent();
  fScreen.reset();
  if (isValid()) doneCurrent();
}

void TOGLHostWidget::initializeGL() {
  fScreen->SetNewScreenSize(width(), height());
  fNeedsPlot = true;
  emit ScreenSized();
}

void TOGLHostWidget::resizeGL(int, int) {
  // Sizes stay in logical pixels; the screen scales its viewport by the device pixel ratio.
  fScreen->SetNewScreenSize(width(), height());
  fNeedsPlot = true;
  emit ScreenSized();
}

void TOGLHostWidget::paintGL() {
  if (!fNeedsPlot) return;  // the framebuffer still holds the picture
  fNeedsPlot = false;
  fInPaint = true;
  struct TPaintEnd {
    bool& flag;
    ~TPaintEnd() { flag = false; }
  } paintEnd{fInPaint};
  fScreen->MakeCurrent();
}

}  // namespace veltra
