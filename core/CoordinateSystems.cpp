/*
 * Converts points, vectors, normals and tensors between three frames: the local coordinates of a
 * system, such as r and phi, its own Cartesian axes, called relative, and the global axes. The
 * step between relative and global is shared by all systems and uses one scale, rotation and
 * translation. The step between local and relative belongs to each concrete system, which supplies
 * the point formulas, the Lame factors and the unit directions; the curvilinear classes chain both
 * steps. The rotation matrix is derived from the Euler angles, so code that changes the angles
 * must rebuild it. The rest stores, reads, repairs and copies this state and publishes it as
 * properties.
 */
#include "CoordinateSystems.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>

#include "ClassUtils.h"
#include "Conversions.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "PlanesLinesBoxes.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Stands in for what a concrete system has to override. Being noreturn, it lets functions with a
// result end in this call without a return statement.
[[noreturn]] void Abstract() { throw EAbstractError(); }

// The caption of a stored unit byte; a byte outside the enumeration (a damaged file) has none.
std::string AngleUnitCaption(Byte unit) {
  const TStringArray& captions = AngleUnitCaptions();
  return unit < captions.size() ? captions[unit] : std::string();
}

// The angle of (x, y) in (-pi, pi]: atan2 gives -pi for y = -0.0 and x < 0, which is pi here.
TFloat ArcTan2(TFloat y, TFloat x) {
  const TFloat a = std::atan2(y, x);
  return a == -Pi ? Pi : a;
}


// Arguments that are +-1 in theory (points on a symmetry plane or axis) come out an ulp beyond
// after rounding; they are taken back to the range of the inverse functions.
TFloat ClampedArcCos(TFloat u) { return std::acos(std::clamp(u, -1.0, 1.0)); }

// Computes log(u + sqrt(u^2 - 1)) without squaring u, which could overflow. The max keeps the root
// real when rounding leaves u just below 1. For u = 1.25 the root is sqrt(0.25 / 2.25) = 1/3,
// times 2.25 gives 0.75, and the result is log 2 = 0.693.
TFloat ArcCosh(TFloat u) {
  u = std::max(u, 1.0);
  return std::log(u + std::sqrt((u - 1) / (u + 1)) * (u + 1));
}

TTenzor DiagonalTenzor(const TVector& d) { return {d[0], 0, 0, 0, d[1], 0, 0, 0, d[2]}; }

