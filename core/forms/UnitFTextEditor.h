#pragma once
// The text window: shows a report, a list of lines or a file, and lets the user save it, add it
// to a file, read a file into it or change its font.

#include <QMainWindow>
#include <QString>
#include <string>

#include "BaseTypes.h"

class QAction;
class QPlainTextEdit;

namespace veltra {

class TFTextEditor : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFTextEditor(QWidget* parent = nullptr);

  void ShowText(const std::string& caption, const std::string& text);
  void ShowText(const std::string& caption, const TStringArray& lines);
  void ShowText(const std::string& caption, const std::string& title, const TStringArray& lines);
  void ShowText(const std::string& caption, const std::string& fileName, bool showCaption);

  // The menu actions; False when the user cancels the dialog or the file cannot be used.
  bool SaveIntoFile();
  bool AddToFile();
  bool ReadFromFile();
  bool BrowseFont();

  // The file parts of the actions, without dialogs. An unreadable or unwritable file is reported
  // through the error box and gives False.
  bool SaveTextToFile(const QString& fileName);
  bool AddTextToFile(const QString& fileName);
  bool LoadTextFromFile(const QString& fileName);

  TStringArray Lines() const;

  QPlainTextEdit* RichEdit;
  QAction* ActionSaveInto;
  QAction* ActionAddTo;
  QAction* ActionReadFrom;
  QAction* ActionBrowseFont;
};

// Each opens a new non-modal text window owned by the application.
TFTextEditor* ShowTextWindow(const std::string& caption, const std::string& text);
TFTextEditor* ShowTextLinesWindow(const std::string& caption, const TStringArray& lines);
TFTextEditor* ShowTextFileWindow(const std::string& caption, const std::string& fileName,
                                 bool showCaption);

}  // namespace veltra
