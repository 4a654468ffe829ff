#pragma once
// Local coordinate systems ("LCS"): a local frame placed in the global space by a translation, a
// rotation given by three Euler angles and a per-axis scale, converting points, vectors, normals
// and tensors between three levels of coordinates:
//  - local: the system's own coordinates (x, y, z; r, phi, z; ...);
//  - relative: Cartesian coordinates in the system's own frame, before scale, rotation and
//    translation;
//  - global: Cartesian coordinates of the model space.
//
// Angles are radians in memory and in files; Units only converts at the property level. The
// class names are part of the file format. A system read from a file is a bare instance: every
// field the data lacks stays zero (a zero scale, a zero rotation, Units auRadian).
//
// Operations that a class leaves abstract throw EAbstractError.

#include <functional>
#include <string>
#include <utility>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

class TUntypedDataIO;

class TBaseSystem : public TPersistent {
  VELTRA_CLASS(TBaseSystem, TPersistent)

  // Defaults: no translation, unit scale, identity rotation, zero angles, Units auDegree.
  void Create() override;

  // --- properties
  // The unit of the angle properties; anything stored other than 1 (auDegree) reads as radian.
  TAngleUnit Units() const { return fUnits == auDegree ? auDegree : auRadian; }
  // Changes only the unit: the same rotation reads back in the new unit.
  void SetUnits(TAngleUnit Value) { fUnits = static_cast<Byte>(Value); }
  // The unit as held; a file holding a value outside the enumeration is refused where it is read.
  Byte UnitsValue() const { return fUnits; }
  // Index 1..3: X0, Y0, Z0.
  TFloat GetTranslationComponent(int Index) const { return fTranslation[Index - 1]; }
  void SetTranslationComponent(int Index, TFloat Value) { fTranslation[Index - 1] = Value; }
  // Index 1..3: AX, AY, AZ in Units. Setting one rewrites all three through EulerAngles.
  TFloat GetAngle(int Index) const;
  void SetAngle(int Index, TFloat Value);
  // Index 1..3: SX, SY, SZ.
  TFloat GetScaleComponent(int Index) const { return fScale[Index - 1]; }
  const TVector& Translation() const { return fTranslation; }
  void SetTranslation(const TVector& Value) { fTranslation = Value; }
  // The words that refuse a place (index 1..3: X0, Y0, Z0) beyond the drawable limit to the object
  // whose system this is a copy of, naming the farthest place that object's shape keeps; empty words
  // leave the declared range's own. It belongs to the copy handed out and is not copied with the
  // system.
  using TPlaceRefusal = std::function<std::string(int Index, TFloat Value)>;
  void SetPlaceRefusal(TPlaceRefusal Refusal) { fPlaceRefusal = std::move(Refusal); }
  // The refusal of Value for the place Index: a value that is no finite number raises the refusal
  // of any such number; any other is refused in the words of the place refusal or of the declared range.
  std::string PlaceRefusalText(int Index, TFloat Value);
  // In Units.
  TVector EulerAngles() const;
  // Taken in Units, stored in radians; the rotation tensor is rebuilt.
  void SetEulerAngles(const TVector& Value);
  // The stored angles in radians.
  const TVector& EulerAnglesInRadians() const { return fEulerAngles; }
  const TTenzor& Rotation() const { return fRotation; }
  const TVector& Scale() const { return fScale; }
  void SetScale(const TVector& Value) { fScale = Value; }

