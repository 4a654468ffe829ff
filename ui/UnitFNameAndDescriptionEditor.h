#pragma once
// The small window in which a model is renamed and its description edited.

#include <string>

#include "UnitFSimpleEditor.h"

class QWidget;

namespace veltra {

class TFrameNameAndDescription;

class TFNameAndDescriptionEditor : public TFSimpleEditor {
  Q_OBJECT
 public:
  explicit TFNameAndDescriptionEditor(TFormOwner owner = TFormOwner::None());

  TFrameNameAndDescription* FrameNameAndDescription1;

  void FormCreate() override;
};

// True and both written back when applied; Cancel leaves both as they were. The window opens over
// the window given (the one whose model it edits), where the user looks, not where the window
// manager finds room.
bool EditModelNameAndDescription(std::string& name, std::string& description, const QWidget* over = nullptr);

}  // namespace veltra
