#pragma once
// Every question the windows put to the user goes through one prompt service: message boxes, the
// input box, the one-line text query, the file, folder and colour dialogs. The program installs
// the Qt service; tests install a scripted one that answers from a queue and records what was
// asked. The service also does the parts of a file dialog that must not depend on the dialog
// itself: the design's filter texts ("Problem files (*.gprm)|*.gprm|All files|*.*") are converted
// in one place, a name typed without extension gets the default one, and an existing file is
// only replaced after the user agreed.
//
// The error report of the windows: a handler connected to a control catches every exception at
// its edge (Guarded) and shows the exception's text in an error box, so no exception ever leaves
// a Qt slot.

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform.Forms.h"
#include "WindowHooks.h"

namespace veltra {

enum class TPromptIcon { piNone, piInformation, piWarning, piError, piQuestion };
enum class TPromptButtons { pbOk, pbOkCancel, pbYesNo, pbYesNoCancel };
enum class TPromptAnswer { paOk, paCancel, paYes, paNo };

struct TFileDialogRequest {
  std::string Title;
  std::string Filter;  // design form: pairs "description|patterns" joined by '|'
  int FilterIndex = 1;  // 1-based, as the design counts
  std::string DefaultExt;  // without the dot
  std::string InitialDir;
  std::string FileName;
  // Whether a save dialog asks before a file that exists is chosen; off where the command asks
  // itself, naming every file it would replace.
  bool ConfirmOverwrite = true;
};

class TPromptService {
 public:
  virtual ~TPromptService() = default;

  virtual TPromptAnswer MessageBox(const std::string& caption, const std::string& text,
                                   TPromptIcon icon, TPromptButtons buttons) = 0;
  // The input box: True and the typed value when confirmed; value unchanged otherwise.
  virtual bool InputBox(const std::string& caption, const std::string& prompt,
                        std::string& value) = 0;
  // The one-line text query window; same contract as InputBox.
  virtual bool QueryText(const std::string& caption, const std::string& prompt,
                         std::string& text) = 0;
  virtual bool SelectFolder(const std::string& caption, std::string& folder) = 0;
  virtual bool SelectColor(TColor& color) = 0;

  // The file dialogs; fileName gets the chosen name with the default extension added when it
  // has none. Saving over an existing file asks first; No shows the dialog again.
  bool OpenFileName(const TFileDialogRequest& request, std::string& fileName);
  bool SaveFileName(const TFileDialogRequest& request, std::string& fileName);

  void ShowError(const std::string& text);
  void ShowInformation(const std::string& text);
  bool AskYesNo(const std::string& text);

 protected:
  // The bare dialogs: the name the user chose, or False when cancelled.
  virtual bool ChooseOpenFile(const TFileDialogRequest& request, std::string& fileName) = 0;
  virtual bool ChooseSaveFile(const TFileDialogRequest& request, std::string& fileName) = 0;
};

// The service in force (the Qt one until another is installed).
TPromptService& Prompts();
// Installs a service and returns the one it replaces (nullptr puts the Qt service back).
std::unique_ptr<TPromptService> InstallPrompts(std::unique_ptr<TPromptService> service);
std::unique_ptr<TPromptService> CreateQtPromptService();

// The design's filter text as Qt filters, one per description/pattern pair.
QStringList ConvertFileFilter(const std::string& filter);
// The name with ".ext" appended when its last part has no extension and ext is not empty.
std::string WithDefaultExtension(const std::string& fileName, const std::string& ext);

// The one-line text query through the prompt service.
bool QueryText(const std::string& caption, const std::string& prompt, std::string& text);

// The text an exception shows in the error report.
std::string ExceptionText(std::exception_ptr failure);
// Shows the current exception in the error report; call inside a catch block.
void ReportCurrentException();

// One refusal, one box. A command is what one handler run through Guarded does; while it runs, a
// command scope marks the error boxes shown so far. The command tells its own failure through
// ShowCommandFailure, which shows nothing when one of the command's steps told an error in a box
// already: the user reads the cause once, not a second box without it.
class TCommandScope {
 public:
  TCommandScope();
  ~TCommandScope();
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;
};
// True when an error box was shown since the innermost command began (false outside any command).
bool CommandToldAnError();
// The information box of a command that failed, unless the command told an error already.
void ShowCommandFailure(const std::string& text);

namespace guarded_detail {
// Calls the handler with the arguments, or with none when it takes none.
template <class F, class... A>
void CallWithWhatItTakes(const F& handler, A&&... args) {
  if constexpr (std::is_invocable_v<const F&, A...>)
    handler(std::forward<A>(args)...);
  else
    handler();
}
}  // namespace guarded_detail

// Wraps a handler so that any exception it throws ends in the error report. Signal arguments the
// handler does not take (a button's checked flag) are dropped. The handler runs as one command.
// The wrapper takes only the arguments the handler can be called with, with or without them: Qt asks
// which of a signal's argument lists a slot takes, and the answer must not need the wrapper's body.
template <class F>
auto Guarded(F handler) {
  return [handler = std::move(handler)](auto&&... args) -> void
           requires(std::is_invocable_v<const F&, decltype(args)...> || std::is_invocable_v<const F&>)
  {
    const TCommandScope command;
    try {
      guarded_detail::CallWithWhatItTakes(handler, std::forward<decltype(args)>(args)...);
    } catch (...) {
      ReportCurrentException();
    }
  };
}

// Wraps a timer's handler as Guarded does. A read or a save of a model serves timers between its
// objects, so a timer started before it would act in its middle, on a model half read or half
// written: a tick inside such a step is passed over, and the timer acts at its next tick after it.
template <class F>
auto GuardedTick(F handler) {
  return Guarded([handler = std::move(handler)] {
    if (!ModelStoreStepRunning()) handler();
  });
}

}  // namespace veltra
