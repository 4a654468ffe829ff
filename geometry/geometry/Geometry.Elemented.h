#pragma once
// Elemented objects: geometry objects drawn, measured and picked through a display mesh of their own
// (lines, curves, surfaces, the working space). The mesh is made before the rest of the object, takes
// its ID first, has the object as its generator without being one of its generated objects, and
// keeps its own copy of the object's local system. The working space of a problem is one: three
// grid planes through the origin of its system spanning a box.

#include "Geometry.PlotElements.h"

namespace veltra {

class TElementedObject : public TGeomObject {
  VELTRA_CLASS(TElementedObject, TGeomObject)

  using TGeomObject::Create;
  void Create() override;
  void Create(const TBaseSystem* sys) override;
  void BeforeDestruction() override;

  TPlotElements* PlotElems() const { return fPlotElems; }

  virtual void CreatePlotElements() = 0;
  virtual void GeneratePlotElements() = 0;
  virtual void UpdateMeasures() = 0;

  TVector Center() const override;
  void PlotObject(bool useAlpha) override;
  void ReFreshGeometry() override;
  void SetBlockColor(bool value) override;
  void SetFilled(bool value) override;
  void SetLined(bool value) override;
  void SetPointed(bool value) override;
  void SetVectored(bool value) override;
  void SetVectorPlotScale(float value) override;
  void SetAlpha(float value) override;
  void SetAlphaEnabled(bool value) override;
  void SetSelected(bool value) override;
  void SetLineWidth(float value) override;
  void SetPColor(const TRGB& value) override;
  void SetLColor(const TRGB& value) override;
  void SetFColor(const TRGB& value) override;
  void SetAngleUnits(TAngleUnit value) override;
  void ReservedHook(bool value) override;
  void SetEdged(bool value) override;
  void SetFocused(bool value) override;
  void SetFocusedColor(const TRGB& value) override;
  void SetQuality(TGraphicsQuality value) override;
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;
  TBoundingBox CalculateBoundingBox() const override;
  TStringArray Details() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  void CreateDefaultSystem() override;
  // An object read without its mesh gets a new one, so that refreshing never adds nodes to nothing.
  void EnsurePlotElements();

  TPlotElements* fPlotElems = nullptr;  // owned
};

class TWorkingSpace : public TElementedObject {
  VELTRA_CLASS(TWorkingSpace, TElementedObject)

  using TElementedObject::Create;
  void Create() override;
  // The space's name follows the rule of every name (ObjectNames.h); it is the problem's only space.
  void SetName(const std::string& value) override;
  std::string NameKind() const override { return "working space"; }

  const TVector& Min() const { return fMin; }
  const TVector& Max() const { return fMax; }
  const TIntVector& Division() const { return fDivision; }
  // Components 1..3; each writer stores and rebuilds the mesh. The extents lie within the drawable
  // coordinates (X1Min .. X3Max declare it); another raises, naming the space.
  TFloat GetMin(int k) const { return fMin[std::size_t(k - 1)]; }
  void SetMin(int k, TFloat value);
  TFloat GetMax(int k) const { return fMax[std::size_t(k - 1)]; }
  void SetMax(int k, TFloat value);
  int GetDivision(int k) const { return fDivision[std::size_t(k - 1)]; }
  void SetDivision(int k, int value);

  virtual void BuildWorkingSpaceMesh(const TVector& min, const TVector& max, const TIntVector& divisions,
                                     TPlotElements* elements);

  void CreatePlotElements() override;
  void GeneratePlotElements() override;
  void UpdateMeasures() override {}
  void ReFreshOnChange() override {}
  void RemoveReference(TGeomObject*) override {}
  bool AssignOwnership() override { return true; }
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool ReadByNames(TUntypedDataIO& untyped) override;

 protected:
  TVector fMin = ZeroVector;
  TVector fMax = ZeroVector;
  TIntVector fDivision{0, 0, 0};
};

}  // namespace veltra
