/*
 * Shows text in an editable window and moves it to and from files. The ShowText overloads fill
 * RichEdit, which holds the window's one copy of the text, and the file methods read from it or
 * replace it. Text passes through WithNewLines on its way into the view, so inside the window a
 * line ends with a single LF, while files are written as UTF-8 with CR LF. A menu action asks for
 * a name through ChooseFile and then calls the dialog-free method that does the file work.
 */
#include "UnitFTextEditor.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>
#include <QStringList>

#include <utility>

#include "FormStyles.h"
#include "WindowHooks.h"

namespace veltra {

namespace {

// Filters of the dialogs; "*" rather than "*.*" so that files without a dot match too.
const char* const SaveFilter = "Text files *.txt (*.txt);;Any file (*)";
// Used by ReadFromFile alone; AddToFile also picks an existing file but shows SaveFilter.
const char* const OpenFilter = "Text file *.txt (*.txt);;Any file (*)";

// CR LF must go first: replacing single CRs first would turn each CR LF into two line ends.
QString WithNewLines(QString text) { return text.replace("\r\n", "\n").replace('\r', '\n'); }

// Lines of a text file: UTF-8, or Windows-1252 for a file that is not valid UTF-8 (made on
// Windows). Line ends CR LF, LF or CR; a final line end adds no empty line.
QStringList SplitFileLines(const QByteArray& bytes) {
  // The error state can be asked for only after decoding, so the bytes are decoded as UTF-8 first
  // and decoded again from the start when that failed.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) {
    QStringDecoder ansi("windows-1252");
    // Qt may lack the windows-1252 codec; Latin-1 is built in and differs from it only for bytes
    // 0x80 to 0x9F.
    text = ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
  }
  text = WithNewLines(text);
  if (text.isEmpty()) return {};
  // Drops one line end at most: "a\n\n" gives "a" and an empty line, and "\n" alone gives one
  // empty line.
  if (text.endsWith('\n')) text.chop(1);
  return text.split('\n');
}

// The last line gets its CR LF too, which SplitFileLines drops again, so a list read back has the
// same number of lines. An empty list makes an empty file.
bool WriteLines(const QString& fileName, const QStringList& lines) {
  // Written beside the target and renamed over it only when complete.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : lines) {
    file.write(line.toUtf8());
    file.write("\r\n");
  }
  // The results of the writes need no check of their own: after a failed write commit gives False
  // and leaves the old file in place.
  return file.commit();
}

