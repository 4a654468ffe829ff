// Compiled into each window test executable (not into a library): its environment registers
// itself during static initialisation, which a library member nobody refers to would never do.

#include "GuiTestApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QThread>

#ifdef VELTRA_TEST_GL_SURFACE
#include "Graphix.OGLHost.h"
#endif

namespace veltra::testing {

namespace {

// Qt's accessibility bridge watches the session bus from the first window on, and freeing the
// application ends that watch by a call it posts to the thread that serves the bus. A process that
// ends before that thread took the call leaves the call and its strings to the leak check (about one
// process in a window-test run on two loaded cores). A call on the bus that waits for its answer is
// taken by that thread after everything posted to it before, so that nothing is left in flight.
void AwaitTheSessionBusThread() {
  // Attaches to the bridge's connection where there is one; opens none.
  QDBusConnection bus(QStringLiteral("qt_default_session_bus"));
  if (!bus.isConnected()) return;
  bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
           QDBus::Block, 10000);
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
    delete fApp;
    fApp = nullptr;
    AwaitTheSessionBusThread();
  }

 private:
  QApplication* fApp = nullptr;
};

[[maybe_unused]] ::testing::Environment* const guiApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiTestApplication);

}  // namespace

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
