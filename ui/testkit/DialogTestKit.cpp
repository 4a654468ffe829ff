/*
 * Runs windows and prompts in tests without a person. TScriptedPrompts puts one shared state
 * behind both the prompt service and the lower layers' window hooks, so their questions draw on
 * one queue of answers and land in one record in the order asked. TModalScript hooks the opening
 * of modal windows and hands each to the next queued steps, which act on it through TModalRun;
 * what goes wrong is collected in Failures for the test to check. TFixtureFolder redirects the
 * program's folder to a temporary one. These objects restore the earlier state in their
 * destructors, so nested ones must end in reverse order.
 */
#include "DialogTestKit.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QPointer>
#include <QTextEdit>

#include <cstdlib>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "Projects.Manager.h"
#include "QtWindowHooks.h"

namespace veltra::testing {

namespace fs = std::filesystem;

TScriptedAnswer TScriptedAnswer::Press(TPromptAnswer button) {
  TScriptedAnswer a;
  a.Button = button;
  // Accept follows from the button, so the dialogs that look at Accept and the boxes that look at
  // Button agree: Ok and Yes accept, No and Cancel refuse.
  a.Accept = button == TPromptAnswer::paOk || button == TPromptAnswer::paYes;
  return a;
}

TScriptedAnswer TScriptedAnswer::Enter(const std::string& text) {
  TScriptedAnswer a = Press(TPromptAnswer::paOk);
  a.Text = text;
  return a;
}

TScriptedAnswer TScriptedAnswer::Cancel() { return Press(TPromptAnswer::paCancel); }

TScriptedAnswer TScriptedAnswer::Choose(TColor color) {
  TScriptedAnswer a = Press(TPromptAnswer::paOk);
  a.Color = color;
  return a;
}

// Shared by the service and the hooks, which may be called from a worker thread.
struct TScriptedPrompts::TState {
  // Guards both containers below. Note and Ask lock it themselves and it is not recursive, so
  // neither may be called with it held.
  mutable std::mutex Lock;
  std::deque<TScriptedAnswer> Answers;
  std::vector<TPromptRecord> Records;

