// Pictures of the registered windows, for reviewing the looks without starting the programs.
//
//   veltra_screenshots [folder]        one PNG per registered window (default build/screenshots);
//                                      exits with 1 when a window cannot be made or pictured
//   veltra_screenshots --check folder  exits with 1 unless every registered window has a PNG there
//                                      that opens and is not blank

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWidget>
#include <QPainter>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "Graphix.OGLHost.h"
#include "Screenshots.Registry.h"
#include "Veltra.Prompts.h"

namespace veltra {
namespace {

// Nobody answers the pictures' windows: a box a window shows (a note at an open) is written to the
// error output and answered as closed, and every question is declined, so that no picture waits.
class TUnattendedPrompts final : public TPromptService {
 public:
  TPromptAnswer MessageBox(const std::string& caption, const std::string& text, TPromptIcon,
                           TPromptButtons buttons) override {
    std::fprintf(stderr, "veltra_screenshots: a box answered unseen: %s: %s\n", caption.c_str(), text.c_str());
    switch (buttons) {
      case TPromptButtons::pbOk:
        return TPromptAnswer::paOk;
      case TPromptButtons::pbYesNo:
        return TPromptAnswer::paNo;
      case TPromptButtons::pbOkCancel:
      case TPromptButtons::pbYesNoCancel:
        break;
    }
    return TPromptAnswer::paCancel;
  }
  bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
  bool QueryText(const std::string&, const std::string&, std::string&) override { return false; }
  bool SelectFolder(const std::string&, std::string&) override { return false; }
  bool SelectColor(TColor&) override { return false; }

 protected:
  bool ChooseOpenFile(const TFileDialogRequest&, std::string&) override { return false; }
  bool ChooseSaveFile(const TFileDialogRequest&, std::string&) override { return false; }
};

void Settle(QWidget* window) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 2000 && !(window->isVisible() && window->windowHandle() &&
                                     window->windowHandle()->isExposed())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  QCoreApplication::processEvents();
}

// The screens' pictures are laid over the window's as the display shows them: opaque. A plain grab
// would blend them by their alpha, which the screen leaves at 0 where it only cleared.
QImage Picture(QWidget* window) {
  if (auto* screen = qobject_cast<QOpenGLWidget*>(window)) return screen->grabFramebuffer();
  QImage image = window->grab().toImage();
  QPainter painter(&image);
  for (QOpenGLWidget* screen : window->findChildren<QOpenGLWidget*>()) {
    if (!screen->isVisible()) continue;
    QImage picture = screen->grabFramebuffer();
    const QImage::Format f = picture.format();
    if (f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied)
      picture.reinterpretAsFormat(QImage::Format_RGB32);
    else if (f == QImage::Format_RGBA8888 || f == QImage::Format_RGBA8888_Premultiplied)
      picture.reinterpretAsFormat(QImage::Format_RGBX8888);
    painter.drawImage(screen->mapTo(window, QPoint(0, 0)), picture);
  }
  return image;
}

int Write(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "Could not create the folder %s\n", qPrintable(folder));
    return 1;
  }
  int failures = 0;
  for (const TScreenshot& entry : RegisteredScreenshots()) {
    const QString file = QDir(folder).filePath(QString::fromStdString(entry.Name) + ".png");
    try {
      std::unique_ptr<QWidget> window(entry.Build());
      if (!window) throw std::runtime_error("the window was not made");
      window->show();
      Settle(window.get());
      const QImage image = Picture(window.get());
      if (image.isNull() || !image.save(file)) throw std::runtime_error("could not write " + file.toStdString());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", entry.Name.c_str(), e.what());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

// Blank: one colour all over that nothing painted (transparent, black, white or the style's
// plain window colour).
bool Blank(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return false;
  const QColor c = QColor::fromRgba(first);
  return c.alpha() == 0 || c == Qt::black || c == Qt::white ||
         c.rgb() == QApplication::palette().window().color().rgb();
}

int Check(const QString& folder) {
  int failures = 0;
  for (const TScreenshot& entry : RegisteredScreenshots()) {
    const QString file = QDir(folder).filePath(QString::fromStdString(entry.Name) + ".png");
    const QImage image(file);
    const char* fault = image.isNull() ? "missing or unreadable" : Blank(image) ? "blank" : nullptr;
    if (fault) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(file), fault);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace veltra

int main(int argc, char* argv[]) {
  veltra::TOGLHostWidget::SetDefaultSurfaceFormat();
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (!args.isEmpty() && args[0] == "--check") {
    if (args.size() < 2) {
      std::fprintf(stderr, "usage: veltra_screenshots --check <folder>\n");
      return 2;
    }
    return veltra::Check(args[1]);
  }
  veltra::InstallPrompts(std::make_unique<veltra::TUnattendedPrompts>());
  return veltra::Write(args.isEmpty() ? QStringLiteral("build/screenshots") : args[0]);
}
