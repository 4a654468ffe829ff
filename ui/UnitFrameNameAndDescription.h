#pragma once
// An object's name and its multi-line description. The system keeps a description's lines joined
// by a lone carriage return; the frame converts at its edge, so callers give and get that form.

#include <QFrame>

#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace veltra {

class TFrameNameAndDescription : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameNameAndDescription(QWidget* parent = nullptr);

  QGroupBox* GroupBoxData;
  QLineEdit* LabeledEditName;
  QLabel* LabeledEditNameLabel;
  QLabel* LabelDescription;
  QPlainTextEdit* RichEditDescription;

  std::string Name() const;
  void SetName(const std::string& value);
  std::string Description() const;
  void SetDescription(const std::string& value);

  // Turns double buffering on whatever db says.
  void SetDoubleBuffered(bool db);
  bool DoubleBuffered() const { return fDoubleBuffered; }

 private:
  bool fDoubleBuffered = false;
};

}  // namespace veltra