// GetLocalBasis delivers the unit directions as rows. Set as columns they form the matrix that
// turns local components into relative ones, and its transpose turns them back.
TTenzor BasisRowsAsColumns(const TBasis& basis) {
  TTenzor t;
  for (int k = 1; k <= 3; ++k) SetTenzorColumn(k, basis[k - 1], t);
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TBaseSystem

void TBaseSystem::Create() {
  // Starts as the identity placement. The unit matrix is the rotation of zero angles, so the two
  // agree without a call of RotationFromAngles.
  fTranslation = ZeroVector;
  fScale = OnesVector;
  fRotation = UnitTenzor;
  fEulerAngles = ZeroVector;
  fUnits = auDegree;
}

// Index runs from 1 to 3 and is not checked; the value is in the current units.
TFloat TBaseSystem::GetAngle(int Index) const { return EulerAngles()[Index - 1]; }

void TBaseSystem::SetAngle(int Index, TFloat Value) {
  // Reads all three angles in the current units, replaces one and writes them back together, so
  // that the rotation matrix is rebuilt in SetEulerAngles.
  TVector angles = EulerAngles();
  angles[Index - 1] = Value;
  SetEulerAngles(angles);
}

// The field holds radians whatever the units are; the units matter only where angles are handed
// out or taken in. With degrees, 90 is kept as about 1.5708.
TVector TBaseSystem::EulerAngles() const { return VectorRadiansToAngle(fEulerAngles, Units()); }

void TBaseSystem::SetEulerAngles(const TVector& Value) {
  fEulerAngles = VectorAngleToRadians(Value, Units());
  // Without this the points would still be turned by the matrix of the former angles.
  RotationFromAngles();
}

// Builds the matrix from the angles in radians, with Rx, Ry and Rz as the factors in that order.
// The sine signs of Ry are a convention of their own: a positive second angle turns the x axis
// towards +z, so with angles (0, 90, 0) in degrees the vector (1, 0, 0) becomes (0, 0, 1).
// Changing a sign or the order would change what given angles mean.
void TBaseSystem::RotationFromAngles() {
  TVector s, c;
  VectorSinCos(fEulerAngles, s, c);
  const TTenzor Rx{1, 0, 0, 0, c[0], -s[0], 0, s[0], c[0]};
  const TTenzor Ry{c[1], 0, -s[1], 0, 1, 0, s[1], 0, c[1]};
  const TTenzor Rz{c[2], -s[2], 0, s[2], c[2], 0, 0, 0, 1};
  fRotation = TripleTenzorProduct(Rx, Ry, Rz);
}

// Needs a concrete system, since TypeName throws on the base class. The angles are shown in the
// current units, which the last line names.
std::string TBaseSystem::Information() const {
  return "System Type = " + TypeName() + "\r" +
         "Local Coords = " + StringVectorToStr(VariableNames()) + "\r" +
         "Translation Vector=" + VectorToStr(fTranslation) + "\r" +
         "Rotation    Vector=" + VectorToStr(EulerAngles()) + "\r" +
         "Scale       Vector=" + VectorToStr(fScale) + "\r" +
         "Angle Units=" + AngleUnitCaption(fUnits);
}

TVector TBaseSystem::LocalToRelative(const TVector&) const { Abstract(); }

TVector TBaseSystem::RelativeToGlobal(const TVector& RelativePoint) const {
  // The order is scale, rotate, shift. With scale (2, 1, 1), a turn of 90 degrees about z and
  // translation (10, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (0, 2, 0), then (10, 2,
  // 0).
  return VectorSum(fTranslation,
                   TenzorVectorProduct(fRotation, VectorComponentProduct(RelativePoint, fScale)));
}

TVector TBaseSystem::LocalToGlobal(const TVector&) const { Abstract(); }

TVector TBaseSystem::GlobalToRelative(const TVector& GlobalPoint) const {
  TVector r;
  // Undoes RelativeToGlobal in reverse order: shift back, turn back, divide by the scale. The
  // transposed matrix serves as the inverse, which holds only while fRotation is a pure rotation.
  // The scale must have no zero component. The point (10, 2, 0) of the example there returns to
  // (1, 0, 0).
  DivideVectorComponents(
      TransposedTenzorVectorProduct(fRotation, VectorDifference(GlobalPoint, fTranslation)), fScale,
      r);
  return r;
}

TVector TBaseSystem::RelativeToLocal(const TVector&) const { Abstract(); }
TVector TBaseSystem::GlobalToLocal(const TVector&) const { Abstract(); }
TVector TBaseSystem::Lame(const TVector&) const { Abstract(); }
TTenzor TBaseSystem::Metrics(const TVector&) const { Abstract(); }
TVector TBaseSystem::LocalToRelativeVector(const TVector&, const TVector&) const { Abstract(); }

// Like RelativeToGlobal but without the translation, because a direction does not depend on where
// the system stands. The length changes with the scale.
TVector TBaseSystem::RelativeToGlobalVector(const TVector& RelativeVector) const {
  return TenzorVectorProduct(fRotation, VectorComponentProduct(RelativeVector, fScale));
}

TVector TBaseSystem::LocalToGlobalVector(const TVector&, const TVector&) const { Abstract(); }

TVector TBaseSystem::GlobalToRelativeVector(const TVector& GlobalVector) const {
  TVector r;
  DivideVectorComponents(TransposedTenzorVectorProduct(fRotation, GlobalVector), fScale, r);
  return r;
}

TVector TBaseSystem::RelativeToLocalVector(const TVector&, const TVector&) const { Abstract(); }
TVector TBaseSystem::GlobalToLocalVector(const TVector&, const TVector&) const { Abstract(); }

// Normals are divided by the scale where vectors are multiplied, or they would not stay
// perpendicular to a stretched surface. With scale (2, 1, 1) and no rotation, the tangent (1, -1,
// 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1, 0); their product is 1 - 1 = 0.
// The result is not brought to unit length.
TVector TBaseSystem::RelativeToGlobalNormal(const TVector& RelativeVector) const {
  TVector n;
  DivideVectorComponents(RelativeVector, fScale, n);
  return TenzorVectorProduct(fRotation, n);
}

TVector TBaseSystem::LocalToGlobalNormal(const TVector&, const TVector&) const { Abstract(); }

// The inverse of RelativeToGlobalNormal, hence a multiplication by the scale after turning back.
TVector TBaseSystem::GlobalToRelativeNormal(const TVector& GlobalVector) const {
  return VectorComponentProduct(TransposedTenzorVectorProduct(fRotation, GlobalVector), fScale);
}

TVector TBaseSystem::GlobalToLocalNormal(const TVector&, const TVector&) const { Abstract(); }
TTenzor TBaseSystem::LocalToGlobalTenzor(const TVector&, const TTenzor&) const { Abstract(); }
TTenzor TBaseSystem::GlobalToLocalTenzor(const TVector&, const TTenzor&) const { Abstract(); }
void TBaseSystem::GetLocalBasis(const TVector&, TBasis&) const { Abstract(); }

void TBaseSystem::GetGlobalBasis(const TVector& LocalPoint, TBasis& basis) const {
  // The local basis comes from the concrete system, and its rows are then carried over as vectors.
  // They take on the scale, so they are unit vectors only where the scale leaves their length
  // alone.
  GetLocalBasis(LocalPoint, basis);
  for (TVector& row : basis) row = RelativeToGlobalVector(row);
}

TTenzor TBaseSystem::Basis(const TVector&) const { Abstract(); }

TStringVector TBaseSystem::VariableNames() const { return DefaultVectorComponentNames; }
std::string TBaseSystem::TypeName() const { Abstract(); }

// Gives the position of a name among the variables of this system, counted from 1, as the callers
// subtract 1 before indexing. They take a negative result as not found.
int TBaseSystem::IsVariable(const std::string& name) const {
  int index = -1;
  FindComponentIndex(name, VariableNames(), index);
  return index;
}

bool TBaseSystem::IsVectorComponent(const std::string& slbl, std::string& lbl) const {
  const int k = IsVariable(slbl);
  // Translates by position: in a cylindrical system "phi" is the second variable, so lbl becomes
  // the second default name. When nothing is found lbl keeps its former content.
  if (k > 0) lbl = DefaultVectorComponentNames[k - 1];
  return k > 0;
}

bool TBaseSystem::IsTenzorComponent(const std::string& slbl, std::string& lbl) const {
  // Expects two variable names joined by a colon and splits at the first one. Both halves must be
  // variables of this system, otherwise lbl stays as it was.
  const std::size_t colon = slbl.find(':');
  if (colon == std::string::npos) return false;
  const int i = IsVariable(slbl.substr(0, colon));
  const int j = IsVariable(slbl.substr(colon + 1));
  if (i < 0 || j < 0) return false;
  // The nine names are laid out row by row. In a cylindrical system "r:phi" gives i = 1 and j = 2,
  // so the index is 3 * 0 + 1 = 1.
  lbl = DefaultTenzorComponentNames[3 * (i - 1) + (j - 1)];
  return true;
}

// The way back from IsVectorComponent: a default name becomes the variable name of this system.
// Unlike there, a failure clears the output.
bool TBaseSystem::GetVectorComponent(const std::string& lbl, std::string& slbl) const {
  int k = -1;
  if (!FindVectorComponent(lbl, k)) {
    slbl.clear();
    return false;
  }
  slbl = VariableNames()[k - 1];
  return true;
}

bool TBaseSystem::GetTenzorComponent(const std::string& lbl, std::string& slbl) const {
  int i = -1, j = -1;
  if (!FindTenzorComponent(lbl, i, j)) {
    slbl.clear();
    return false;
  }
  const TStringVector names = VariableNames();
  // Joined in the same form that IsTenzorComponent takes apart, so the two must keep the same
  // separator.
  slbl = names[i - 1] + ":" + names[j - 1];
  return true;
}

// Writes the state out, in spite of its name. The names must match those tested in ReadByName and
// those in the RecordKeys of the class. The angles go out in radians, as held, whatever Units
// says.
bool TBaseSystem::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("Translation", fTranslation);
  untyped.WriteNamedData("Rotation", fRotation);
  untyped.WriteNamedData("EulerAngles", fEulerAngles);
  untyped.WriteNamedData("Units", static_cast<std::int32_t>(fUnits));
  untyped.WriteNamedData("Scale", fScale);
  return true;
}

