/*
 * Creates a translator in FormCreate and frees it in the destructor unless it is flagged as
 * external.
 */
#include "UnitFTEditor.h"

namespace veltra {

TFTEditor::TFTEditor(TFormOwner owner) : TFEditor(owner) { setObjectName("FTEditor"); }

TFTEditor::~TFTEditor() {
  if (!fExternalTranslator) Free(fTranslator);
}

void TFTEditor::FormCreate() {
  TFEditor::FormCreate();
  fTranslator = ::veltra::NewObject<TTranslator>();
  fExternalTranslator = false;
}

}  // namespace veltra