  // --- virtual operations (P is a local point)
  virtual std::string Information() const;
  virtual TVector LocalToRelative(const TVector& LocalPoint) const;
  virtual TVector RelativeToGlobal(const TVector& RelativePoint) const;
  virtual TVector LocalToGlobal(const TVector& LocalPoint) const;
  virtual TVector GlobalToRelative(const TVector& GlobalPoint) const;
  virtual TVector RelativeToLocal(const TVector& RelativePoint) const;
  virtual TVector GlobalToLocal(const TVector& GlobalPoint) const;
  virtual TVector Lame(const TVector& LocalPoint) const;
  virtual TTenzor Metrics(const TVector& LocalPoint) const;
  virtual TVector LocalToRelativeVector(const TVector& LocalPoint,
                                        const TVector& LocalVector) const;
  virtual TVector RelativeToGlobalVector(const TVector& RelativeVector) const;
  virtual TVector LocalToGlobalVector(const TVector& LocalPoint, const TVector& LocalVector) const;
  virtual TVector GlobalToRelativeVector(const TVector& GlobalVector) const;
  virtual TVector RelativeToLocalVector(const TVector& LocalPoint,
                                        const TVector& RelativeVector) const;
  virtual TVector GlobalToLocalVector(const TVector& LocalPoint, const TVector& GlobalVector) const;
  // Normals take the inverse scale and are not renormalised.
  virtual TVector RelativeToGlobalNormal(const TVector& RelativeVector) const;
  virtual TVector LocalToGlobalNormal(const TVector& LocalPoint, const TVector& LocalVector) const;
  virtual TVector GlobalToRelativeNormal(const TVector& GlobalVector) const;
  virtual TVector GlobalToLocalNormal(const TVector& LocalPoint, const TVector& GlobalVector) const;
  // Tensors ignore the scale.
  virtual TTenzor LocalToGlobalTenzor(const TVector& LocalPoint, const TTenzor& LocalTenzor) const;
  virtual TTenzor GlobalToLocalTenzor(const TVector& LocalPoint, const TTenzor& GlobalTenzor) const;
  // The unit vectors of the local directions at P in relative components, as rows.
  virtual void GetLocalBasis(const TVector& LocalPoint, TBasis& basis) const;
  virtual void GetGlobalBasis(const TVector& LocalPoint, TBasis& basis) const;
  // The same unit vectors as the columns of a tensor.
  virtual TTenzor Basis(const TVector& LocalPoint) const;

  // --- operations of the class (they do not read the instance's fields)
  virtual TStringVector VariableNames() const;
  virtual std::string TypeName() const;
  // 1..3 for a variable name (exact), -1 for none.
  int IsVariable(const std::string& name) const;
  bool IsVectorComponent(const std::string& slbl, std::string& lbl) const;
  bool IsTenzorComponent(const std::string& slbl, std::string& lbl) const;
  bool GetVectorComponent(const std::string& lbl, std::string& slbl) const;
  bool GetTenzorComponent(const std::string& lbl, std::string& slbl) const;

  // --- persistence
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  bool ReadByNames(TUntypedDataIO& untyped);

  // --- non-virtual operations
  void Move(const TVector& dv);
  void MoveTo(const TVector& v);
  // Adds a to the Euler angles, both in Units.
  void Rotate(const TVector& a);
  // Units, translation, scale, rotation tensor and angles; parametric systems also pass their
  // parameters through the property (negative components are not taken).
  void CopyParameters(TBaseSystem& sys) const;
  // False when source is nil. A nil copy, or one of another class, is replaced by a new system of
  // source's class; then source's parameters are copied into it.
  static bool CopySystem(const TBaseSystem* source, TBaseSystem*& copy);
  void LocalPoints(const TVectorArray& GlobalPoints, TVectorArray& LocalPoints) const;
  // LocalPoints holds at least as many points as the second array in the four below.
  void LocalVectors(const TVectorArray& LocalPoints, const TVectorArray& GlobalVectors,
                    TVectorArray& LocalVectors) const;
  void LocalNormals(const TVectorArray& LocalPoints, const TVectorArray& GlobalVectors,
                    TVectorArray& LocalVectors) const;
  void LocalTenzors(const TVectorArray& LocalPoints, const TTenzorArray& GlobalTenzors,
                    TTenzorArray& LocalTenzors) const;
  void GlobalBasis(const TVectorArray& LocalPoints, TBasisArray& basis) const;

 protected:
  TVector fTranslation = ZeroVector;
  TTenzor fRotation = ZeroTenzor;
  TVector fEulerAngles = ZeroVector;
  Byte fUnits = auRadian;
  TVector fScale = ZeroVector;