bool TBaseSystem::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // The place of the system is the place of what stands on it: one the screens cannot draw, or no
  // number, is brought within and named.
  if (dataname == "Translation") return TryReadVectorInRange(untyped, DrawablePlaceRange, dataname, {}, fTranslation);
  // The matrix is taken as it stands here and judged when the angles are read. LoadByNames writes
  // it ahead of EulerAngles, so it is already in place by then; keep that order.
  if (dataname == "Rotation") return untyped.TryReadDataByAttribute(fRotation);
  // Angles or a scale that are no number, or a scale of 0, would place what stands on the system
  // nowhere or squeeze it flat: they are judged as a place is, the angles brought to 0 (the rotation
  // follows them) and the scale to 1, and named.
  if (dataname == "EulerAngles") {
    // There are three outcomes after a successful read. Sound angles with a finite matrix leave
    // the stored matrix untouched. Sound angles with a matrix that is not finite rebuild it and
    // note that. Repaired angles rebuild it without this extra note.
    bool repaired = false;
    if (!TryReadVectorRepairing(untyped, dataname, {}, fEulerAngles, 0, false, &repaired)) return false;
    if (!repaired && AllFinite(fRotation)) return true;
    if (!repaired)
      untyped.NoteRepair(RepairText("Rotation", untyped.NameForNotes({}), "no number", "the rotation of its angles"));
    RotationFromAngles();
    return true;
  }
  // A number outside the two units, high bytes and all, is no unit the angles could be shown in.
  if (dataname == "Units") return TryReadOrdinalByAttribute(untyped, dataname, auDegree + 1, fUnits);
  if (dataname == "Scale") return TryReadVectorRepairing(untyped, dataname, {}, fScale, 1, true);
  return false;
}

