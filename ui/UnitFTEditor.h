#pragma once
// An editor window that evaluates formulas with a translator of its own.

#include "Analytics.h"
#include "UnitFEditor.h"

namespace veltra {

class TFTEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFTEditor(TFormOwner owner = TFormOwner::Application());
  ~TFTEditor() override;

  void FormCreate() override;
  TTranslator* Translator() const { return fTranslator; }
  bool ExternalTranslator() const { return fExternalTranslator; }

 protected:
  TTranslator* fTranslator = nullptr;
  bool fExternalTranslator = false;
};

}  // namespace veltra
