#include "UnitFLogDrawer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "FormStyles.h"

namespace veltra {

namespace {

// Set while the application asks its windows to close on the way out: a live log's drawer must
// not refuse that, or the program could never end while a log exists.
bool ApplicationQuitting = false;

class TQuitWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit) {
      ApplicationQuitting = true;
      // When another window refuses and the program goes on, drawers refuse again.
      QTimer::singleShot(0, qApp, [] { ApplicationQuitting = false; });
    }
    return false;
  }
};

}  // namespace

TFLogDrawer::TFLogDrawer(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint) {
  setObjectName("FLogDrawer");
  setWindowTitle("Log");
  Memo = CreateMonospaceView(this, "Memo", true);
  setCentralWidget(Memo);

  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("File");
  ActionSaveText = file->addAction("Save Text");
  ActionSaveText->setObjectName("SaveText");
  connect(ActionSaveText, &QAction::triggered, this, [this] { SaveText(); });

  resize(640, 240);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(x(), screen->geometry().height() - frameGeometry().height());
}

void TFLogDrawer::SetDestroyAfterClose(bool Value) {
  fDestroyAfterClose = Value;
  setAttribute(Qt::WA_DeleteOnClose, Value);
}

void TFLogDrawer::closeEvent(QCloseEvent* event) {
  // A live log's drawer can only be hidden by its log; a finished log's drawer belongs to the
  // user, and closing frees it (WA_DeleteOnClose).
  if (fDestroyAfterClose || ApplicationQuitting)
    event->accept();
  else
    event->ignore();
}

void TFLogDrawer::DeleteFirstLine() {
  if (fLineCount == 0) return;
  QTextCursor cursor(Memo->document());
  cursor.movePosition(QTextCursor::Start);
  if (fLineCount == 1) {
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  } else {
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
  --fLineCount;
}

void TFLogDrawer::AddLine(const QString& Line, const TLogLevel& Level, int MaxLines) {
  if (MaxLines > 0 && fLineCount >= MaxLines) DeleteFirstLine();
  QTextCursor cursor(Memo->document());
  cursor.movePosition(QTextCursor::End);
  if (fLineCount > 0) cursor.insertBlock();
  QTextCharFormat format;
  format.setForeground(QColor(Level.Red, Level.Green, Level.Blue));
  cursor.insertText(Line, format);
  ++fLineCount;
  Memo->setTextCursor(cursor);
  Memo->ensureCursorVisible();
}

void TFLogDrawer::LimitLines(int MaxLines) {
  while (MaxLines > 0 && fLineCount > MaxLines) DeleteFirstLine();
}

QString TFLogDrawer::LineText(int Index) const {
  return Memo->document()->findBlockByNumber(Index).text();
}

QColor TFLogDrawer::LineColour(int Index) const {
  const QTextBlock block = Memo->document()->findBlockByNumber(Index);
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::NextCharacter);
  return cursor.charFormat().foreground().color();
}

bool TFLogDrawer::SaveText() {
  QFileDialog dialog(this, "Save Text");
  dialog.setObjectName("SaveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("txt");
  dialog.setNameFilter("TextFile (*.txt)");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return SaveTextToFile(dialog.selectedFiles().first());
}

bool TFLogDrawer::SaveTextToFile(const QString& FileName) const {
  // Written beside the target and renamed over it only when complete.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next()) {
    if (fLineCount == 0) break;
    file.write(block.text().toUtf8());
    file.write("\r\n");
  }
  return file.commit();
}

TLogDrawerManager::TLogDrawerManager() { setObjectName("LogDrawerManager"); }

TLogDrawerManager* TLogDrawerManager::Instance() {
  static QPointer<TLogDrawerManager> instance;
  if (!instance) {
    instance = new TLogDrawerManager();
    // Freed with every drawer it still owns when the program leaves its event loop.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete instance.data(); });
    static QPointer<TQuitWatcher> watcher;
    if (!watcher) {
      watcher = new TQuitWatcher(qApp);
      qApp->installEventFilter(watcher);
    }
  }
  return instance;
}

namespace {

class TQtLogDrawerSink : public TLogDrawerSink {
 public:
  TQtLogDrawerSink() {
    Post([window = fWindow] {
      *window = new TFLogDrawer(TLogDrawerManager::Instance());
      (*window)->setAttribute(Qt::WA_QuitOnClose, false);
    });
  }
  void SetCaption(const std::string& Caption) override {
    Do([text = QString::fromStdString(Caption)](TFLogDrawer* w) { w->setWindowTitle(text); });
  }
  void SetVisible(bool Visible) override {
    Do([Visible](TFLogDrawer* w) { w->setVisible(Visible); });
  }
  void AddLine(const std::string& Line, const TLogLevel& Level, int MaxLines) override {
    Do([text = QString::fromStdString(Line), Level, MaxLines](TFLogDrawer* w) {
      w->AddLine(text, Level, MaxLines);
    });
  }
  void LimitLines(int MaxLines) override {
    Do([MaxLines](TFLogDrawer* w) { w->LimitLines(MaxLines); });
  }
  void SetDestroyAfterClose(bool Value) override {
    Do([Value](TFLogDrawer* w) { w->SetDestroyAfterClose(Value); });
  }
  void Destroy() override {
    Do([](TFLogDrawer* w) { delete w; });
  }

 private:
  template <class F>
  void Do(F action) {
    Post([window = fWindow, action = std::move(action)] {
      if (TFLogDrawer* w = window->data()) action(w);
    });
  }

  // Qt widgets live on the GUI thread: a call from elsewhere, or one made while earlier calls
  // still wait in the queue, is queued behind them so that the lines keep their order.
  void Post(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread() && fPending->load() == 0) {
      call();
      return;
    }
    ++*fPending;
    QMetaObject::invokeMethod(
        app,
        [pending = fPending, call = std::move(call)] {
          --*pending;
          call();
        },
        Qt::QueuedConnection);
  }

  // Read and written only on the GUI thread.
  std::shared_ptr<QPointer<TFLogDrawer>> fWindow = std::make_shared<QPointer<TFLogDrawer>>();
  std::shared_ptr<std::atomic<int>> fPending = std::make_shared<std::atomic<int>>(0);
};

}  // namespace

std::shared_ptr<TLogDrawerSink> CreateQtLogDrawer() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return std::make_shared<TQtLogDrawerSink>();
}

}  // namespace veltra
