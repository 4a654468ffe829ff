// Compiled into each window test executable (not into a library): its environment registers
// itself during static initialisation, which a library member nobody refers to would never do.

#include "GuiTestApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>
#include <QThread>

#ifdef VELTRA_TEST_GL_SURFACE
#include "Graphix.OGLHost.h"
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VELTRA_LEAK_CHECKED 1
#endif
#endif
#if !defined(VELTRA_LEAK_CHECKED) && defined(__SANITIZE_ADDRESS__)
#define VELTRA_LEAK_CHECKED 1
#endif
#if VELTRA_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#endif

namespace veltra::testing {

namespace {

// Freeing the application unloads libraries it loaded as it went (the GL driver among them), and a
// block one of them keeps past its unloading is reported at the process's end with an allocation
// stack that names no library: no suppression could tell it from ours. Every library loaded so far
// stays loaded to the end instead, so that the report names the driver's own frames.
void KeepLoadedLibraries() {
#if VELTRA_LEAK_CHECKED
  dl_iterate_phdr(
      [](dl_phdr_info* library, std::size_t, void*) {
        if (library->dlpi_name && *library->dlpi_name) dlopen(library->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

class GuiTestApplication : public ::testing::Environment {
 public:
  void SetUp() override {
#ifdef VELTRA_TEST_GL_SURFACE
    TOGLHostWidget::SetDefaultSurfaceFormat();
#endif
    static int argc = 1;
    static char name[] = "veltra_gui_tests";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
  }
  void TearDown() override {
    // What the tests freed late (a window's deleteLater) is freed first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A sanitizer build checks for leaks at the process's end, once the application and the statics
    // are freed: a block of ours that only their freeing loses is caught too. (What the system
    // libraries keep past that is named in scripts/lsan-gui.supp.)
    KeepLoadedLibraries();
    delete fApp;
    fApp = nullptr;
  }

 private:
  QApplication* fApp = nullptr;
};

[[maybe_unused]] ::testing::Environment* const guiApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiTestApplication);

}  // namespace

bool LeaksAreChecked() {
#if VELTRA_LEAK_CHECKED
  // The sanitizer reads its options from these two; a later one of the same name wins.
  bool checked = true;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"})
    for (const QString& option : qEnvironmentVariable(name).split(':', Qt::SkipEmptyParts))
      if (option.startsWith(QLatin1String("detect_leaks="))) checked = option != QLatin1String("detect_leaks=0");
  return checked;
#else
  return false;
#endif
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return done();
}

void ServePostedEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool OnOwnXServer() { return qEnvironmentVariable("VELTRA_OWN_X_SERVER") == QLatin1String("1"); }

void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, button, text] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      if (text) *text = box->text();
      if (QAbstractButton* b = box->button(button)) b->click();
      poll->stop();
      poll->deleteLater();
      return;
    }
  });
  poll->start();
}

::testing::AssertionResult GlyphsAdvanceAlike(const QFont& font) {
  const QFontMetricsF metrics(font);
  const QString probes = "il.WM";
  QString advances;
  bool alike = metrics.horizontalAdvance(probes[0]) > 0;
  for (QChar c : probes) {
    const qreal advance = metrics.horizontalAdvance(c);
    alike = alike && advance == metrics.horizontalAdvance(probes[0]);
    advances += QString(" '%1' %2").arg(c).arg(advance);
  }
  auto result = alike ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  return result << QFontInfo(font).family().toStdString() << " advances:" << advances.toStdString();
}

}  // namespace veltra::testing
