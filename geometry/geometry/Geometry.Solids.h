#pragma once
// Solids: bodies closed by surfaces and made of one material. The solid keeps its bounding
// surfaces in order, derives the total area and the enclosed volume (from the shape its faces
// enclose, each face taken turned out of this solid: see Geometry.SolidShape.h) and the
// area-weighted centre, and draws itself through its surfaces. The material is a link by name,
// judged when it is set within a model (SetMaterialName). A solid body is a solid on a given list of
// existing surfaces.
//
// The list may hold nil entries after a reference could not be restored; every sum and every
// drawing skips them.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Geometry.SelfCover.h"
#include "Geometry.SolidShape.h"
#include "Geometry.Surfaces.h"

namespace veltra {

class TBaseSolid;
using TSurfaceArray = std::vector<TBaseSurface*>;
using TSolids = std::vector<TBaseSolid*>;

class TBaseSolid : public TGeomObject {
  VELTRA_CLASS(TBaseSolid, TGeomObject)

  using TGeomObject::Create;
  void Create() override;
  void BeforeDestruction() override;

  int SurfaceNumber() const { return int(fSurfaces.size()); }
  // nil outside 0 .. SurfaceNumber - 1.
  TBaseSurface* GetSurfaces(int index) const;
  TBaseSurface* Surfaces(int index) const { return GetSurfaces(index); }
  const TSurfaceArray& SurfaceList() const { return fSurfaces; }
  // Measured when first asked after a change of the faces; as stored after a read until then.
  // Measured on curved faces, they keep only the digits their measure holds.
  // A face that cannot be evaluated where the measures are taken leaves them as they were held (as
  // read, or as the faces last gave them; no number when never), and MeasureFault names it.
  TFloat SurfaceArea() const;
  TFloat Volume() const;
  // Why the measures cannot be taken from the faces as they are: a face that fails at a point of
  // the measuring grids, named as a face of a solid is refused wherever it is evaluated ('Face 2 of
  // solid B cannot be evaluated: Error in formula "..."' and the fault); "" when every face evaluates.
  // While the measures are those stored by a read, the faces are tried on the grids they are turned by.
  std::string MeasureFault() const;
  // How this solid takes its faces (which of them it turns, which are interior), for the faces as
  // they are now: measured afresh, since a face can change without telling the solid that
  // generated it; while a TSolidShapeHold is taken on the solid, measured once.
  TSolidShape CurrentShape() const;
  // The same on grids of the given cells a side (the centroid's finer ones), held alike.
  TSolidShape CurrentShapeOn(int cells) const;
  // Per entry of the list: 1 when the face's normal points out of this solid, -1 when the solid
  // takes it turned.
  std::vector<int> FaceTurns() const { return CurrentShape().Turns; }
  // The same for one surface; 1 for a surface that is not one of its faces.
  int FaceTurn(const TBaseSurface* surface) const;
  // Whether the surface is one of its faces and, wherever the list holds it, lies on another of its
  // faces that looks the other way (the seam walls of a full revolution): a wall within the body,
  // which adds no area to it.
  bool IsInteriorFace(const TBaseSurface* surface) const;
  // The entry of the first face that covers part of the body other than once (SelfCoveringFace on
  // the current shape), -1 when none does; judged again only after the faces change.
  int SelfCoveringEntry() const { return fSelfCover.Entry(fSurfaces, CurrentShape()); }
  const std::string& MaterialName() const { return fMaterialName; }
  // Whether a material of the name is one the solid may be made of; set by the holding model when it
  // takes the solid in, empty while no model holds it.
  using TMaterialHeld = std::function<bool(const std::string& name)>;
  // Within a model the name must pass RequireMaterialName with the model's judgement. Outside a model
  // any name is taken: the creation commands judge it themselves before the solid joins one.
  void SetMaterialName(const std::string& value);
  // The one judgement of a solid's material, for the row, the setter and the creation commands alike:
  // the name must be one a material can bear (the name rule of ObjectNames.h, refused with
  // EConvertError) and one that held takes (refused with ERangeError); both refusals name the row and
  // the solid.
  static void RequireMaterialName(const std::string& solidName, const std::string& value, const TMaterialHeld& held);
  // The new name its material took: the solid follows a rename made in the material model.
  void FollowMaterialRename(const std::string& value) { fMaterialName = value; }
  void SetMaterialHeld(TMaterialHeld held) { fMaterialHeld = std::move(held); }

