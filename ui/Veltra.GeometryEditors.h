#pragma once
// Editors of properties that refer to a geometry object of the current problem: the user picks
// one object of the property's kind out of the problem's geometry, in the object-manager dialog
// or by typing its name.
//
// The current problem is reached through TCurrentProblemGeometry, which the program installs at
// start-up over its problem manager; while none is installed no problem exists.

#include <functional>
#include <string>

#include "Geometry.h"
#include "PropertyEditor.h"
#include "Selection.h"

namespace veltra {

// What the editors need of the program-wide problem manager.
struct TCurrentProblemGeometry {
  std::function<bool()> ProblemExists;
  // The current problem's objects of one kind (all for gbBase), their number, and the model's
  // visualisation procedure.
  std::function<int(TGeomBasic kind, TGeomObjectArray& objects, TVisualizeProcedure& visualize)> GetGeometryObjects;
};
TCurrentProblemGeometry& CurrentProblemGeometry();

class TGeomObjectEditor : public TPropertyEditor {
  VELTRA_CLASS(TGeomObjectEditor, TPropertyEditor)
 public:
  // The kind of the objects offered.
  virtual TGeomBasic GeomBasic() const { return TGeomBasic::gbBase; }

  // Lets the user choose one object and writes it to the property of every edited object (of the
  // instance when none are given). False without a problem, without objects of the kind, when
  // cancelled, or when nothing was chosen.
  bool Edit(const TObjectArray& objects) override;
  // The last object of the kind whose name is exactly the text; an unknown name changes nothing.
  void SetStringValue(const std::string& value) override;

 private:
  bool FetchObjects(TGeomObjectArray& objects, TVisualizeProcedure& visualize) const;
  void WriteTo(TObject* owner, TGeomObject* object) const;
};

class TPointEditor : public TGeomObjectEditor {
  VELTRA_CLASS(TPointEditor, TGeomObjectEditor)
 public:
  TGeomBasic GeomBasic() const override { return TGeomBasic::gbPoint; }
};

class TLineEditor : public TGeomObjectEditor {
  VELTRA_CLASS(TLineEditor, TGeomObjectEditor)
 public:
  TGeomBasic GeomBasic() const override { return TGeomBasic::gbLine; }
};

class TSurfaceEditor : public TGeomObjectEditor {
  VELTRA_CLASS(TSurfaceEditor, TGeomObjectEditor)
 public:
  TGeomBasic GeomBasic() const override { return TGeomBasic::gbSurface; }
};

class TSolidEditor : public TGeomObjectEditor {
  VELTRA_CLASS(TSolidEditor, TGeomObjectEditor)
 public:
  TGeomBasic GeomBasic() const override { return TGeomBasic::gbSolid; }
};

}  // namespace veltra
