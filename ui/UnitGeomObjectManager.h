#pragma once
// The object list restricted to one kind of geometry object (points, lines, surfaces, solids or
// any). Without a visualisation procedure of the caller's, the chosen objects are focused in the
// view.

#include "Geometry.h"
#include "UnitVisualObjectManager.h"

namespace veltra {

class TFGeomObjectManager : public TFVisualObjectManager {
  Q_OBJECT
 public:
  explicit TFGeomObjectManager(TFormOwner owner = TFormOwner::Application());

  TGeomBasic RootGeomBasic() const { return fRootGeomBasic; }
  void SetRootGeomBasic(TGeomBasic value) { fRootGeomBasic = value; }

  // Keeps only the instances of the kind's class, in order.
  void SetObjects(const TObjectArray& objects) override;
  bool Execute(const std::string& acaption, bool multiple) override;

 private:
  TGeomBasic fRootGeomBasic = TGeomBasic::gbBase;
};

}  // namespace veltra