  // Sets Selected of every surface whose flag differs from selection; returns how many changed.
  int SelectSurfaces(bool selection);
  // Each keeps the measure held where a face cannot be evaluated for it.
  void CalculateSurfaceArea();
  void CalculateVolume();
  // Both of the above.
  void CalculateMeasures();
  // After a read, once every face is at hand: a stored measure that is not this solid's (not
  // positive, or farther off the measure of its faces than an earlier release's drawing could leave
  // it) is replaced by the faces' measure, and each repair told in a read's words ('"Volume" of
  // "B": -5 read, 4.18879 used.'). Nothing is told while the faces cannot be measured (MeasureFault
  // and the shape's judgement tell why), nor of measures taken from the faces already.
  TStringArray RepairStoredMeasures();

  bool AssignOwnership() override;
  TVector Center() const override { return fCenter; }
  void SetQuality(TGraphicsQuality value) override;
  void PlotObject(bool useAlpha) override;
  void ReFreshGeometry() override;
  void ReFreshOnChange() override { ReFreshGeometry(); }
  void RemoveReference(TGeomObject* object) override;
  void Plot() override;
  void PlotFocused() override;
  TBoundingBox CalculateBoundingBox() const override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

  virtual void CalculateCenter();
  virtual void PlotEdges();
  virtual void PlotFaces();

 protected:
  // The shape the measures come from, kept until the solid is refreshed or its list changes.
  const TSolidShape& Shape() const;
  const TSolidShape& ShownShape() const;
  // Whether a face fails where the measures are taken (MeasureFault tells which): measure then
  // keeps what it held, or is no number.
  bool MeasuresFailed(TFloat& measure) const;

  bool _FocusedPlot = false;
  TSurfaceArray fSurfaces;  // references; the surfaces belong to the model
  mutable TFloat fSurfaceArea = 0;
  mutable TFloat fVolume = 0;
  // The measures wait for the next question after a change of the faces.
  mutable bool fMeasuresStale = false;
  // The measures are a read's or the faces' (a solid never measured holds none).
  bool fMeasuresHeld = false;
  // The measures were last taken from the faces, not stored by a read.
  bool fMeasuresTaken = false;
  // The shape of the faces in fShapeFaces; redone when the faces change or the list differs.
  mutable TSolidShape fShape;
  mutable TSurfaceArray fShapeFaces;
  mutable bool fShapeKnown = false;
  // The same on the finer grids the shown measures are taken from, measured when they are asked.
  mutable TSolidShape fShownShape;
  mutable TSurfaceArray fShownShapeFaces;
  mutable bool fShownShapeKnown = false;
  // The current shapes while holds are taken (TSolidShapeHold), by the cells a side of their grids:
  // measured when first asked, for the faces in fHeldShapeFaces, and forgotten when the solid is
  // refreshed or the last hold ends.
  friend class TSolidShapeHold;
  mutable int fShapeHolds = 0;
  mutable std::vector<std::pair<int, TSolidShape>> fHeldShapes;
  mutable TSurfaceArray fHeldShapeFaces;
  mutable TSelfCoverVerdict fSelfCover;
  TVector fCenter = ZeroVector;
  std::string fMaterialName;
  TMaterialHeld fMaterialHeld;
};

// A pass that asks for the current shape of the same solids many times (the checks of a solid as it
// is made, of its meshes, of a problem's set-up) and changes none of their faces meanwhile holds their
// shapes: each solid's faces are measured once, when first asked, instead of at every question.
// Holds nest; a solid refreshed meanwhile is measured again. Every solid held must outlive the hold,
// and a held solid is asked from one thread at a time.
class TSolidShapeHold {
 public:
  TSolidShapeHold() = default;
  explicit TSolidShapeHold(const TBaseSolid& solid) { Add(solid); }
  // Holds the solids among the objects.
  explicit TSolidShapeHold(const TGeomObjectArray& objects);
  TSolidShapeHold(const TSolidShapeHold&) = delete;
  TSolidShapeHold& operator=(const TSolidShapeHold&) = delete;
  ~TSolidShapeHold();
  // Holds the solid too, for the rest of this hold's life; a solid held already is left as it is.
  void Add(const TBaseSolid& solid);