bool TBaseSystem::ReadByNames(TUntypedDataIO& untyped) {
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

void TBaseSystem::Move(const TVector& dv) { SetTranslation(VectorSum(fTranslation, dv)); }
void TBaseSystem::MoveTo(const TVector& v) { SetTranslation(v); }
// Adds to the three angles one by one, in the current units, and rebuilds the matrix from the
// sums. This is not a further turn applied on top of the present one: (90, 0, 0) rotated by (0,
// 90, 0) gives the angles (90, 90, 0).
void TBaseSystem::Rotate(const TVector& a) { SetEulerAngles(VectorSum(EulerAngles(), a)); }

// Copies the fields directly, so the target gets the matrix itself and not one rebuilt from the
// angles. The class of the target is not changed; CopySystem matches the classes beforehand.
void TBaseSystem::CopyParameters(TBaseSystem& sys) const {
  sys.fUnits = fUnits;
  sys.fTranslation = fTranslation;
  sys.fScale = fScale;
  sys.fRotation = fRotation;
  sys.fEulerAngles = fEulerAngles;
  // Parameters are passed on only when both systems are parametric; a Cartesian target simply goes
  // without them. The const_cast serves the class test alone, and the source is only read.
  const auto* source = AsClass<TParametricSystem>(const_cast<TBaseSystem*>(this));
  auto* target = AsClass<TParametricSystem>(&sys);
  if (source && target) target->SetParameters(source->Parameters());
}

std::string TBaseSystem::PlaceRefusalText(int Index, TFloat Value) {
  // Index 1 to 3 gives "X0", "Y0" or "Z0", the names under which the translation is published.
  const std::string name = std::string(1, char('X' + Index - 1)) + "0";
  const std::string caption = ObjectCaption(*this);
  // A value that is no finite number is dealt with first, so fPlaceRefusal is asked only about
  // finite ones. An empty answer from it, or no such function being set, leads to the general text
  // with the drawable limits.
  if (!std::isfinite(Value)) RaiseNotFinite(name, caption);
  if (fPlaceRefusal)
    if (const std::string why = fPlaceRefusal(Index, Value); !why.empty())
      return Quoted(name) + " of " + Quoted(caption) + " is out of range: " + why;
  return OutOfRangeText(name, caption, -MaxDrawableCoordinate, MaxDrawableCoordinate);
}

bool TBaseSystem::CopySystem(const TBaseSystem* source, TBaseSystem*& copy) {
  if (!source) return false;
  // An existing copy of the same class is reused, so pointers to it stay valid. One of another
  // class is freed and set to null, which makes the next line create a fitting one. The caller
  // must therefore pass either null or an object that may be freed here. With no source, copy is
  // left alone.
  if (copy && copy->ClassType() != source->ClassType()) FreeAndNil(copy);
  if (!copy) copy = static_cast<TBaseSystem*>(source->ClassType()->Create());
  source->CopyParameters(*copy);
  return true;
}

void TBaseSystem::LocalPoints(const TVectorArray& GlobalPoints, TVectorArray& LocalPoints) const {
  // The results are gathered in an array of their own and moved out at the end, so the caller may
  // pass one array as both input and output.
  TVectorArray result(GlobalPoints.size());
  for (std::size_t i = 0; i < GlobalPoints.size(); ++i) result[i] = GlobalToLocal(GlobalPoints[i]);
  LocalPoints = std::move(result);
}

void TBaseSystem::LocalVectors(const TVectorArray& LocalPoints, const TVectorArray& GlobalVectors,
                               TVectorArray& LocalVectors) const {
  TVectorArray result(GlobalVectors.size());
  // Entry i of LocalPoints is the place of vector i, already in local coordinates. There must be
  // at least as many points as vectors, as the sizes are not compared.
  for (std::size_t i = 0; i < GlobalVectors.size(); ++i)
    result[i] = GlobalToLocalVector(LocalPoints[i], GlobalVectors[i]);
  LocalVectors = std::move(result);
}

void TBaseSystem::LocalNormals(const TVectorArray& LocalPoints, const TVectorArray& GlobalVectors,
                               TVectorArray& LocalVectors) const {
  TVectorArray result(GlobalVectors.size());
  // Differs from LocalVectors only in the conversion called, which treats the scale in the way
  // normals need. The points again pair with the vectors by index.
  for (std::size_t i = 0; i < GlobalVectors.size(); ++i)
    result[i] = GlobalToLocalNormal(LocalPoints[i], GlobalVectors[i]);
  LocalVectors = std::move(result);
}

void TBaseSystem::LocalTenzors(const TVectorArray& LocalPoints, const TTenzorArray& GlobalTenzors,
                               TTenzorArray& LocalTenzors) const {
  TTenzorArray result(GlobalTenzors.size());
  // The count follows the tensors, so LocalPoints must be at least as long.
  for (std::size_t i = 0; i < GlobalTenzors.size(); ++i)
    result[i] = GlobalToLocalTenzor(LocalPoints[i], GlobalTenzors[i]);
  LocalTenzors = std::move(result);
}

void TBaseSystem::GlobalBasis(const TVectorArray& LocalPoints, TBasisArray& basis) const {
  TBasisArray result(LocalPoints.size());
  // Each point is in local coordinates and yields three rows in global axes, scaled as in
  // GetGlobalBasis.
  for (std::size_t i = 0; i < LocalPoints.size(); ++i) GetGlobalBasis(LocalPoints[i], result[i]);
  basis = std::move(result);
}

// ---------------------------------------------------------------------------------------------
// TCartesianSystem

TVector TCartesianSystem::LocalToRelative(const TVector& LocalPoint) const { return LocalPoint; }
TVector TCartesianSystem::RelativeToLocal(const TVector& RelativePoint) const {
  return RelativePoint;
}
TVector TCartesianSystem::LocalToGlobal(const TVector& LocalPoint) const {
  // Local and relative coordinates are the same here, so the shared placement is the whole
  // conversion. The same holds for the vectors and normals below, which ignore the point given.
  return RelativeToGlobal(LocalPoint);
}
TVector TCartesianSystem::GlobalToLocal(const TVector& GlobalPoint) const {
  return GlobalToRelative(GlobalPoint);
}
// Lame factors, metrics and basis describe the step from local to relative, so the scale of the
// system does not appear in them.
TVector TCartesianSystem::Lame(const TVector&) const { return OnesVector; }
TTenzor TCartesianSystem::Metrics(const TVector&) const { return UnitTenzor; }
TTenzor TCartesianSystem::Basis(const TVector&) const { return UnitTenzor; }
TVector TCartesianSystem::LocalToRelativeVector(const TVector&, const TVector& LocalVector) const {
  return LocalVector;
}
TVector TCartesianSystem::RelativeToLocalVector(const TVector&,
                                                const TVector& RelativeVector) const {
  return RelativeVector;
}
TVector TCartesianSystem::LocalToGlobalVector(const TVector&, const TVector& LocalVector) const {
  return RelativeToGlobalVector(LocalVector);
}
TVector TCartesianSystem::GlobalToLocalVector(const TVector&, const TVector& GlobalVector) const {
  return GlobalToRelativeVector(GlobalVector);
}
TVector TCartesianSystem::LocalToGlobalNormal(const TVector&, const TVector& LocalVector) const {
  return RelativeToGlobalNormal(LocalVector);
}
TVector TCartesianSystem::GlobalToLocalNormal(const TVector&, const TVector& GlobalVector) const {
  return GlobalToRelativeNormal(GlobalVector);
}
TTenzor TCartesianSystem::LocalToGlobalTenzor(const TVector&, const TTenzor& LocalTenzor) const {
  // Forms R T R^T, which re-expresses the tensor in the global axes. Only the rotation enters:
  // unlike vectors, tensors are not affected by the scale.
  return TenzorTransposedProduct(TenzorProduct(fRotation, LocalTenzor), fRotation);
}
TTenzor TCartesianSystem::GlobalToLocalTenzor(const TVector&, const TTenzor& GlobalTenzor) const {
  // Forms R^T T R, the inverse of LocalToGlobalTenzor as long as R is a pure rotation.
  return TenzorProduct(TransposedTenzorProduct(fRotation, GlobalTenzor), fRotation);
}
void TCartesianSystem::GetLocalBasis(const TVector&, TBasis& basis) const {
  basis = {AxisX, AxisY, AxisZ};
}
void TCartesianSystem::GetGlobalBasis(const TVector&, TBasis& basis) const {
  basis = {RelativeToGlobalVector(AxisX), RelativeToGlobalVector(AxisY),
           RelativeToGlobalVector(AxisZ)};
}
TStringVector TCartesianSystem::VariableNames() const { return {"x", "y", "z"}; }
std::string TCartesianSystem::TypeName() const { return "Cartesian"; }

// ---------------------------------------------------------------------------------------------
// TCurvilinearOrthogonalSystem

TVector TCurvilinearOrthogonalSystem::LocalToGlobal(const TVector& LocalPoint) const {
  // The concrete system supplies the inner step and the base class the outer one. GlobalToLocal
  // takes the two inverses in the opposite order.
  return RelativeToGlobal(LocalToRelative(LocalPoint));
}
TVector TCurvilinearOrthogonalSystem::GlobalToLocal(const TVector& GlobalPoint) const {
  return RelativeToLocal(GlobalToRelative(GlobalPoint));
}
TTenzor TCurvilinearOrthogonalSystem::Metrics(const TVector& LocalPoint) const {
  // The coordinate directions are perpendicular, so the metric is diagonal and holds the squared
  // Lame factors. In a cylindrical system at r = 3 the factors (1, 3, 1) give the diagonal (1, 9,
  // 1).
  const TVector h = Lame(LocalPoint);
  return DiagonalTenzor(VectorComponentProduct(h, h));
}
TVector TCurvilinearOrthogonalSystem::LocalToRelativeVector(const TVector& LocalPoint,
                                                            const TVector& LocalVector) const {
  // The vector holds components along the unit directions at LocalPoint, not increments of the
  // coordinates. In a cylindrical system at phi = 90 degrees, (1, 0, 0) points along r and comes
  // out as (0, 1, 0).
  return TenzorVectorProduct(Basis(LocalPoint), LocalVector);
}
TVector TCurvilinearOrthogonalSystem::RelativeToLocalVector(const TVector& LocalPoint,
                                                            const TVector& RelativeVector) const {
  // The transpose inverts the basis matrix only because its columns are perpendicular and of unit
  // length, so each GetLocalBasis has to deliver such vectors.
  return TransposedTenzorVectorProduct(Basis(LocalPoint), RelativeVector);
}
TVector TCurvilinearOrthogonalSystem::LocalToGlobalVector(const TVector& LocalPoint,
                                                          const TVector& LocalVector) const {
  // The point is needed although a vector is converted, as the local directions change from place
  // to place. It is given in local coordinates.
  return RelativeToGlobalVector(LocalToRelativeVector(LocalPoint, LocalVector));
}
TVector TCurvilinearOrthogonalSystem::GlobalToLocalVector(const TVector& LocalPoint,
                                                          const TVector& GlobalVector) const {
  return RelativeToLocalVector(LocalPoint, GlobalToRelativeVector(GlobalVector));
}
TVector TCurvilinearOrthogonalSystem::LocalToGlobalNormal(const TVector& LocalPoint,
                                                          const TVector& LocalVector) const {
  // The basis step preserves lengths and angles, so normals go through it just as vectors do. Only
  // the step with the scale needs the version for normals.
  return RelativeToGlobalNormal(LocalToRelativeVector(LocalPoint, LocalVector));
}
TVector TCurvilinearOrthogonalSystem::GlobalToLocalNormal(const TVector& LocalPoint,
                                                          const TVector& GlobalVector) const {
  return RelativeToLocalVector(LocalPoint, GlobalToRelativeNormal(GlobalVector));
}
TTenzor TCurvilinearOrthogonalSystem::LocalToGlobalTenzor(const TVector& LocalPoint,
                                                          const TTenzor& LocalTenzor) const {
  // Applies the same two-sided product twice, first with the basis to reach the relative axes and
  // then with the rotation to reach the global ones. As in the Cartesian system, the scale has no
  // part in it.
  const TTenzor B = Basis(LocalPoint);
  const TTenzor relative = TenzorTransposedProduct(TenzorProduct(B, LocalTenzor), B);
  return TenzorTransposedProduct(TenzorProduct(fRotation, relative), fRotation);
}
TTenzor TCurvilinearOrthogonalSystem::GlobalToLocalTenzor(const TVector& LocalPoint,
                                                          const TTenzor& GlobalTenzor) const {
  // Takes off the rotation first and the basis second, the reverse of LocalToGlobalTenzor.
  const TTenzor relative =
      TenzorProduct(TransposedTenzorProduct(fRotation, GlobalTenzor), fRotation);
  const TTenzor B = Basis(LocalPoint);
  return TenzorProduct(TransposedTenzorProduct(B, relative), B);
}

// ---------------------------------------------------------------------------------------------
// TCylindricalSystem

TVector TCylindricalSystem::LocalToRelative(const TVector& P) const {
  return {P[0] * std::cos(P[1]), P[0] * std::sin(P[1]), P[2]};
}
TVector TCylindricalSystem::RelativeToLocal(const TVector& P) const {
  const TFloat r = std::hypot(P[0], P[1]);
  // On the axis the angle has no meaning and is set to 0. Elsewhere it lies in (-pi, pi]: the
  // point (0, -2, 5) gives r = 2, phi = -pi/2 and z = 5.
  return {r, r != 0 ? ArcTan2(P[1], P[0]) : 0.0, P[2]};
}
// A change of phi moves a point by r times that change, while r and z are lengths already.
TVector TCylindricalSystem::Lame(const TVector& P) const { return {1, P[0], 1}; }
void TCylindricalSystem::GetLocalBasis(const TVector& P, TBasis& basis) const {
  const TFloat s = std::sin(P[1]), c = std::cos(P[1]);
  basis = {TVector{c, s, 0}, TVector{-s, c, 0}, AxisZ};
}
TTenzor TCylindricalSystem::Basis(const TVector& P) const {
  const TFloat s = std::sin(P[1]), c = std::cos(P[1]);
  // The rows of GetLocalBasis written out directly as columns. A change to one of the two methods
  // needs the same change in the other.
  return {c, -s, 0, s, c, 0, 0, 0, 1};
}
TStringVector TCylindricalSystem::VariableNames() const { return {"r", "phi", "z"}; }
std::string TCylindricalSystem::TypeName() const { return "Cylindrical"; }

// ---------------------------------------------------------------------------------------------
// TSphericalSystem

TVector TSphericalSystem::LocalToRelative(const TVector& P) const {
  // The second coordinate is the angle around the z axis and the third the angle from +z, so (2,
  // 0, pi/2) is the point (2, 0, 0). The other methods of this class keep the same order.
  const TFloat r = P[0], sp = std::sin(P[1]), cp = std::cos(P[1]), st = std::sin(P[2]),
               ct = std::cos(P[2]);
  return {r * cp * st, r * sp * st, r * ct};
}
TVector TSphericalSystem::RelativeToLocal(const TVector& P) const {
  const TFloat rho = std::hypot(P[0], P[1]);
  const TFloat r = std::hypot(rho, P[2]);
  if (r == 0) return {0, 0, 0};
  // As rho is not negative, the last angle falls in 0 to pi. Taking it from rho and z together
  // keeps its digits near the poles, where an inverse cosine of z / r would lose them. The point
  // (0, 0, -3) gives theta = pi.
  return {r, ArcTan2(P[1], P[0]), std::atan2(rho, P[2])};
}
// The factor of phi is the distance from the z axis, so it vanishes on that axis.
TVector TSphericalSystem::Lame(const TVector& P) const { return {1, P[0] * std::sin(P[2]), P[0]}; }
void TSphericalSystem::GetLocalBasis(const TVector& P, TBasis& basis) const {
  const TFloat sp = std::sin(P[1]), cp = std::cos(P[1]), st = std::sin(P[2]), ct = std::cos(P[2]);
  // In the order r, phi, theta the directions form a left-handed set: at phi = 0 and theta = pi/2
  // they are x, y and -z. The transposed matrix still inverts the basis, but its determinant is
  // -1.
  basis = {TVector{cp * st, sp * st, ct}, TVector{-sp, cp, 0}, TVector{cp * ct, sp * ct, -st}};
}
TTenzor TSphericalSystem::Basis(const TVector& P) const {
  TBasis basis;
  GetLocalBasis(P, basis);
  return BasisRowsAsColumns(basis);
}
TStringVector TSphericalSystem::VariableNames() const { return {"r", "phi", "theta"}; }
std::string TSphericalSystem::TypeName() const { return "Spherical"; }

// ---------------------------------------------------------------------------------------------
// TParametricSystem

void TParametricSystem::Create() {
  // The base part is set up first, then the three parameters start at 1.
  inherited::Create();
  fParameters = OnesVector;
}

void TParametricSystem::SetParameters(const TVector& Value) {
  // Goes through SetParameter, so a negative component is skipped by itself while the others are
  // taken: (2, -1, 3) set over (1, 1, 1) leaves (2, 1, 3).
  for (int k = 1; k <= 3; ++k) SetParameter(k, Value[k - 1]);
}

void TParametricSystem::SetParameter(int Index, TFloat Value) {
  // A negative value is ignored without any message and the former one stays; zero is accepted.
  // Index runs from 1 to 3.
  if (Value < 0) return;
  fParameters[Index - 1] = Value;
}

bool TParametricSystem::LoadByNames(TUntypedDataIO& untyped) {
  const bool written = inherited::LoadByNames(untyped);
  // Adds its own entry after those of the base class, under the name that ReadByName looks for.
  if (written) untyped.WriteNamedData("Parameters", fParameters);
  return written;
}

bool TParametricSystem::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // The base class is offered the name first, and only what it does not take is compared with the
  // name used here.
  if (inherited::ReadByName(dataname, untyped)) return true;
  if (dataname == "Parameters") return untyped.TryReadDataByAttribute(fParameters);
  return false;
}