  void Note(TPromptKind kind, const std::string& caption, const std::string& text,
            TPromptIcon icon = TPromptIcon::piNone) {
    std::lock_guard<std::mutex> guard(Lock);
    Records.push_back({kind, caption, text, icon, true});
  }
  // Records a question and takes its answer; Cancel when none is queued.
  TScriptedAnswer Ask(TPromptKind kind, const std::string& caption, const std::string& text,
                      TPromptIcon icon = TPromptIcon::piNone) {
    std::lock_guard<std::mutex> guard(Lock);
    // Answered is taken before the queue is popped; afterwards, the last answer would look like a
    // missing one.
    TPromptRecord record{kind, caption, text, icon, !Answers.empty()};
    Records.push_back(record);
    if (Answers.empty()) return TScriptedAnswer::Cancel();
    TScriptedAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

namespace {

class TScriptedPromptService : public TPromptService {
 public:
  explicit TScriptedPromptService(std::shared_ptr<TScriptedPrompts::TState> state)
      : fState(std::move(state)) {}

  TPromptAnswer MessageBox(const std::string& caption, const std::string& text, TPromptIcon icon,
                           TPromptButtons buttons) override {
    if (buttons == TPromptButtons::pbOk) {
      fState->Note(TPromptKind::pkMessageBox, caption, text, icon);
      return TPromptAnswer::paOk;
    }
    const TScriptedAnswer a = fState->Ask(TPromptKind::pkMessageBox, caption, text, icon);
    // Ask has released the lock by now, so the action may raise prompts or queue answers itself
    // without a deadlock.
    if (a.While) a.While();
    // An unanswered question gets the safe answer: No where there is no Cancel.
    if (a.Button == TPromptAnswer::paCancel && buttons == TPromptButtons::pbYesNo)
      return TPromptAnswer::paNo;
    // The button is not matched against those offered. AskYesNo compares with paYes, so an answer
    // made by Enter, which carries paOk, counts as a refusal there; queue Press(paYes) instead.
    return a.Button;
  }
  bool InputBox(const std::string& caption, const std::string& prompt,
                std::string& value) override {
    return Take(TPromptKind::pkInputBox, caption, prompt, value);
  }
  bool QueryText(const std::string& caption, const std::string& prompt,
                 std::string& text) override {
    return Take(TPromptKind::pkQueryText, caption, prompt, text);
  }
  bool SelectFolder(const std::string& caption, std::string& folder) override {
    return Take(TPromptKind::pkFolder, caption, "", folder);
  }
  bool SelectColor(TColor& color) override {
    const TScriptedAnswer a = fState->Ask(TPromptKind::pkColor, "", "");
    if (a.Accept) color = a.Color;
    return a.Accept;
  }

 protected:
  bool ChooseOpenFile(const TFileDialogRequest& request, std::string& fileName) override {
    return Take(TPromptKind::pkOpenFile, request.Title, request.Filter, fileName);
  }
  // SaveFileName calls this in a loop, so choosing an existing file uses a second answer for the
  // replace question unless ConfirmOverwrite is off. With the queue empty, that question gets No,
  // the next round gets Cancel here, and the loop ends with false.
  bool ChooseSaveFile(const TFileDialogRequest& request, std::string& fileName) override {
    return Take(TPromptKind::pkSaveFile, request.Title, request.Filter, fileName);
  }

 private:
  bool Take(TPromptKind kind, const std::string& caption, const std::string& text,
            std::string& value) {
    const TScriptedAnswer a = fState->Ask(kind, caption, text);
    // As with the real dialogs, a refusal leaves the caller's value unchanged.
    if (a.Accept) value = a.Text;
    return a.Accept;
  }
  std::shared_ptr<TScriptedPrompts::TState> fState;
};

}  // namespace

TScriptedPrompts::TScriptedPrompts() : fState(std::make_shared<TState>()) {
  fPrevious = InstallPrompts(std::make_unique<TScriptedPromptService>(fState));
  // The lower layers' boxes land in the same record; the rest stays with the Qt hooks, so wait
  // windows and calls from worker threads work as in the program.
  TWindowHooks hooks = QtWindowHooks();
  // The hooks capture this shared pointer and not the object, so a copy of a hook still held
  // elsewhere keeps a valid state after the object is gone.
  std::shared_ptr<TState> state = fState;
  hooks.AskYesNo = [state](const std::string& text) {
    return state->Ask(TPromptKind::pkMessageBox, "", text, TPromptIcon::piQuestion).Button ==
           TPromptAnswer::paYes;
  };
  hooks.AskYesNoCancel = [state](const std::string& text) {
    const TScriptedAnswer a = state->Ask(TPromptKind::pkMessageBox, "", text, TPromptIcon::piQuestion);
    if (a.While) a.While();
    // Yes gives true and No gives false; any other button, Cancel for an empty queue included,
    // gives an empty optional.
    if (a.Button == TPromptAnswer::paYes || a.Button == TPromptAnswer::paNo)
      return std::optional<bool>(a.Button == TPromptAnswer::paYes);
    return std::optional<bool>();
  };
  hooks.ShowError = [state](const std::string& text) {
    state->Note(TPromptKind::pkMessageBox, "", text, TPromptIcon::piError);
  };
  hooks.ShowMessage = [state](const std::string& text) {
    state->Note(TPromptKind::pkMessageBox, "", text, TPromptIcon::piInformation);
  };
  hooks.ShowHintAtCursor = [state](const std::string& text) {
    state->Note(TPromptKind::pkHint, "", text);
  };
  fHooks = std::make_unique<TScopedWindowHooks>(std::move(hooks));
}

TScriptedPrompts::~TScriptedPrompts() {
  // Undone in the reverse order of the constructor. The scripted service that InstallPrompts hands
  // back is dropped, and so destroyed, on the next line.
  fHooks.reset();
  InstallPrompts(std::move(fPrevious));
}

TScriptedPrompts& TScriptedPrompts::Answer(TScriptedAnswer answer) {
  std::lock_guard<std::mutex> guard(fState->Lock);
  fState->Answers.push_back(std::move(answer));
  return *this;
}

std::vector<TPromptRecord> TScriptedPrompts::Records() const {
  // The record is copied under the lock, so a test can walk through the result while worker
  // threads go on adding entries.
  std::lock_guard<std::mutex> guard(fState->Lock);
  return fState->Records;
}

std::size_t TScriptedPrompts::PendingAnswers() const {
  std::lock_guard<std::mutex> guard(fState->Lock);
  return fState->Answers.size();
}

void TScriptedPrompts::Clear() {
  std::lock_guard<std::mutex> guard(fState->Lock);
  fState->Answers.clear();
  fState->Records.clear();
}

// ---------------------------------------------------------------------------------------------

QWidget* TModalRun::Control(const std::string& name) const {
  const QString n = QString::fromStdString(name);
  // findChild searches descendants only, so the form itself has to be compared separately.
  if (fForm.objectName() == n) return &fForm;
  if (auto* w = fForm.findChild<QWidget*>(n)) return w;
  throw std::runtime_error("no control \"" + name + "\" in " + fForm.objectName().toStdString());
}

TModalRun& TModalRun::Fill(const std::string& name, const std::string& text) {
  QWidget* w = Control(name);
  const QString t = QString::fromStdString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // keyClicks types at the cursor and would otherwise add to the old text. Typed keys also pass
    // the edit's validator and length limit, so the edit may end up with less than was given.
    edit->clear();
    QTest::keyClicks(edit, t);  // as typed: the edit's signals fire as for a person
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // An existing item is preferred, even in an editable box, so that the current index changes as
    // it does when a person picks from the list.
    const int index = combo->findText(t);
    if (index >= 0)
      combo->setCurrentIndex(index);
    else if (combo->isEditable())
      combo->setCurrentText(t);
    else
      throw std::runtime_error("no item \"" + text + "\" in " + name);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->setPlainText(t);
  } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
    rich->setPlainText(t);
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    // Text that is not a number becomes 0, and the spin box then forces the value into its range.
    spin->setValue(t.toInt());
  } else if (auto* check = qobject_cast<QAbstractButton*>(w); check && check->isCheckable()) {
    // Only the exact text "True" checks the box; "true" unchecks it. setChecked emits toggled but
    // not clicked, so a handler connected to clicked needs Press instead.
    check->setChecked(t == "True");
  } else {
    throw std::runtime_error("control \"" + name + "\" takes no text");
  }
  return *this;
}

TModalRun& TModalRun::Press(const std::string& name) {
  const QString n = QString::fromStdString(name);
  // Actions are looked up first, so an action wins over a button of the same name.
  if (auto* action = fForm.findChild<QAction*>(n)) {
    if (!action->isEnabled()) throw std::runtime_error("action \"" + name + "\" is disabled");
    action->trigger();
    return *this;
  }
  auto* button = qobject_cast<QAbstractButton*>(Control(name));
  if (!button) throw std::runtime_error("\"" + name + "\" is not a button");
  // click() on a disabled button does nothing, so without this test the script would carry on as
  // if the press had worked.
  if (!button->isEnabled()) throw std::runtime_error("button \"" + name + "\" is disabled");
  button->click();
  return *this;
}

TModalRun& TModalRun::Key(const std::string& name, int qtKey) {
  QTest::keyClick(Control(name), Qt::Key(qtKey));
  return *this;
}

TModalScript::TModalScript() {
  // The hook holds this object's address, which is why the class cannot be copied.
  fPrevious = SetModalHook([this](TForm& form) { Run(form); });
}

TModalScript::~TModalScript() { SetModalHook(std::move(fPrevious)); }

TModalScript& TModalScript::Next(std::function<void(TModalRun&)> steps) {
  fSteps.push_back(std::move(steps));
  return *this;
}

void TModalScript::Run(TForm& form) {
  ++fRuns;
  const std::string title =
      form.objectName().toStdString() + " \"" + form.windowTitle().toStdString() + "\"";
  if (fSteps.empty()) {
    fFailures.push_back("unexpected modal window " + title);
    form.hide();
    return;
  }
  // The steps leave the queue before they run: if they open another modal window, Run is entered
  // again and must find the following entry at the front.
  auto steps = std::move(fSteps.front());
  fSteps.pop_front();
  // Turns null if the steps cause the form to be deleted, so the handler below does not touch a
  // dead window.
  QPointer<TForm> alive(&form);
  try {
    TModalRun run(form);
    steps(run);
  } catch (const std::exception& e) {
    fFailures.push_back(title + ": " + e.what());
    if (alive) alive->hide();
  }
}

// ---------------------------------------------------------------------------------------------

TFixtureFolder::TFixtureFolder() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer; the string
  // holds the real path afterwards.
  std::string pattern = (fs::temp_directory_path() / "veltra-fixture-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a fixture folder");
  fPath = pattern;
  for (const char* sub : {"Problems", "Lines", "Surfaces", "Solids"})
    fs::create_directories(fs::path(fPath) / sub);
  fPreviousExeDirectory = ApplicationManager().ExeDirectory();
  ApplicationManager().SetExeDirectory(fPath);
}

TFixtureFolder::~TFixtureFolder() {
  // The folder setting goes back before the files are removed, so the manager is not left pointing
  // at a deleted folder. The error_code form of remove_all reports a failure without throwing out
  // of the destructor.
  ApplicationManager().SetExeDirectory(fPreviousExeDirectory);
  std::error_code ec;
  fs::remove_all(fPath, ec);
}

std::string OnTopOnlyWhileActiveFault(QWidget& window) {
  std::string fault;
  for (const Qt::ApplicationState state : {Qt::ApplicationInactive, Qt::ApplicationActive}) {
    emit qGuiApp->applicationStateChanged(state);
    const QWindow* native = window.windowHandle();
    const bool onTop = native ? native->flags().testFlag(Qt::WindowStaysOnTopHint)
                              : window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // On top has to match being active. A window that stays on top in both states fails the first
    // round, giving "on top while the program is not in use; ", and passes the second.
    if (onTop != (state == Qt::ApplicationActive))
      fault += std::string(onTop ? "on top" : "not on top") + " while the program is " +
               (state == Qt::ApplicationActive ? "in use; " : "not in use; ");
  }
  emit qGuiApp->applicationStateChanged(QGuiApplication::applicationState());
  return fault;
}

}  // namespace veltra::testing