// Blocks until the dialog closes; an empty result means that the user cancelled.
QString ChooseFile(QWidget* parent, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                   const char* filter) {
  QFileDialog dialog(parent);
  dialog.setObjectName("FileDialog");
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  dialog.setDefaultSuffix("txt");
  dialog.setNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

TFTextEditor::TFTextEditor(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FTextEditor");
  // Closing deletes the window, so it must be made with new, and a pointer to it is dead after the
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  RichEdit = CreateMonospaceView(this, "RichEdit", false);
  setCentralWidget(RichEdit);

  QMenu* file = menuBar()->addMenu("File");
  ActionSaveInto = file->addAction("Save into *.txt file", this, [this] { SaveIntoFile(); });
  ActionAddTo = file->addAction("Add to *.txt file", this, [this] { AddToFile(); });
  ActionReadFrom = file->addAction("Read from *.txt file", this, [this] { ReadFromFile(); });
  QMenu* fontMenu = menuBar()->addMenu("Font");
  ActionBrowseFont = fontMenu->addAction("Browse Font", this, [this] { BrowseFont(); });

  resize(442, 606);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Replaces the text and puts the caption in the title bar.
void TFTextEditor::ShowText(const std::string& caption, const std::string& text) {
  setWindowTitle(QString::fromStdString(caption));
  show();
  RichEdit->setPlainText(WithNewLines(QString::fromStdString(text)));
}

// The lines as one text, one line each. The view takes it in one piece: appending line by line
// lays the view out again for every line, which takes minutes for the hundreds of thousands of
// lines a large result prints.
static QString JoinedLines(const TStringArray& lines, QStringList first = {}) {
  QStringList all = std::move(first);
  all.reserve(all.size() + qsizetype(lines.size()));
  // An element may hold line ends itself: "a\rb" takes two lines in the view.
  for (const std::string& line : lines) all.append(WithNewLines(QString::fromStdString(line)));
  return all.join('\n');
}

void TFTextEditor::ShowText(const std::string& caption, const TStringArray& lines) {
  setWindowTitle(QString::fromStdString(caption));
  RichEdit->setPlainText(JoinedLines(lines));
  show();
}

void TFTextEditor::ShowText(const std::string& caption, const std::string& title,
                            const TStringArray& lines) {
  setWindowTitle(QString::fromStdString(caption));
  // The title's own line end leaves an empty line between the title and the lines.
  RichEdit->setPlainText(JoinedLines(lines, {WithNewLines(QString::fromStdString(title + "\r"))}));
  show();
}

// A False showCaption leaves the title as it was. The window is shown before the file is read, so
// it stays open, with its text unchanged, when the file cannot be read.
void TFTextEditor::ShowText(const std::string& caption, const std::string& fileName,
                            bool showCaption) {
  if (showCaption) setWindowTitle(QString::fromStdString(caption));
  show();
  LoadTextFromFile(QString::fromStdString(fileName));
}

TStringArray TFTextEditor::Lines() const {
  TStringArray lines;
  const QString text = RichEdit->toPlainText();
  // Splitting an empty text would give one empty line; an empty editor has none. "a\n" gives "a"
  // and an empty line.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
  return lines;
}

bool TFTextEditor::SaveTextToFile(const QString& fileName) {
  const QString text = RichEdit->toPlainText();
  // The same rule as in Lines: an empty editor must write an empty file, not a lone CR LF.
  if (WriteLines(fileName, text.isEmpty() ? QStringList() : text.split('\n'))) return true;
  WindowHooks().ShowError("Cannot write the file " + fileName.toStdString());
  return false;
}

// Rewrites the whole file rather than appending, so the old part also becomes UTF-8 with CR LF. A
// file holding "a" without a line end, plus the text "b", becomes "a\r\nb\r\n".
bool TFTextEditor::AddTextToFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    WindowHooks().ShowError("Cannot read the file " + fileName.toStdString());
    return false;
  }
  QStringList lines = SplitFileLines(file.readAll());
  // Closed before the rewrite, as Windows does not let an open file be replaced.
  file.close();
  const QString text = RichEdit->toPlainText();
  if (!text.isEmpty()) lines += text.split('\n');
  if (WriteLines(fileName, lines)) return true;
  WindowHooks().ShowError("Cannot write the file " + fileName.toStdString());
  return false;
}

bool TFTextEditor::LoadTextFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    WindowHooks().ShowError("Cannot read the file " + fileName.toStdString());
    return false;
  }
  // Reached only when the file has opened, so a failure keeps the present text.
  RichEdit->setPlainText(SplitFileLines(file.readAll()).join('\n'));
  return true;
}

bool TFTextEditor::SaveIntoFile() {
  const QString name = ChooseFile(this, QFileDialog::AcceptSave, QFileDialog::AnyFile, SaveFilter);
  // A cancelled dialog gives False without an error box.
  return !name.isEmpty() && SaveTextToFile(name);
}

bool TFTextEditor::AddToFile() {
  // The chosen file must exist already: its lines come first.
  const QString name =
      ChooseFile(this, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, SaveFilter);
  return !name.isEmpty() && AddTextToFile(name);
}

bool TFTextEditor::ReadFromFile() {
  const QString name =
      ChooseFile(this, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, OpenFilter);
  return !name.isEmpty() && LoadTextFromFile(name);
}

bool TFTextEditor::BrowseFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, RichEdit->font(), this);
  // On cancel the font stays as it was.
  if (ok) RichEdit->setFont(font);
  return ok;
}

// The window has no parent and frees itself when closed, so the caller must not delete it after
// that.
TFTextEditor* ShowTextWindow(const std::string& caption, const std::string& text) {
  auto* window = new TFTextEditor();
  window->ShowText(caption, text);
  return window;
}

TFTextEditor* ShowTextLinesWindow(const std::string& caption, const TStringArray& lines) {
  auto* window = new TFTextEditor();
  window->ShowText(caption, lines);
  return window;
}

TFTextEditor* ShowTextFileWindow(const std::string& caption, const std::string& fileName,
                                 bool showCaption) {
  auto* window = new TFTextEditor();
  window->ShowText(caption, fileName, showCaption);
  return window;
}

}  // namespace veltra
