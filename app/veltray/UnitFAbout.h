#pragma once
// The About window: a picture at the top left and the program's texts in labels at the right, with
// a button that shows the warranty disclaimer. The texts come from virtual operations that a
// program's own About window fills; the picture is read from the program's folder on every show
// and dropped again on close.

#include <string>

#include "UnitFVeltra.h"

class QLabel;
class QPushButton;

namespace veltra {

class TFormAbout : public TFVeltra {
  Q_OBJECT
 public:
  explicit TFormAbout(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelProgram;
  QLabel* LabelVersion;
  QLabel* LabelSystem;
  QLabel* LabelCopyright;
  QLabel* LabelInfo;
  QLabel* LabelNote;
  QLabel* ImageVeltra;
  QPushButton* ButtonWarranty;

  // Fills the caption and the labels; not the tool-form creation (the About window keeps its own
  // colour).
  void FormCreate() override;

  virtual std::string GetCaption() { return {}; }
  virtual std::string GetProgramText() { return {}; }
  virtual std::string GetVersionText() { return {}; }
  virtual std::string GetSystemText();
  virtual std::string GetWarrantyText();
  virtual std::string GetCopyrightText() { return {}; }
  virtual std::string GetInfoText() { return {}; }
  virtual std::string GetNoteText() { return {}; }
  virtual std::string ImageFileName() const = 0;

  void FormShow();
  void ButtonWarrantyClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void FormClose(TCloseAction& action) override;
};

}  // namespace veltra
