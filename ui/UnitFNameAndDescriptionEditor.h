#pragma once
// The small window in which a model is renamed and its description edited.

#include <string>

#include "UnitFSimpleEditor.h"

namespace veltra {

class TFrameNameAndDescription;

class TFNameAndDescriptionEditor : public TFSimpleEditor {
  Q_OBJECT
 public:
  explicit TFNameAndDescriptionEditor(TFormOwner owner = TFormOwner::None());

  TFrameNameAndDescription* FrameNameAndDescription1;

  void FormCreate() override;
};

// True and both written back when applied; Cancel leaves both as they were.
bool EditModelNameAndDescription(std::string& name, std::string& description);

}  // namespace veltra
