/*
 * Turns the windows' questions into Qt dialogs and settles what happens around them. Prompts()
 * hands out the one service in force, which InstallPrompts can swap. The base class adds the
 * default extension, the replace question and the error count, and leaves the bare dialogs to the
 * virtual methods of a subclass. A command scope remembers the error count at its start, so a
 * failing command can tell whether the user has read the cause already. Exceptions reported by
 * ReportCurrentException use the same error box and so count as well.
 */
#include "Veltra.Prompts.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "AskingWindow.h"
#include "MessageBoxes.h"
#include "UnitFTextQuery.h"
#include "WindowHooks.h"

namespace veltra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::Icon BoxIcon(TPromptIcon icon) {
  switch (icon) {
    case TPromptIcon::piInformation: return QMessageBox::Information;
    case TPromptIcon::piWarning: return QMessageBox::Warning;
    case TPromptIcon::piError: return QMessageBox::Critical;
    case TPromptIcon::piQuestion: return QMessageBox::Question;
    case TPromptIcon::piNone: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(TPromptButtons buttons) {
  switch (buttons) {
    case TPromptButtons::pbOk: return QMessageBox::Ok;
    case TPromptButtons::pbOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TPromptButtons::pbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case TPromptButtons::pbYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// ShowError, ShowInformation and AskYesNo pass an empty caption and rely on this fallback: first
// the application's display name, then a fixed title.
QString BoxTitle(const std::string& caption) {
  if (!caption.empty()) return Q(caption);
  const QString title = QGuiApplication::applicationDisplayName();
  return title.isEmpty() ? QStringLiteral("VELTRAY") : title;
}

class TQtPromptService : public TPromptService {
 public:
  TPromptAnswer MessageBox(const std::string& caption, const std::string& text, TPromptIcon icon,
                           TPromptButtons buttons) override {
    switch (ExecuteMessageBox(BoxIcon(icon), BoxTitle(caption), Q(text), BoxButtons(buttons))) {
      case QMessageBox::Ok: return TPromptAnswer::paOk;
      case QMessageBox::Yes: return TPromptAnswer::paYes;
      case QMessageBox::No: return TPromptAnswer::paNo;
      // Whatever is not Ok, Yes or No counts as Cancel, so callers of a yes/no box compare with
      // paYes rather than with paNo.
      default: return TPromptAnswer::paCancel;
    }
  }

  bool InputBox(const std::string& caption, const std::string& prompt,
                std::string& value) override {
    QInputDialog dialog;
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Q(prompt));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(Q(value));
    // Has to come before exec, which does not return until the dialog is closed.
    StackOverAskingWindow(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue().toStdString();
    return true;
  }

  bool QueryText(const std::string& caption, const std::string& prompt,
                 std::string& text) override {
    return ExecuteTextQuery(caption, prompt, text);
  }

  bool SelectFolder(const std::string& caption, std::string& folder) override {
    QFileDialog dialog(nullptr, Q(caption), Q(folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    StackOverAskingWindow(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    folder = dialog.selectedFiles().first().toStdString();
    return true;
  }

  bool SelectColor(TColor& color) override {
    QColorDialog dialog(ColorToQColor(color));
    StackOverAskingWindow(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return false;
    // Red goes in the low byte, then green, then blue: red 255, green 128, blue 0 gives 255 + 128
    // * 256 = 33023.
    color = TColor(chosen.red()) | (TColor(chosen.green()) << 8) | (TColor(chosen.blue()) << 16);
    return true;
  }

 protected:
  bool ChooseOpenFile(const TFileDialogRequest& request, std::string& fileName) override {
    return Choose(request, fileName, false);
  }
  bool ChooseSaveFile(const TFileDialogRequest& request, std::string& fileName) override {
    return Choose(request, fileName, true);
  }

 private:
  static bool Choose(const TFileDialogRequest& request, std::string& fileName, bool save) {
    QFileDialog dialog(nullptr, Q(request.Title), Q(request.InitialDir));
    const QStringList filters = ConvertFileFilter(request.Filter);
    // The test also protects the clamp below, whose upper bound must not be under 1. With two
    // filters, a FilterIndex of 0 selects the first and 5 selects the second.
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      const int index = std::clamp(request.FilterIndex, 1, int(filters.size())) - 1;
      dialog.selectNameFilter(filters[index]);
    }
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet; ExistingFile refuses one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The service asks about replacing once the default extension is on the name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.FileName.empty()) dialog.selectFile(Q(request.FileName));
    StackOverAskingWindow(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().first().toStdString();
    return true;
  }
};

// Gives access to the owning slot itself, so InstallPrompts can exchange its content. The Qt
// service is made at the first call, even when that call comes from InstallPrompts, which then
// returns it as the previous one.
std::unique_ptr<TPromptService>& Installed() {
  static std::unique_ptr<TPromptService> service = CreateQtPromptService();
  return service;
}

}  // namespace

bool TPromptService::OpenFileName(const TFileDialogRequest& request, std::string& fileName) {
  // A separate string keeps the caller's fileName untouched when the dialog is cancelled.
  std::string chosen;
  if (!ChooseOpenFile(request, chosen)) return false;
  fileName = WithDefaultExtension(chosen, request.DefaultExt);
  return true;
}

bool TPromptService::SaveFileName(const TFileDialogRequest& request, std::string& fileName) {
  for (;;) {
    std::string chosen;
    if (!ChooseSaveFile(request, chosen)) return false;
    // The extension goes on before the existence test, so typing "model" with default "gprm" asks
    // about "model.gprm", the file that would really be replaced.
    chosen = WithDefaultExtension(chosen, request.DefaultExt);
    std::error_code ec;
    // The error_code form of exists does not throw; a path that cannot be examined counts as
    // absent and is accepted without a question. An answer other than Yes starts the loop again
    // with the same request.
    if (request.ConfirmOverwrite && std::filesystem::exists(chosen, ec) &&
        MessageBox(request.Title, chosen + " already exists.\rDo you want to replace it?",
                   TPromptIcon::piWarning, TPromptButtons::pbYesNo) != TPromptAnswer::paYes)
      continue;
    fileName = chosen;
    return true;
  }
}

void TPromptService::ShowError(const std::string& text) {
  // Noted before the box opens, so the error stays noted even if showing the box throws.
  NoteErrorShown();
  MessageBox("", text, TPromptIcon::piError, TPromptButtons::pbOk);
}

namespace {

// The error count at the start of each command running, the innermost last.
std::vector<long>& CommandMarks() {
  // Marks are kept per thread, so commands running on different threads do not pop each other's
  // entries.
  thread_local std::vector<long> marks;
  return marks;
}

}  // namespace

TCommandScope::TCommandScope() { CommandMarks().push_back(ErrorsShown()); }
TCommandScope::~TCommandScope() { CommandMarks().pop_back(); }

// If a command starts at count 3 and one error is shown, 4 > 3 gives true. A nested command
// starting then has mark 4 and gets false until a further error; once it ends, the outer mark 3
// applies again.
bool CommandToldAnError() { return !CommandMarks().empty() && ErrorsShown() > CommandMarks().back(); }

void ShowCommandFailure(const std::string& text) {
  if (!CommandToldAnError()) Prompts().ShowInformation(text);
}

void TPromptService::ShowInformation(const std::string& text) {
  MessageBox("", text, TPromptIcon::piInformation, TPromptButtons::pbOk);
}

bool TPromptService::AskYesNo(const std::string& text) {
  return MessageBox("", text, TPromptIcon::piQuestion, TPromptButtons::pbYesNo) ==
         TPromptAnswer::paYes;
}

TPromptService& Prompts() { return *Installed(); }

std::unique_ptr<TPromptService> InstallPrompts(std::unique_ptr<TPromptService> service) {
  // Null is replaced here, so the slot stays filled and Prompts() can dereference it. The caller
  // owns the service returned and must keep it to put it back later.
  if (!service) service = CreateQtPromptService();
  return std::exchange(Installed(), std::move(service));
}

std::unique_ptr<TPromptService> CreateQtPromptService() {
  return std::make_unique<TQtPromptService>();
}

QStringList ConvertFileFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split('|');
  QStringList result;
  // Parts are taken in pairs, and a last part without a partner is dropped: "A|*.a|B" gives one
  // filter. An empty text splits into a single empty part and gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    // Qt separates patterns by spaces, so "*.jpg; *.png" becomes "*.jpg *.png" once simplified()
    // has merged the double space.
    patterns.replace(';', ' ');
    patterns = patterns.simplified();
    // Qt reads the patterns from the last parentheses of the text: the design's description may
    // carry them already or not.
    const QString shown = "(" + patterns + ")";
    if (!description.endsWith(shown)) description += (description.isEmpty() ? "" : " ") + shown;
    result << description;
  }
  return result;
}

std::string WithDefaultExtension(const std::string& fileName, const std::string& ext) {
  if (ext.empty() || fileName.empty()) return fileName;
  // An extension already there wins, even a different one: "model.txt" stays as it is when the
  // default is "gprm". A dot in a folder name does not count.
  if (std::filesystem::path(fileName).has_extension()) return fileName;
  return fileName + (ext.front() == '.' ? "" : ".") + ext;
}

bool QueryText(const std::string& caption, const std::string& prompt, std::string& text) {
  return Prompts().QueryText(caption, prompt, text);
}

// An exception_ptr cannot be inspected directly, so it is thrown again and caught by type. A null
// pointer gives an empty text.
std::string ExceptionText(std::exception_ptr failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
  return "";
}

void ReportCurrentException() {
  const std::string text = ExceptionText(std::current_exception());
  try {
    Prompts().ShowError(text);
  } catch (...) {
    // The report itself must not throw out of the slot it guards.
  }
}

}  // namespace veltra