TTenzor TParametricSystem::Basis(const TVector& LocalPoint) const {
  TBasis basis;
  // Derives the matrix from the directions of the concrete system, so a parametric system has to
  // supply only GetLocalBasis.
  GetLocalBasis(LocalPoint, basis);
  return BasisRowsAsColumns(basis);
}

// ---------------------------------------------------------------------------------------------
// TToroidalSystem

namespace {

// h = a / (cosh tau - cos theta) with sinh and cosh of tau.
struct TToroidalTerms {
  TFloat sinhTau, coshTau, h;
};

TToroidalTerms ToroidalTerms(TFloat a, const TVector& P) {
  TToroidalTerms t;
  SinhCosh(P[0], t.sinhTau, t.coshTau);
  // The denominator is 0 only for tau = 0 with cos theta = 1, which stands for infinitely distant
  // points. With a = 1, tau = 0 and theta = pi/2 it is 1, so h = 1.
  t.h = a / (t.coshTau - std::cos(P[2]));
  return t;
}

}  // namespace

TVector TToroidalSystem::LocalToRelative(const TVector& P) const {
  const TToroidalTerms t = ToroidalTerms(Alpha(), P);
  // The distance from the axis is h sinh tau and the height is h sin theta. With a = 1, tau = 0
  // and theta = pi/2 the point is (0, 0, 1), on the axis.
  return {t.h * t.sinhTau * std::cos(P[1]), t.h * t.sinhTau * std::sin(P[1]), t.h * std::sin(P[2])};
}