 private:
  std::vector<const TBaseSolid*> fSolids;
};

class TSolidBody : public TBaseSolid {
  VELTRA_CLASS(TSolidBody, TBaseSolid)

  using TBaseSolid::Create;
  // A solid on a copy of the list of surfaces.
  virtual void Create(const TSurfaceArray& sources);

  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
};

// The centroid of the volume the solid's surfaces enclose: the centre of mass of a uniform body.
// Center, the area-weighted mean of the faces' midpoints, is not that: for a sphere given by one
// face it is a point of the sphere, for a cone it lies off the axis. The centroid is taken from
// each surface's own map over a parameter grid finer than the one of the shown measures, as the
// first moment of the polyhedron the grid spans, refined by two Richardson steps. A solid that
// encloses no volume (open surfaces, or none left) gives its Center for drawing; a point source
// must not emit from there, and CentroidFault tells why. The result may lie outside the solid's
// material, as for a torus or a shell.
TVector VolumeCentroid(const TBaseSolid& solid);
// Why the centroid of the solid's body cannot be measured, as one line naming the solid; empty when
// it can.
std::string CentroidFault(const TBaseSolid& solid);

// Why the solid's faces cannot all be turned out of it, as one line naming the solid and the
// faces whose orientation their common edges contradict; empty when they can.
std::string DisagreeingFacesFault(const TBaseSolid& solid);

// Why the solid's faces cannot stand for one body, as one line naming the solid and the face that
// runs through itself (its faces wind around part of space other than once, or a line across it
// is squeezed to a point, as SelfCoveringFace tells); empty when none does.
std::string SelfCoveringFaceFault(const TBaseSolid& solid);

// Why the solid's faces bound no body that can be traced, as one line naming it; empty when they
// do. A body is judged by its mean thickness (its volume over half the area of all its faces):
// one of no thickness for its size (a wall whose two sides lie on one another, of a volume that
// is rounding alone, of either sign) bounds nothing, and one thinner than the ray tracer can
// follow where it stands (a hundred times the share of the coordinates within which it takes
// crossings as one point) would be passed through by rays as if its two sides were one.
std::string ThicknessFault(const TBaseSolid& solid);
// The solid's mean thickness, its volume over half the area of all its faces (the thickness of a
// wall, a third of a ball's diameter); NaN when its faces are not measured or enclose nothing to
// tell (faces of no area, a volume that is no number).
TFloat MeanThickness(const TBaseSolid& solid);
// How far from the origin the ray tracer can follow the solid's body, by its mean thickness: beyond
// that distance ThicknessFault finds it too thin where it stands. NaN where the thickness is.
TFloat TraceableDistance(const TBaseSolid& solid);
// Whether the solid stands plainly within its TraceableDistance, judged by its measures as it holds
// them (after a read, those the file stores: no face is measured) and its box: thick enough where it
// stands with a thousandfold margin, so that the measures its faces would give cannot tell otherwise.
// False tells nothing: ThicknessFault judges.
bool PlainlyTraceableWhereItStands(const TBaseSolid& solid);

}  // namespace veltra
