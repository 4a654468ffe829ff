#include "QtWindowHooks.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <exception>
#include <optional>
#include <string>

#include "Log.h"
#include "MessageBoxes.h"
#include "UnitFHint.h"
#include "UnitFLogDrawer.h"
#include "UnitProgressForm.h"
#include "UnitWaitForm.h"

namespace veltra {

namespace {

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void RunOnGui(const std::function<void()>& call) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || OnGuiThread()) {
    call();
    return;
  }
  // Blocks until the GUI thread has run the call; an exception of the call is carried back to the
  // caller instead of escaping into the event loop.
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      app,
      [&] {
        try {
          call();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

QString BoxTitle() {
  const QString title = QGuiApplication::applicationDisplayName();
  return title.isEmpty() ? QStringLiteral("VELTRAY") : title;
}

QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const std::string& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  return ExecuteMessageBox(icon, BoxTitle(), QString::fromStdString(text), buttons, defaultButton);
}

}  // namespace

TWindowHooks QtWindowHooks() {
  TWindowHooks h;
  h.AskYesNo = [](const std::string& text) {
    bool yes = false;
    RunOnGui([&] {
      yes = ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
            QMessageBox::Yes;
    });
    return yes;
  };
  h.AskYesNoCancel = [](const std::string& text) {
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    RunOnGui([&] {
      answer = ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                       QMessageBox::Yes);
    });
    if (answer == QMessageBox::Cancel) return std::optional<bool>();
    return std::optional<bool>(answer == QMessageBox::Yes);
  };
  h.ShowError = [](const std::string& text) {
    RunOnGui([&] { ShowBox(QMessageBox::Critical, text, QMessageBox::Ok); });
  };
  h.ShowMessage = [](const std::string& text) {
    RunOnGui([&] { ShowBox(QMessageBox::Information, text, QMessageBox::Ok); });
  };
  h.ProcessMessages = [] {
    // Only the GUI thread has messages to process. Inside a read or a write of a model the user's
    // input stays queued until it has ended.
    if (!OnGuiThread()) return;
    if (ModelStoreStepRunning())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    else
      QCoreApplication::processEvents();
  };
  h.RunOnGuiThread = [](const std::function<void()>& call) { RunOnGui(call); };
  h.PostToGuiThread = [](std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || OnGuiThread())
      call();
    else
      QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
  };
  h.ShowWaitWindow = [](const std::string& title) {
    auto window = std::make_shared<QPointer<TFWait>>();
    RunOnGui([&] {
      *window = new TFWait();
      (*window)->setWindowTitle(QString::fromStdString(title));
      (*window)->show();
      QCoreApplication::processEvents();
    });
    return std::function<void()>([window] {
      RunOnGui([&] {
        if (TFWait* w = window->data()) {
          w->Finish();
          delete w;
        }
      });
    });
  };
  h.ShowProgressWindow = [](const std::string& title) {
    auto window = std::make_shared<QPointer<TFProgress>>();
    RunOnGui([&] {
      *window = new TFProgress();
      (*window)->setWindowTitle(QString::fromStdString(title));
      (*window)->show();
    });
    TProgressWindow handle;
    handle.SetCaption = [window](const std::string& caption) {
      RunOnGui([&] {
        if (TFProgress* w = window->data()) w->setWindowTitle(QString::fromStdString(caption));
      });
    };
    handle.SetProgress = [window](int percent, const std::string& label) {
      RunOnGui([&] {
        if (TFProgress* w = window->data()) w->ShowProgress(percent, QString::fromStdString(label));
      });
    };
    handle.Close = [window] {
      RunOnGui([&] {
        if (TFProgress* w = window->data()) {
          w->close();
          delete w;
        }
      });
    };
    return handle;
  };
  h.ShowHintAtCursor = [](const std::string& hint) { RunOnGui([&] { ShowHintAtCursor(hint); }); };
  h.StoreStepEnded = [] {
    // The input the step held back lies in the window system's queue, which the event loop looks
    // at only when woken: unwoken, a click made during a save would wait for the user's next move.
    // Only woken here, the loop serves it once the command has returned.
    if (!OnGuiThread()) return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
  };
  return h;
}

void InstallQtWindowHooks() {
  InstallWindowHooks(QtWindowHooks());
  SetLogDrawerFactory(CreateQtLogDrawer);
}

}  // namespace veltra