TVector TToroidalSystem::RelativeToLocal(const TVector& P) const {
  const TFloat a = Alpha();
  const TFloat rho = std::hypot(P[0], P[1]);
  // These are the distances, in the half plane through the point, to the far and the near crossing
  // of the ring of radius a. They are equal on the axis, where tau is 0, and tau grows without
  // bound towards the ring. With a = 1 the point (3, 0, 0) gives d1 = 4, d2 = 2, tau = log 2 and
  // theta = 0.
  const TFloat d1 = std::hypot(rho + a, P[2]), d2 = std::hypot(rho - a, P[2]);
  const TFloat tau = std::log(d1 / d2);
  // cos theta = (rho^2 + z^2 - a^2) / (d1 d2) and sin theta = 2 a z / (d1 d2), taken together: an
  // inverse cosine of the first alone loses half the digits next to the plane z = 0, and the plane
  // inside the ring is the branch theta = pi (z = -0 included), outside it theta = 0.
  const TFloat theta = ArcTan2(2 * a * P[2], (rho - a) * (rho + a) + P[2] * P[2]);
  return {tau, ArcTan2(P[1], P[0]), theta};
}

TVector TToroidalSystem::Lame(const TVector& P) const {
  const TToroidalTerms t = ToroidalTerms(Alpha(), P);
  // The factor of phi is again the distance from the axis, and tau and theta share the factor h.
  return {t.h, t.h * t.sinhTau, t.h};
}