 private:
  // The rotation the Euler angles (in radians) give.
  void RotationFromAngles();

  TPlaceRefusal fPlaceRefusal;
};

using TBaseSystemClass = TClass;

class TCartesianSystem : public TBaseSystem {
  VELTRA_CLASS(TCartesianSystem, TBaseSystem)

  TVector LocalToRelative(const TVector& LocalPoint) const override;
  TVector RelativeToLocal(const TVector& RelativePoint) const override;
  TVector LocalToGlobal(const TVector& LocalPoint) const override;
  TVector GlobalToLocal(const TVector& GlobalPoint) const override;
  TVector Lame(const TVector& LocalPoint) const override;
  TTenzor Metrics(const TVector& LocalPoint) const override;
  TTenzor Basis(const TVector& LocalPoint) const override;
  TVector LocalToRelativeVector(const TVector& LocalPoint,
                                const TVector& LocalVector) const override;
  TVector RelativeToLocalVector(const TVector& LocalPoint,
                                const TVector& RelativeVector) const override;
  TVector LocalToGlobalVector(const TVector& LocalPoint, const TVector& LocalVector) const override;
  TVector GlobalToLocalVector(const TVector& LocalPoint,
                              const TVector& GlobalVector) const override;
  TVector LocalToGlobalNormal(const TVector& LocalPoint, const TVector& LocalVector) const override;
  TVector GlobalToLocalNormal(const TVector& LocalPoint,
                              const TVector& GlobalVector) const override;
  TTenzor LocalToGlobalTenzor(const TVector& LocalPoint, const TTenzor& LocalTenzor) const override;
  TTenzor GlobalToLocalTenzor(const TVector& LocalPoint,
                              const TTenzor& GlobalTenzor) const override;
  // The three axes as rows (nothing in the library asks a Cartesian system for it).
  void GetLocalBasis(const TVector& LocalPoint, TBasis& basis) const override;
  void GetGlobalBasis(const TVector& LocalPoint, TBasis& basis) const override;
  TStringVector VariableNames() const override;
  std::string TypeName() const override;
};

// Orthogonal curvilinear systems: every conversion of vectors, normals and tensors follows from
// the local unit basis. Vectors in local components are physical components (along the unit
// vectors).
class TCurvilinearOrthogonalSystem : public TBaseSystem {
  VELTRA_CLASS(TCurvilinearOrthogonalSystem, TBaseSystem)

  TVector LocalToGlobal(const TVector& LocalPoint) const override;
  TVector GlobalToLocal(const TVector& GlobalPoint) const override;
  TTenzor Metrics(const TVector& LocalPoint) const override;
  TVector LocalToRelativeVector(const TVector& LocalPoint,
                                const TVector& LocalVector) const override;
  TVector RelativeToLocalVector(const TVector& LocalPoint,
                                const TVector& RelativeVector) const override;
  TVector LocalToGlobalVector(const TVector& LocalPoint, const TVector& LocalVector) const override;
  TVector GlobalToLocalVector(const TVector& LocalPoint,
                              const TVector& GlobalVector) const override;
  TVector LocalToGlobalNormal(const TVector& LocalPoint, const TVector& LocalVector) const override;
  TVector GlobalToLocalNormal(const TVector& LocalPoint,
                              const TVector& GlobalVector) const override;
  TTenzor LocalToGlobalTenzor(const TVector& LocalPoint, const TTenzor& LocalTenzor) const override;
  TTenzor GlobalToLocalTenzor(const TVector& LocalPoint,
                              const TTenzor& GlobalTenzor) const override;
};

// Local (r, phi, z).
class TCylindricalSystem : public TCurvilinearOrthogonalSystem {
  VELTRA_CLASS(TCylindricalSystem, TCurvilinearOrthogonalSystem)

  TVector LocalToRelative(const TVector& LocalPoint) const override;
  TVector RelativeToLocal(const TVector& RelativePoint) const override;
  TVector Lame(const TVector& LocalPoint) const override;
  void GetLocalBasis(const TVector& LocalPoint, TBasis& basis) const override;
  TTenzor Basis(const TVector& LocalPoint) const override;
  TStringVector VariableNames() const override;
  std::string TypeName() const override;
};

