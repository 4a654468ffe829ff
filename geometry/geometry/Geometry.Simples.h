#pragma once
// Surfaces given by a few numbers: a rectangle in the plane z = 0 of a Cartesian system, a patch of
// a cylinder in (r, phi, z) and a patch of a sphere in (r, phi, theta). The parameter u runs over
// the first varying coordinate (x, phi, phi) and v over the second (y, z, theta); the plot mesh and
// the point, tangent and normal queries come from the same map, so a node of the mesh is the point
// the queries give at its parameter pair.
//
// Local tangents and normals are physical components in the local unit basis (what the coordinate
// systems convert). The normal is tangent1 x tangent2 taken in space, negated for an inverted
// surface; at a pole of the sphere (sin theta = 0) it is the zero vector, which the surface base
// repairs.

#include "BaseTypes.h"
#include "Geometry.Surfaces.h"

namespace veltra {

struct TPlanePatch {
  TFloat X1min = 0;
  TFloat X2min = 0;
  TFloat Width = 0;
  TFloat Height = 0;
};

struct TCylinderPatch {
  TFloat Radius = 0;
  TFloat Zmin = 0;
  TFloat Height = 0;
  TFloat alpha1 = 0;  // radians
  TFloat alpha2 = 0;
};

struct TSpherePatch {
  TFloat Radius = 0;
  TFloat Phi1 = 0;  // radians
  TFloat Phi2 = 0;
  TFloat Theta1 = 0;
  TFloat Theta2 = 0;
};

// The local point at (u, v).
TVector PatchLocalPoint(const TPlanePatch& patch, TFloat u, TFloat v);
TVector PatchLocalPoint(const TCylinderPatch& patch, TFloat u, TFloat v);
TVector PatchLocalPoint(const TSpherePatch& patch, TFloat u, TFloat v);

// Local point, d/du and d/dv tangents and normal; the three vectors divided by their lengths when
// normalization is set (a zero vector stays zero).
void PatchLocalGeometry(const TPlanePatch& patch, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal);
void PatchLocalGeometry(const TCylinderPatch& patch, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal);
void PatchLocalGeometry(const TSpherePatch& patch, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal);

// The local nodes of a d1 x d2 grid over the patch, u in the outer loop, end values exact.
void PatchGridPoints(const TPlanePatch& patch, int d1, int d2, TVectorArray& points);
void PatchGridPoints(const TCylinderPatch& patch, int d1, int d2, TVectorArray& points);
void PatchGridPoints(const TSpherePatch& patch, int d1, int d2, TVectorArray& points);

// The three surfaces. Each fills its plot mesh with a d1 x d2 grid of its patch (whatever the
// element shape) and gives the mesh the patch's normals, repaired at a pole. A new value of any
// parameter rebuilds the surface. Angles are stored in radians; the angle properties read and write
// them in the object's angle unit.
class TSimpleSurface : public TBaseSurface {
  VELTRA_CLASS(TSimpleSurface, TBaseSurface)

  void ReFreshOnChange() override { ReFreshGeometry(); }
  void Tessellate(const TSideDivisions& divisions, TPlotElements*& elements) override;
  TVector LocalPointAt(TFloat lc1, TFloat lc2) const override;
  TVector LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;
  void LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                       TVector& lnormal, bool normalization) const override;
  using TBaseSurface::LocalGeometryAt;

 protected:
  virtual void PatchGeometry(TFloat u, TFloat v, bool normalization, TVector& point, TVector& tangent1,
                             TVector& tangent2, TVector& normal) const = 0;
  virtual void PatchNodes(int d1, int d2, TVectorArray& points) const = 0;
  TFloat ToAngle(TFloat radians) const;
  TFloat FromAngle(TFloat angle) const;
  // Stores a parameter given through the row and rebuilds: a value that is no number, or one that
  // would leave the surface (or what is built on it) with a shape its create command refuses, is
  // refused naming the row, the surface left as it was (Geometry.ShapeChanges.h).
  void Change(const char* row, TFloat& field, TFloat value);
};

class TPlane : public TSimpleSurface {
  VELTRA_CLASS(TPlane, TSimpleSurface)

  using TSimpleSurface::Create;
  void Create() override;
  void BeforeDestruction() override;

  TFloat X1min() const { return fPatch.X1min; }
  void SetX1min(TFloat value) { Change("X1min", fPatch.X1min, value); }
  TFloat X2min() const { return fPatch.X2min; }
  void SetX2min(TFloat value) { Change("X2min", fPatch.X2min, value); }
  TFloat Width() const { return fPatch.Width; }
  void SetWidth(TFloat value) { Change("Width", fPatch.Width, value); }
  TFloat Height() const { return fPatch.Height; }
  void SetHeight(TFloat value) { Change("Height", fPatch.Height, value); }
  int Div1() const { return fDiv1; }
  int Div2() const { return fDiv2; }