void TToroidalSystem::GetLocalBasis(const TVector& P, TBasis& basis) const {
  TFloat sh, ch;
  SinhCosh(P[0], sh, ch);
  const TFloat sp = std::sin(P[1]), cp = std::cos(P[1]), st = std::sin(P[2]), ct = std::cos(P[2]);
  // The rows are the derivatives of the point by tau, phi and theta with positive common factors
  // left out; normalizing removes the lengths that remain. The directions need tau > 0, because at
  // tau = 0 the phi row has no length.
  const TFloat b = 1 - ch * ct;
  basis = {TVector{b * cp, b * sp, -sh * st}, TVector{-sh * sp, sh * cp, 0},
           TVector{-sh * cp * st, -sh * sp * st, -b}};
  for (TVector& row : basis) NormalizeVector(row);
}

TStringVector TToroidalSystem::VariableNames() const { return {"tau", "phi", "theta"}; }
std::string TToroidalSystem::TypeName() const { return "Toroidal"; }

// ---------------------------------------------------------------------------------------------
// TOblateSpheroidalSystem

TVector TOblateSpheroidalSystem::LocalToRelative(const TVector& P) const {
  const TFloat a = Alpha();
  TFloat sh, ch;
  SinhCosh(P[0], sh, ch);
  const TFloat ct = std::cos(P[2]);
  // The distance from the axis is a cosh mu cos theta, so theta is counted from the plane z = 0
  // and carries the sign of z. The values mu = 0 and theta = 0 give the focal ring of radius a.
  return {a * ch * ct * std::cos(P[1]), a * ch * ct * std::sin(P[1]), a * sh * std::sin(P[2])};
}

TVector TOblateSpheroidalSystem::RelativeToLocal(const TVector& P) const {
  const TFloat a = Alpha();
  const TFloat rho = std::hypot(P[0], P[1]);
  // (rho + i z) / a = cosh(mu + i theta): the arc cosine of the complex number gives mu (as from
  // (d1 + d2) / 2a) and theta (the inverse cosine of (d1 - d2) / 2a with the sign of z) together,
  // without the digits an inverse cosine next to 1 loses on the plane z = 0. A point of the focal
  // disk (mu = 0) takes the branch theta >= 0, also for z = -0.
  const std::complex<TFloat> w = std::acosh(std::complex<TFloat>(rho / a, P[2] == 0 ? 0.0 : P[2] / a));
  // The real part is mu >= 0. The imaginary part lies within -pi/2 to pi/2, because rho is not
  // negative. With a = 1 the point (0, 0, 1) gives mu = 0.8814 and theta = pi/2, and
  // LocalToRelative leads back to it, since sinh 0.8814 is 1.
  return {w.real(), ArcTan2(P[1], P[0]), w.imag()};
}

TVector TOblateSpheroidalSystem::Lame(const TVector& P) const {
  const TFloat a = Alpha();
  TFloat sh, ch;
  SinhCosh(P[0], sh, ch);
  // Shared by mu and theta and equal to a sqrt(sinh^2 mu + sin^2 theta). It vanishes on the focal
  // ring, where mu and theta are both 0.
  const TFloat side = a * std::hypot(sh, std::sin(P[2]));
  return {side, a * ch * std::cos(P[2]), side};
}

void TOblateSpheroidalSystem::GetLocalBasis(const TVector& P, TBasis& basis) const {
  TFloat sh, ch;
  SinhCosh(P[0], sh, ch);
  const TFloat sp = std::sin(P[1]), cp = std::cos(P[1]), st = std::sin(P[2]), ct = std::cos(P[2]);
  // Derivatives of LocalToRelative by mu, phi and theta, divided by a since only the direction
  // counts. The loop below makes them unit vectors, as the transposed products of the base class
  // need. On the axis cos theta is 0 and the phi row has no direction.
  basis = {TVector{sh * cp * ct, sh * sp * ct, ch * st}, TVector{-ch * sp * ct, ch * cp * ct, 0},
           TVector{-ch * cp * st, -ch * sp * st, sh * ct}};
  for (TVector& row : basis) NormalizeVector(row);
}

TStringVector TOblateSpheroidalSystem::VariableNames() const { return {"mu", "phi", "theta"}; }
std::string TOblateSpheroidalSystem::TypeName() const { return "Oblate Spheroidal"; }

// ---------------------------------------------------------------------------------------------
// TProlateSpheroidalSystem

TVector TProlateSpheroidalSystem::LocalToRelative(const TVector& P) const {
  const TFloat a = Alpha();
  TFloat sh, ch;
  SinhCosh(P[0], sh, ch);
  const TFloat st = std::sin(P[2]);
  // Here sine and cosine of theta change places against the oblate system: theta is counted from
  // the +z axis and runs to pi at the lower end. The foci are the two points z = a and z = -a on
  // the axis.
  return {a * sh * st * std::cos(P[1]), a * sh * st * std::sin(P[1]), a * ch * std::cos(P[2])};
}

TVector TProlateSpheroidalSystem::RelativeToLocal(const TVector& P) const {
  const TFloat a = Alpha();
  const TFloat rho = std::hypot(P[0], P[1]);
  // Distances to the foci at z = -a and z = a. Their sum is 2a cosh mu and their difference 2a cos
  // theta. With a = 3 the point (4, 0, 0) has both at 5, so cosh mu = 5/3, mu = log 3 = 1.0986 and
  // theta = pi/2. Rounding can push either quotient just past 1, hence the two guarded inverse
  // functions.
  const TFloat d1 = std::hypot(rho, P[2] + a), d2 = std::hypot(rho, P[2] - a);
  return {ArcCosh((d1 + d2) * (0.5 / a)), ArcTan2(P[1], P[0]),
          ClampedArcCos((d1 - d2) * (0.5 / a))};
}

