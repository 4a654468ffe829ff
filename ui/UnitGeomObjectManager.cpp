/*
 * Narrows the visual object list to one kind of geometry. SetRootGeomBasic has to come before
 * SetObjects, because the filtering happens there; changing the kind later alters the tab caption
 * in Execute but not the lines already listed.
 */
#include "UnitGeomObjectManager.h"

#include <QTabWidget>

namespace veltra {

TFGeomObjectManager::TFGeomObjectManager(TFormOwner owner) : TFVisualObjectManager(owner) {
  setObjectName("FGeomObjectManager");
  PageControl1->setTabText(0, "Geom Objects");
}

void TFGeomObjectManager::SetObjects(const TObjectArray& objects) {
  // A null class for the kind leaves the list empty, and null objects are dropped as well.
  const TClass kind = GetGeomBasicClass(fRootGeomBasic);
  TObjectArray own;
  for (TObject* o : objects)
    if (o && kind && o->InheritsFrom(kind)) own.push_back(o);
  TFVisualObjectManager::SetObjects(own);
  if (!VisualizeProcedure)
    VisualizeProcedure = [](TObject* object, bool visualize) {
      if (auto* g = dynamic_cast<TGeomObject*>(object)) g->SetFocused(visualize);
    };
}

bool TFGeomObjectManager::Execute(const std::string& acaption, bool multiple) {
  PageControl1->setTabText(
      0, QString("Geometry objects (%1)").arg(GeomBasicNames[static_cast<int>(fRootGeomBasic)]));
  return TFVisualObjectManager::Execute(acaption, multiple);
}

}  // namespace veltra
