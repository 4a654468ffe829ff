/*
 * Builds the start-up splash window, fills it from a picture file and lets its own timer close it.
 * ShowSplash checks the file, creates the form, loads the picture and paints it at once. The ticks
 * that count towards closing need a running event loop.
 */
#include "UnitFVELTRAImage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <filesystem>

#include "Veltra.Prompts.h"

namespace veltra {

namespace {
constexpr int SplashSide = 400;
constexpr int SplashInterval = 100;
constexpr int SplashMilliseconds = 3000;
}  // namespace

TFVELTRAImage::TFVELTRAImage(TFormOwner owner) : TForm(owner) {
  setObjectName("FVELTRAImage");
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(SplashSide, SplashSide);
  ImageVELTRA = new QLabel(this);
  ImageVELTRA->setObjectName("ImageVELTRA");
  ImageVELTRA->setGeometry(0, 0, SplashSide, SplashSide);
  ImageVELTRA->setScaledContents(true);
  TimerImage = new QTimer(this);
  TimerImage->setObjectName("TimerImage");
  TimerImage->setInterval(SplashInterval);
  connect(TimerImage, &QTimer::timeout, this, Guarded([this] { TimerImageTimer(); }));
  TimerImage->start();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    // Half the side, 200, taken from the centre gives the top-left corner.
    move(desktop.center() - QPoint(SplashSide / 2, SplashSide / 2));
  }
}

bool TFVELTRAImage::LoadPicture(const std::string& fileName) {
  QPixmap picture;
  if (!picture.load(QString::fromStdString(fileName))) return false;
  ImageVELTRA->setPixmap(picture);
  return true;
}

void TFVELTRAImage::TimerImageTimer() {
  ++Tag;
  // 3000 / 100 gives 30 and the comparison is strict, so tick 31 closes the window.
  if (Tag > SplashMilliseconds / TimerImage->interval()) {
    TimerImage->stop();
    close();
  }
}

// The pointer ShowSplash returned must not be used after the close.
void TFVELTRAImage::FormClose(TCloseAction& action) { action = TCloseAction::caFree; }

TFVELTRAImage* ShowSplash(const std::string& fileName) {
  std::error_code error;
  // With the error code argument, a failed lookup counts as a missing file instead of throwing.
  if (!std::filesystem::exists(fileName, error)) return nullptr;
  auto* splash = CreateForm<TFVELTRAImage>(TFormOwner::Application());
  // An unreadable picture shows an empty splash rather than a message: nothing is reported.
  splash->LoadPicture(fileName);
  splash->show();
  // Paints now, without waiting for the event loop.
  splash->repaint();
  return splash;
}

}  // namespace veltra