TVector TProlateSpheroidalSystem::Lame(const TVector& P) const {
  const TFloat a = Alpha();
  TFloat sh, ch;
  SinhCosh(P[0], sh, ch);
  const TFloat st = std::sin(P[2]);
  const TFloat side = a * std::hypot(sh, st);
  // The middle factor is the distance from the axis. The shared factor vanishes at the foci, where
  // sinh mu and sin theta are both 0.
  return {side, a * sh * st, side};
}

void TProlateSpheroidalSystem::GetLocalBasis(const TVector& P, TBasis& basis) const {
  TFloat sh, ch;
  SinhCosh(P[0], sh, ch);
  const TFloat sp = std::sin(P[1]), cp = std::cos(P[1]), st = std::sin(P[2]), ct = std::cos(P[2]);
  // Derivatives by mu, phi and theta without the factor a, brought to unit length below. The phi
  // row has a length only away from the axis, where neither sinh mu nor sin theta is 0.
  basis = {TVector{ch * cp * st, ch * sp * st, sh * ct}, TVector{-sh * sp * st, sh * cp * st, 0},
           TVector{sh * cp * ct, sh * sp * ct, -ch * st}};
  for (TVector& row : basis) NormalizeVector(row);
}

TStringVector TProlateSpheroidalSystem::VariableNames() const { return {"mu", "phi", "theta"}; }
std::string TProlateSpheroidalSystem::TypeName() const { return "Prolate Spheroidal"; }

// ---------------------------------------------------------------------------------------------

std::string SystemClassTypeName(TClass SystemClass) {
  // Null or a class outside the hierarchy gives an empty name; the test also has to precede the
  // static_cast at the end.
  if (!SystemClass || !SystemClass->InheritsFrom(TBaseSystem::StaticClass())) return {};
  // TypeName can be asked only of an object, so a temporary one is made and freed on return. The
  // concrete systems answer with fixed texts and read no fields, and a new system should do the
  // same. TBaseSystem itself has no name and throws.
  std::unique_ptr<TObject> instance(SystemClass->NewBare());
  if (!instance) return {};
  return static_cast<TBaseSystem*>(instance.get())->TypeName();
}

// ---------------------------------------------------------------------------------------------
// Published properties and methods

VELTRA_BEGIN_CLASS(TBaseSystem)
    .RecordKeys({"Translation", "Rotation", "EulerAngles", "Units", "Scale"})
    .Property("Units", &TBaseSystem::Units, &TBaseSystem::SetUnits)
    .Property(
        "X0", [](TBaseSystem& s) { return s.GetTranslationComponent(1); },
        [](TBaseSystem& s, TFloat v) { s.SetTranslationComponent(1, v); })
    .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .RangeRefusedAs([](TBaseSystem& s, TFloat v) { return s.PlaceRefusalText(1, v); })
    .Property(
        "Y0", [](TBaseSystem& s) { return s.GetTranslationComponent(2); },
        [](TBaseSystem& s, TFloat v) { s.SetTranslationComponent(2, v); })
    .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .RangeRefusedAs([](TBaseSystem& s, TFloat v) { return s.PlaceRefusalText(2, v); })
    .Property(
        "Z0", [](TBaseSystem& s) { return s.GetTranslationComponent(3); },
        [](TBaseSystem& s, TFloat v) { s.SetTranslationComponent(3, v); })
    .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .RangeRefusedAs([](TBaseSystem& s, TFloat v) { return s.PlaceRefusalText(3, v); })
    .Property(
        "AX", [](TBaseSystem& s) { return s.GetAngle(1); },
        [](TBaseSystem& s, TFloat v) { s.SetAngle(1, v); })
    .Property(
        "AY", [](TBaseSystem& s) { return s.GetAngle(2); },
        [](TBaseSystem& s, TFloat v) { s.SetAngle(2, v); })
    .Property(
        "AZ", [](TBaseSystem& s) { return s.GetAngle(3); },
        [](TBaseSystem& s, TFloat v) { s.SetAngle(3, v); })
    .Property("SX", [](TBaseSystem& s) { return s.GetScaleComponent(1); })
    .Property("SY", [](TBaseSystem& s) { return s.GetScaleComponent(2); })
    .Property("SZ", [](TBaseSystem& s) { return s.GetScaleComponent(3); })
    .Method("Information", &TBaseSystem::Information)
    .Method("LoadByNames", &TBaseSystem::LoadByNames)
    .Method("ReadByNames", &TBaseSystem::ReadByNames) VELTRA_END_CLASS

    VELTRA_BEGIN_CLASS(TCartesianSystem) VELTRA_END_CLASS

    VELTRA_BEGIN_CLASS(TCurvilinearOrthogonalSystem) VELTRA_END_CLASS

    VELTRA_BEGIN_CLASS(TCylindricalSystem) VELTRA_END_CLASS

    VELTRA_BEGIN_CLASS(TSphericalSystem) VELTRA_END_CLASS

    VELTRA_BEGIN_CLASS(TParametricSystem)
        .RecordKeys({"Parameters"})
    VELTRA_END_CLASS

#define VELTRA_ALPHA_PROPERTY(C) \
  .Property(                     \
      "Alpha", [](C& s) { return s.Alpha(); }, [](C& s, TFloat v) { s.SetAlpha(v); }) \
      .Range(0, std::numeric_limits<double>::infinity())

    VELTRA_BEGIN_CLASS(TToroidalSystem) VELTRA_ALPHA_PROPERTY(TToroidalSystem) VELTRA_END_CLASS

    VELTRA_BEGIN_CLASS(TOblateSpheroidalSystem)
        VELTRA_ALPHA_PROPERTY(TOblateSpheroidalSystem) VELTRA_END_CLASS

    VELTRA_BEGIN_CLASS(TProlateSpheroidalSystem)
        VELTRA_ALPHA_PROPERTY(TProlateSpheroidalSystem) VELTRA_END_CLASS

#undef VELTRA_ALPHA_PROPERTY

}  // namespace veltra
