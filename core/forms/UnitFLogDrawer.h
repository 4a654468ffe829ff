#pragma once
// The log's window: a read-only monospace view of the lines, with "File" -> "Save Text".

#include <QMainWindow>
#include <QString>
#include <memory>

#include "Log.h"

class QPlainTextEdit;
class QAction;

namespace veltra {

class TFLogDrawer : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFLogDrawer(QWidget* parent = nullptr);

  bool DestroyAfterClose() const { return fDestroyAfterClose; }
  void SetDestroyAfterClose(bool Value);

  void AddLine(const QString& Line, const TLogLevel& Level, int MaxLines);
  void LimitLines(int MaxLines);
  int LineCount() const { return fLineCount; }
  QString LineText(int Index) const;
  QColor LineColour(int Index) const;

  // "Save Text": asks for a file and saves the whole text into it.
  bool SaveText();
  bool SaveTextToFile(const QString& FileName) const;

  QPlainTextEdit* Memo;
  QAction* ActionSaveText;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void DeleteFirstLine();
  bool fDestroyAfterClose = false;
  int fLineCount = 0;
};

// Owns every drawer window, so that drawers left open are freed when the program ends.
class TLogDrawerManager : public QWidget {
  Q_OBJECT
 public:
  static TLogDrawerManager* Instance();  // GUI thread only; made on first use

 private:
  TLogDrawerManager();
};

// The drawer factory of the log for a program with windows. Calls may come from any thread: they
// run at once on the GUI thread when nothing is queued, else they are queued to it in call order.
std::shared_ptr<TLogDrawerSink> CreateQtLogDrawer();

}  // namespace veltra