// Local (r, phi, theta), theta measured from the +z axis.
class TSphericalSystem : public TCurvilinearOrthogonalSystem {
  VELTRA_CLASS(TSphericalSystem, TCurvilinearOrthogonalSystem)

  TVector LocalToRelative(const TVector& LocalPoint) const override;
  TVector RelativeToLocal(const TVector& RelativePoint) const override;
  TVector Lame(const TVector& LocalPoint) const override;
  void GetLocalBasis(const TVector& LocalPoint, TBasis& basis) const override;
  TTenzor Basis(const TVector& LocalPoint) const override;
  TStringVector VariableNames() const override;
  std::string TypeName() const override;
};

// Systems with shape parameters; parameter 1 (Alpha) is the length a that sizes the system.
class TParametricSystem : public TCurvilinearOrthogonalSystem {
  VELTRA_CLASS(TParametricSystem, TCurvilinearOrthogonalSystem)

  // The inherited defaults, then Parameters (1, 1, 1).
  void Create() override;
  const TVector& Parameters() const { return fParameters; }
  // Sets Alpha, Beta and Viziv in turn: a negative component is not taken.
  void SetParameters(const TVector& Value);
  // Index 1..3: Alpha, Beta, Viziv.
  TFloat GetParameter(int Index) const { return fParameters[Index - 1]; }
  // A negative value is ignored.
  void SetParameter(int Index, TFloat Value);
  TFloat Alpha() const { return fParameters[0]; }
  void SetAlpha(TFloat Value) { SetParameter(1, Value); }

  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

  // Basis vectors are the normalised rows of GetLocalBasis as columns.
  TTenzor Basis(const TVector& LocalPoint) const override;

 protected:
  TVector fParameters = ZeroVector;
};

// Local (tau, phi, theta) about the focal ring of radius Alpha in the plane z = 0; theta in (-pi, pi],
// pi on the plane inside the ring.
class TToroidalSystem : public TParametricSystem {
  VELTRA_CLASS(TToroidalSystem, TParametricSystem)

  TVector LocalToRelative(const TVector& LocalPoint) const override;
  TVector RelativeToLocal(const TVector& RelativePoint) const override;
  TVector Lame(const TVector& LocalPoint) const override;
  void GetLocalBasis(const TVector& LocalPoint, TBasis& basis) const override;
  TStringVector VariableNames() const override;
  std::string TypeName() const override;
};

// Local (mu, phi, theta), theta a latitude in [-pi/2, pi/2]; focal ring of radius Alpha. A point of the
// focal disk (mu = 0) has the non-negative theta.
class TOblateSpheroidalSystem : public TParametricSystem {
  VELTRA_CLASS(TOblateSpheroidalSystem, TParametricSystem)

  TVector LocalToRelative(const TVector& LocalPoint) const override;
  TVector RelativeToLocal(const TVector& RelativePoint) const override;
  TVector Lame(const TVector& LocalPoint) const override;
  void GetLocalBasis(const TVector& LocalPoint, TBasis& basis) const override;
  TStringVector VariableNames() const override;
  std::string TypeName() const override;
};

// Local (mu, phi, theta), theta in [0, pi]; foci on the z axis at +-Alpha.
class TProlateSpheroidalSystem : public TParametricSystem {
  VELTRA_CLASS(TProlateSpheroidalSystem, TParametricSystem)

  TVector LocalToRelative(const TVector& LocalPoint) const override;
  TVector RelativeToLocal(const TVector& RelativePoint) const override;
  TVector Lame(const TVector& LocalPoint) const override;
  void GetLocalBasis(const TVector& LocalPoint, TBasis& basis) const override;
  TStringVector VariableNames() const override;
  std::string TypeName() const override;
};

// The TypeName of a system class, asked of a bare instance; empty for nil or a class outside the
// family.
std::string SystemClassTypeName(TClass SystemClass);

}  // namespace veltra
