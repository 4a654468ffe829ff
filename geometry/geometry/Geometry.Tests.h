#pragma once
// Two small geometry objects for checking coordinate systems by eye: TCSTest shows one point and
// TCSVTest one vector, each kept in local, relative and global terms of the object's local system.
// Writing one form recomputes the others through the system's own conversions, so a wrong
// conversion shows as a point or arrow in the wrong place. Each owns a working space, there to be
// edited and shown by its own means; it is neither drawn nor stored with the object.
//
// What was typed is stored with the object (a record without it, as older releases wrote, opens at
// the origin). Every coordinate stays within the drawable range declared for its row: a value that
// would put one form of the point or vector beyond it is refused, the object unchanged.

#include "Geometry.Elemented.h"
#include "Geometry.h"

namespace veltra {

class TCSTest : public TGeomObject {
  VELTRA_CLASS(TCSTest, TGeomObject)

  using TGeomObject::Create;
  void Create() override;
  void BeforeDestruction() override;

  // Components 1..3. Each writer stores the component, then recomputes the other two forms.
  TFloat GetLocal(int k) const { return fLocal[std::size_t(k - 1)]; }
  void SetLocal(int k, TFloat value);
  TFloat GetRelative(int k) const { return fRelative[std::size_t(k - 1)]; }
  void SetRelative(int k, TFloat value);
  TFloat GetGlobal(int k) const { return fGlobal[std::size_t(k - 1)]; }
  void SetGlobal(int k, TFloat value);

  // The owned working space; a new one written here is taken over (the previous one is freed).
  TWorkingSpace* Space() const { return fSpace; }
  void SetSpace(TWorkingSpace* value);

  // Gives the space the same system; the three points stay as they are until one is written.
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;

  TVector Center() const override { return fGlobal; }
  TBoundingBox CalculateBoundingBox() const override;
  void ReFreshOnChange() override {}
  // A small filled square around the global point, only on a current screen.
  void PlotObject(bool useAlpha) override;

  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  // Takes the three forms of the point, or refuses them all when one coordinate lies beyond its row's range.
  void TakeForms(const TVector& local, const TVector& relative, const TVector& global);

  TVector fLocal = ZeroVector;
  TVector fRelative = ZeroVector;
  TVector fGlobal = ZeroVector;
  TWorkingSpace* fSpace = nullptr;  // owned
};

class TCSVTest : public TGeomObject {
  VELTRA_CLASS(TCSVTest, TGeomObject)

  using TGeomObject::Create;
  void Create() override;
  void BeforeDestruction() override;

  // Components 1..3 of the vector and of the point where it sits, in local terms; each writer
  // stores the component and recomputes the relative and global forms.
  TFloat GetLocal(int k) const { return fLocal[std::size_t(k - 1)]; }
  void SetLocal(int k, TFloat value);
  TFloat GetLocalPos(int k) const { return fLocalPos[std::size_t(k - 1)]; }
  void SetLocalPos(int k, TFloat value);
  TFloat GetRelative(int k) const { return fRelative[std::size_t(k - 1)]; }
  TFloat GetGlobal(int k) const { return fGlobal[std::size_t(k - 1)]; }
  TFloat GetGlobalPos(int k) const { return fGlobalPos[std::size_t(k - 1)]; }

  TWorkingSpace* Space() const { return fSpace; }
  void SetSpace(TWorkingSpace* value);

  // The space gets a copy of the system with unit scale, so that its grid keeps its size. The
  // relative and global forms follow the new system; a system in which one of them would lie beyond
  // its row's range is refused (ERangeError naming the row and the object), the object unchanged.
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;
  // Moving or turning the system is a change of the system like any other: refused as above.

  TVector Center() const override { return fGlobalPos; }
  TBoundingBox CalculateBoundingBox() const override;
  void ReFreshOnChange() override {}
  // The vector as a line from its point, then the three local basis directions at the point in red.
  void PlotObject(bool useAlpha) override;

  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  // The relative form of the vector, its global form and the global form of its point.
  struct TDerivedForms {
    TVector Relative, Global, GlobalPos;
  };
  void Recompute();
  // The forms the vector and its point make in system; without a system the ones held.
  TDerivedForms FormsIn(const TBaseSystem* system, const TVector& local, const TVector& localPos) const;
  // Raises the refusal of the first row whose coordinate lies beyond its range.
  void RequireForms(const TVector& local, const TVector& localPos, const TDerivedForms& forms);
  // Takes the vector and its point with the forms they make, or refuses them all when one
  // coordinate lies beyond its row's range.
  void Take(const TVector& local, const TVector& localPos);

  TVector fLocal = ZeroVector;
  TVector fLocalPos = ZeroVector;
  TVector fRelative = ZeroVector;
  TVector fGlobal = ZeroVector;
  TVector fGlobalPos = ZeroVector;
  TWorkingSpace* fSpace = nullptr;  // owned
};

// Registers both classes in the geometry hierarchy (after the geometry classes proper).
void RegisterGeometryTestClasses();

}  // namespace veltra