  TSideDivisions GetSideDivisions(TGraphicsQuality quality) const override;
  TBaseLine* GetLines(int index) const override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  bool AssignOwnership() override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool ReadByNames(TUntypedDataIO& untyped) override;

 protected:
  void PatchGeometry(TFloat u, TFloat v, bool normalization, TVector& point, TVector& tangent1, TVector& tangent2,
                     TVector& normal) const override;
  void PatchNodes(int d1, int d2, TVectorArray& points) const override;

  TPlanePatch fPatch;
  int fDiv1 = 0;
  int fDiv2 = 0;
  TBaseLine* fLineLeft = nullptr;  // references, not owned
  TBaseLine* fLineRight = nullptr;
  TBaseLine* fLineBottom = nullptr;
  TBaseLine* fLineTop = nullptr;
};

// A surface without boundary lines: no lines, and the divisions of the quality row whatever the
// division rule (the length rule would cut it into two segments).
class TSimpleCurvedSurface : public TSimpleSurface {
  VELTRA_CLASS(TSimpleCurvedSurface, TSimpleSurface)

  TSideDivisions GetSideDivisions(TGraphicsQuality quality) const override;
  TBaseLine* GetLines(int) const override { return nullptr; }
};

class TCylindricalSurface : public TSimpleCurvedSurface {
  VELTRA_CLASS(TCylindricalSurface, TSimpleCurvedSurface)

  using TSimpleCurvedSurface::Create;
  // sys is not used: the surface lives in a cylindrical system of its own. Angles in the angle unit.
  virtual void Create(const TBaseSystem* sys, TFloat R, TFloat Zm, TFloat H, TFloat ba, TFloat ea);

  TFloat Radius() const { return fPatch.Radius; }
  void SetRadius(TFloat value) { Change("Radius", fPatch.Radius, value); }
  TFloat Zmin() const { return fPatch.Zmin; }
  void SetZmin(TFloat value) { Change("Zmin", fPatch.Zmin, value); }
  TFloat Height() const { return fPatch.Height; }
  void SetHeight(TFloat value) { Change("Height", fPatch.Height, value); }
  TFloat alpha1() const { return ToAngle(fPatch.alpha1); }
  void Setalpha1(TFloat value) { Change("alpha1", fPatch.alpha1, FromAngle(value)); }
  TFloat alpha2() const { return ToAngle(fPatch.alpha2); }
  void Setalpha2(TFloat value) { Change("alpha2", fPatch.alpha2, FromAngle(value)); }
  const TCylinderPatch& Patch() const { return fPatch; }
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  void CreateDefaultSystem() override;
  void PatchGeometry(TFloat u, TFloat v, bool normalization, TVector& point, TVector& tangent1, TVector& tangent2,
                     TVector& normal) const override;
  void PatchNodes(int d1, int d2, TVectorArray& points) const override;

  TCylinderPatch fPatch;
};

class TSphericalSurface : public TSimpleCurvedSurface {
  VELTRA_CLASS(TSphericalSurface, TSimpleCurvedSurface)

  using TSimpleCurvedSurface::Create;
  // sys is not used: the surface lives in a spherical system of its own. Angles in the angle unit.
  virtual void Create(const TBaseSystem* sys, TFloat R, TFloat p1, TFloat p2, TFloat t1, TFloat t2);

  TFloat Radius() const { return fPatch.Radius; }
  void SetRadius(TFloat value) { Change("Radius", fPatch.Radius, value); }
  TFloat Phi1() const { return ToAngle(fPatch.Phi1); }
  void SetPhi1(TFloat value) { Change("Phi1", fPatch.Phi1, FromAngle(value)); }
  TFloat Phi2() const { return ToAngle(fPatch.Phi2); }
  void SetPhi2(TFloat value) { Change("Phi2", fPatch.Phi2, FromAngle(value)); }
  TFloat Theta1() const { return ToAngle(fPatch.Theta1); }
  void SetTheta1(TFloat value) { Change("Theta1", fPatch.Theta1, FromAngle(value)); }
  TFloat Theta2() const { return ToAngle(fPatch.Theta2); }
  void SetTheta2(TFloat value) { Change("Theta2", fPatch.Theta2, FromAngle(value)); }
  const TSpherePatch& Patch() const { return fPatch; }
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  void CreateDefaultSystem() override;
  void PatchGeometry(TFloat u, TFloat v, bool normalization, TVector& point, TVector& tangent1, TVector& tangent2,
                     TVector& normal) const override;
  void PatchNodes(int d1, int d2, TVectorArray& points) const override;

  TSpherePatch fPatch;
};

}  // namespace veltra
