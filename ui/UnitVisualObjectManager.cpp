/*
 * Mirrors the list selection in the view through VisualizeProcedure; without one, the list works
 * as the plain manager. The base Execute restores the selection through RefreshSelectedData, so
 * preselected objects are shown before the user acts.
 */
#include "UnitVisualObjectManager.h"

#include <QListWidget>

namespace veltra {

TFVisualObjectManager::TFVisualObjectManager(TFormOwner owner) : TFObjectManager(owner) {
  setObjectName("FVisualObjectManager");
}

void TFVisualObjectManager::VisualizeSelection() {
  if (!VisualizeProcedure) return;
  TBoolArray selected;
  GetSelected(selected);
  for (std::size_t i = 0; i < fObjects.size(); ++i)
    VisualizeProcedure(fObjects[i], i < selected.size() && selected[i]);
}

void TFVisualObjectManager::ClearVisualization() {
  if (!VisualizeProcedure) return;
  for (TObject* o : fObjects) VisualizeProcedure(o, false);
}

bool TFVisualObjectManager::Execute(const std::string& acaption, bool multiple) {
  const bool yes = TFObjectManager::Execute(acaption, multiple);
  // Runs for either answer, after the base has stored the chosen object; the list selection itself
  // stays readable.
  ClearVisualization();
  return yes;
}

void TFVisualObjectManager::RefreshSelectedData() {
  TFObjectManager::RefreshSelectedData();
  VisualizeSelection();
}

void TFVisualObjectManager::ListBoxObjectsClick() {
  fObjectNumber = ListBoxObjects->currentRow();
  VisualizeSelection();
}

}  // namespace veltra
