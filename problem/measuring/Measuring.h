#pragma once
// A measuring object marks one solid of the geometry model as a radiation source or a detector. It
// is a geometry object of its own, kept in the measuring model, that refers to the solid without
// owning it (the solid stays in the geometry model), takes the centroid of the solid's volume as
// its centre (VolumeCentroid: where a point source emits from), copies the solid's volume, surface
// area and local system, derives a characteristic length from them and draws itself as a glyph of
// arrows (origin, vector, side vector). TSource and TDetector build the glyph.
//
// Binding: a solid is bound by Create(solid), by the Original/Target writers or by restoring the
// link after loading; it is unbound before the geometry model goes away
// (MergeObjectiveAttributesAndRemoveConnection), which keeps the solid's name and ID so that the
// link can be made again only to a solid with the same ID and name. While unbound the object keeps
// its last centre, sizes and glyph, so it can still be drawn and saved.
//
// Stored keys after those of the geometry object: "Objective" (name, ID), "Center", "Volume",
// "SurfaceArea", "Nodes", "Vectors", "Tangents", "LinearScale". Reading takes every value as
// stored; nothing is recomputed but a centre the read had to repair, which binding the link takes
// from the solid. Line width, opacity and arrow scale only draw: their ranges stand in
// the class description, and an older file's value outside is brought to the nearest bound.

#include <string>
#include <utility>

#include "Geometry.h"
#include "ObjectIDs.h"
#include "ObjectNames.h"

namespace veltra {

class TBaseSolid;

class TObjective : public TGeomObject {
  VELTRA_CLASS(TObjective, TGeomObject)

  using TGeomObject::Create;
  void Create() override;
  // Runs Create() in the solid's local system (nil: Create() alone), then binds the solid.
  virtual void Create(TBaseSolid* anObjective);

  // The word that begins default names ("Source", "Detector"); a class function, answered by a
  // bare instance. (ClassType of the Parts; the C++ name is taken by the class reference.)
  virtual std::string ClassTypeWord() const { return "Objective"; }

  // --- the bound solid ---
  TBaseSolid* Objective() const { return FObjective; }
  // Binds the solid (nil unbinds) and refreshes from it. A solid is judged as the row that gives it
  // (ObjectiveRow) judges it: one its model's geometry does not hold is refused, nothing changed.
  void SetObjective(TBaseSolid* value);
  // The published row of the bound solid ("Original", "Target"); a class function.
  virtual std::string ObjectiveRow() const { return {}; }
  virtual void RefreshFromObjective();
  virtual void CopyObjectiveSystem();
  virtual void CopyObjectiveData();
  // The linear scale; the subclasses rebuild the glyph after it.
  virtual void UpdateGlyph();
  // True (after a refresh) when a solid is bound.
  bool RefreshState();
  // Nine arrows per surface of the bound solid: normals scaled by the surface's share of the area.
  void SampleObjectiveSurfaces();
  // Whether the object keeps the points SampleObjectiveSurfaces took on its solid's faces (a
  // detector, a surface source), rather than a glyph of its own.
  virtual bool SamplesObjectiveSurfaces() const { return false; }
  // Whether the object was made on the solid, judged on the solid's exact faces and never on the
  // measures it stores: its centre lies within the body they bound (or is the body's middle, which
  // may lie outside it), and the points it sampled on them (where it keeps them) are theirs.
  bool LiesIn(const TBaseSolid& solid) const;
  void MergeObjectiveAttributes();
  void MergeObjectiveAttributesAndRemoveConnection();

  // --- names ---
  // One rule for the name: not empty, no blank at either end, and no other object of the kind in
  // the model that holds this one bears it. Raises EConvertError naming the rule broken.
  void SetName(const std::string& value) override;
  // The kind as messages name it: "source", "detector".
  std::string NameKind() const override;
  // The name its model's reader gives it in place of a stored one the rule refuses (TObjectNameRepair).
  void SetStoredName(const std::string& name) { fName = name; }

  // --- geometry object ---
  TVector Center() const override { return FCenter; }
  TBoundingBox CalculateBoundingBox() const override;
  void ReFreshOnChange() override { RefreshState(); }
  void PlotDirections() override;
  void PlotObject(bool useAlpha) override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  TGeomObject* LinkedGeometryObject() const override;
  TClass LinkedClass() const override;
  bool LiesOnLinked(TGeomObject& target) const override;
  bool TakeCopiesRepairedAtBind() override { return std::exchange(fMeasuresRepairedAtBind, false); }
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

  // --- read-only values ---
  TFloat Volume() const { return FVolume; }
  TFloat SurfaceArea() const { return FSurfaceArea; }
  TFloat LinearScale() const { return FLinearScale; }
  const TVectorArray& Nodes() const { return FNodes; }
  const TVectorArray& Vectors() const { return FVectors; }
  const TVectorArray& Tangents() const { return FTangents; }
  // The centre as text, for the object inspector.
  TSpecialProperty Position() const;

 protected:
  void ClearGlyph();

  TBaseSolid* FObjective = nullptr;  // not owned
  TVector FCenter = ZeroVector;
  TFloat FVolume = 0;
  TFloat FSurfaceArea = 0;
  TVectorArray FNodes;
  TVectorArray FVectors;
  TVectorArray FTangents;
  TFloat FLinearScale = 0;
  // The stored centre could not be taken (no number, or beyond what the screens draw): the link,
  // once it binds, gives the middle of its solid's body in its place.
  bool fCenterFromObjective = false;
  // So for a stored volume or surface area that is no number or infinite: the solid measures both.
  bool fMeasuresFromObjective = false;
  // The stored measures were numbers other than the solid's when the link bound (a release that
  // measured the body otherwise): they were replaced by the solid's.
  bool fMeasuresRepairedAtBind = false;
};

// The ID counter of one measuring class; IDs run 0, 1, 2, ... up to LastObjectID.
struct TClassIDCounter : TObjectIDCounter {
  void Update(const TGeomObjectArray& objects) { SetAbove(TGeomObject::GetMaxID(objects)); }
};

// The linear scale of a solid: the cube root of its volume, else the square root of its area,
// else 1.
TFloat ObjectiveLinearScale(TFloat volume, TFloat surfaceArea);

}  // namespace veltra
