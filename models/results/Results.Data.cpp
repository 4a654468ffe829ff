/*
 * Keeps the per-node results of one surface and derives what is shown from them: a scalar per
 * node, a vector per node and the limits of the scalars. Assigned global values are first turned
 * into the result system, then the chosen component is picked into fValues, then fVectors is
 * built. UpdateData runs these steps in that order, because each reads what the one before it
 * wrote. Local points must already belong to the same system. The deformed points form a separate
 * branch, rebuilt from global points and displacements by the deformation setters. Sources and
 * derived arrays are stored together by key, so reading recomputes nothing.
 */
#include "Results.Data.h"

#include <algorithm>
#include <cmath>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "IO.Untyped.h"
#include "Models.Utils.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Below this a principal value counts as a repeated one.
constexpr TFloat PrincipalTolerance = 1e-15;

TVector Scaled(const TVector& v, TFloat s) { return {v[0] * s, v[1] * s, v[2] * s}; }

template <class T, class F>
TStringArray Texts(const std::vector<T>& values, F text) {
  TStringArray r;
  r.reserve(values.size());
  for (const T& v : values) r.push_back(text(v));
  return r;
}

TStringArray TenzorTexts(const TTenzorArray& v) {
  return Texts(v, [](const TTenzor& x) { return TenzorToStr(x); });
}

// Aligns copies of the title and the cells, so callers can pass literals and temporaries and their
// own arrays stay unpadded.
void AddColumn(const std::string& title, const TStringArray& values, std::string& header, TStringArray& rows) {
  std::string t = title;
  TStringArray v = values;
  AlignColumn(0, t, v);
  AppendColumn(t, v, header, rows);
}

TStringArray Finish(const std::string& header, const TStringArray& rows) {
  TStringArray text;
  AddLines(header, rows, text);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TResultData

void TResultData::Create() {
  // These differ from the member initialisers (scale 0, dmNone), so an object on which Create was
  // not called starts undeformed.
  fDScale = 1;
  fDMode = dmReal;
  fLimits = UndefinedLimits;
}

void TResultData::Create(const TVectorArray& points, const TVectorArray& normals, const TVectorArray& tangents1,
                         const TVectorArray& tangents2, const TBaseSystem* system,
                         const TVectorArray& displacements) {
  // Virtual call: a vector or tensor object also resets its chosen component to -1 here, before
  // any array is filled.
  Create();
  fGPoints = points;
  fGNormals = normals;
  fGTangents1 = tangents1;
  fGTangents2 = tangents2;
  fDisplacements = displacements;
  // Both updates read the arrays just copied, so they come last. Values are not part of this step:
  // AssignResultValues has to follow, since it compares its count with these points.
  UpdateLocalPoints(system);
  UpdateDeformedNodes();
}

TClass TResultData::GetClassForValueKind(TMathValue kind) {
  static const std::array<TClass, 3> classes{TScalarData::StaticClass(), TVectorData::StaticClass(),
                                             TTenzorData::StaticClass()};
  // The kind is used directly as an index, so the order of the table must follow the ordinals of
  // TMathValue: 0 scalar, 1 vector, 2 tensor. An ordinal past the table gives nullptr.
  return kind < classes.size() ? classes[kind] : nullptr;
}

void TResultData::UpdateLocalPoints(const TBaseSystem* system) {
  // Without a system the local points are simply the global ones, so later steps can read fLPoints
  // in either case.
  if (system)
    system->LocalPoints(fGPoints, fLPoints);
  else
    fLPoints = fGPoints;
}

void TResultData::UpdateData(const TBaseSystem* system) {
  // Empty for scalars, whose value does not depend on the axes; vectors and tensors refill
  // fLValues and fOrts here.
  UpdateLocalValues(system);
  UpdateValues();
  UpdateVectors();
}

void TResultData::UpdateResultSystem(const TBaseSystem* system) {
  // Has to precede UpdateData: values and bases are transformed at fLPoints, and points left from
  // the former system would give wrong axes. The deformed points are global, so a change of system
  // does not touch them.
  UpdateLocalPoints(system);
  UpdateData(system);
}

TStringArray TResultData::NodesTable() const {
  TStringArray r;
  r.reserve(fGPoints.size());
  // Numbers count from 0, as the element tables do: three nodes give " 0", " 1" and " 2".
  for (std::size_t i = 0; i < fGPoints.size(); ++i) r.push_back(" " + std::to_string(i));
  return r;
}

void TResultData::Clear() {
  // Only the arrays are emptied; the label, the limits and the deformation settings stay.
  fValues.clear();
  fVectors.clear();
  fGPoints.clear();
  fLPoints.clear();
  fGNormals.clear();
  fGTangents1.clear();
  fGTangents2.clear();
  fDisplacements.clear();
  fGDPoints.clear();
}

void TResultData::SetLimitsQuantity(TPhysicalQuantity quantity) {
  fLimits.MinData.Quantity = quantity;
  fLimits.MaxData.Quantity = quantity;
}

void TResultData::SetDeformScale(TFloat value) {
  fDScale = value;
  UpdateDeformedNodes();
}

void TResultData::SetDeformMode(TDeformationMode value) {
  fDMode = value;
  UpdateDeformedNodes();
}

void TResultData::SetDeformConst(const TVector& value) {
  fDConst = value;
  UpdateDeformedNodes();
}

void TResultData::SetDeformModeAndScale(TDeformationMode mode, TFloat scale) {
  // Both fields are set before the single rebuild, where two separate setter calls would rebuild
  // the points twice.
  fDMode = mode;
  fDScale = scale;
  UpdateDeformedNodes();
}

// Works on copies of the stored scale and shift, so a mode can override them without losing them.
// With a stored scale of 50, dmReal applies 1, and a later switch to a mode handled by the default
// branch applies 50 again.
void TResultData::UpdateDeformedNodes() {
  TVector shift = fDConst;
  TFloat scale = fDScale;
  switch (fDMode) {
    // Drops the constant shift as well, so the code falls through to the branch that empties
    // fGDPoints.
    case dmNone:
      scale = 0;
      shift = ZeroVector;
      break;
    // Only the scale is replaced; the constant shift still applies.
    case dmReal:
      scale = 1;
      break;
    default:
      break;
  }
  // A NaN scale is not 0: the displacements are applied (and give NaN points).
  if (!(scale == 0) && !fDisplacements.empty() && fDisplacements.size() == fGPoints.size()) {
    // Reached only with one displacement per node. Any other count is ignored as a whole, and just
    // the shift below remains.
    DeformPoints(fGPoints, fDisplacements, scale, shift, fGDPoints);
    return;
  }
  // Neither displacement nor shift: an empty array stands for "not deformed", and DeformedNodes()
  // then hands out fGPoints, which saves a copy.
  if (shift[0] == 0 && shift[1] == 0 && shift[2] == 0) {
    fGDPoints.clear();
    return;
  }
  // Pure shift: with (0, 0, 5) the node (1, 2, 3) goes to (1, 2, 8).
  fGDPoints.resize(fGPoints.size());
  for (std::size_t i = 0; i < fGPoints.size(); ++i)
    for (int c = 0; c < 3; ++c) fGDPoints[i][c] = fGPoints[i][c] + shift[c];
}

void TResultData::CalculateLimits() {
  // Without values the limits stay as they are, so those left undefined by Create remain
  // undefined.
  if (!fValues.empty()) UpdateQuantityLimits(fValues, fGPoints, fLimits, true);
}

TBoundingBox TResultData::CalculateAABB(bool includedeformed) const {
  TBoundingBox box = BoundingBoxOfPoints(fGPoints);
  // Without deformed points there is nothing to add: the zero box of an empty array would pull
  // every result box out to the origin.
  if (includedeformed && !fGDPoints.empty()) box = UniteBoundingBoxes(box, BoundingBoxOfPoints(fGDPoints));
  return box;
}

TFloat TResultData::CalculateMaxDisplacement() const {
  TFloat m = 0;
  // The result is 0 without displacements. A NaN length is passed over, because std::max(m, NaN)
  // keeps m.
  for (const TVector& d : fDisplacements) m = std::max(m, VectorNorm(d));
  return m;
}

// Opens the table. The caller then adds the columns of its own kind and closes with EndDetails, so
// the order of the calls is the order of the columns.
void TResultData::BeginDetails(std::string& header, TStringArray& rows) const {
  // The first column has no separator in front of it.
  std::string title = "№";
  TStringArray numbers = NodesTable();
  AlignColumn(0, title, numbers);
  AppendColumnWithSeparator(title, numbers, "", header, rows);
  AddColumn("Global Nodes", VectorTexts(fGPoints), header, rows);
  AddColumn("Local Nodes", VectorTexts(fLPoints), header, rows);
}

void TResultData::EndDetails(std::string& header, TStringArray& rows) const {
  if (!fDisplacements.empty()) AddColumn("Displacements (global)", VectorTexts(fDisplacements), header, rows);
}

// Writes the record in spite of its name: each key is followed by its value. A key added here also
// has to go into ReadByName and into RecordKeys at the end.
bool TResultData::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("Values", fValues);
  untyped.WriteNamedData("Vectors", fVectors);
  // The key goes out on its own, because the limits are written by a separate routine and not by
  // WriteNamedData.
  untyped.WriteData(std::string("Limits"));
  if (!TLimitsIO::WriteLimitsByNames(untyped, fLimits)) return false;
  untyped.WriteNamedData("Label", fLabel);
  untyped.WriteNamedData("GlobalPoints", fGPoints);
  untyped.WriteNamedData("LocalPoints", fLPoints);
  untyped.WriteNamedData("GlobalNormals", fGNormals);
  untyped.WriteNamedData("GlobalTangents1", fGTangents1);
  untyped.WriteNamedData("GlobalTangents2", fGTangents2);
  untyped.WriteNamedData("Displacements", fDisplacements);
  untyped.WriteNamedDataFloat("DeformScale", fDScale);
  // Stored as the enum's ordinal, so reordering TDeformationMode would change the meaning of
  // stored records.
  untyped.WriteNamedData("DeformMode", std::int32_t(fDMode));
  untyped.WriteNamedData("DeformConst", fDConst);
  untyped.WriteNamedData("GlobalDeformedPoints", fGDPoints);
  return true;
}

// False means either an unknown key or a failed read. The derived classes try this method first
// and compare their own keys after a false, so their keys must differ from the ones used here.
bool TResultData::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Values") return untyped.TryReadDataByAttribute(fValues);
  if (dataname == "Vectors") return untyped.TryReadDataByAttribute(fVectors);
  if (dataname == "Limits") return TLimitsIO::ReadLimitsByNames(untyped, fLimits);
  if (dataname == "Label") return untyped.TryReadDataByAttribute(fLabel);
  if (dataname == "GlobalPoints") return untyped.TryReadDataByAttribute(fGPoints);
  if (dataname == "LocalPoints") return untyped.TryReadDataByAttribute(fLPoints);
  if (dataname == "GlobalNormals") return untyped.TryReadDataByAttribute(fGNormals);
  if (dataname == "GlobalTangents1") return untyped.TryReadDataByAttribute(fGTangents1);
  if (dataname == "GlobalTangents2") return untyped.TryReadDataByAttribute(fGTangents2);
  if (dataname == "Displacements") return untyped.TryReadDataByAttribute(fDisplacements);
  if (dataname == "DeformScale") return untyped.TryReadDataByAttributeFloat(fDScale);
  if (dataname == "DeformMode") return ReadEnumOrdinal(untyped, dataname, fDMode);
  if (dataname == "DeformConst") return untyped.TryReadDataByAttribute(fDConst);
  if (dataname == "GlobalDeformedPoints") return untyped.TryReadDataByAttribute(fGDPoints);
  return false;
}

bool TResultData::ReadByNames(TUntypedDataIO& untyped) {
  // The lambda calls the virtual ReadByName, so this one method also reads the keys of the derived
  // classes.
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

// ---------------------------------------------------------------------------------------------
// TScalarData

bool TScalarData::AssignResultValues(TArray values, const TBaseSystem* system) {
  // Refused before anything is changed, so on false the object keeps its former values. With 4
  // nodes a count of 0 or 4 passes and 3 does not.
  if (!CountFits(values.size())) return false;
  fValues = std::move(values);
  UpdateData(system);
  return true;
}

void TScalarData::UpdateVectors() {
  // A scalar has no direction of its own, so it is drawn along the normals, or failing these along
  // the first or second tangents. A value of -2 with the normal (0, 0, 1) gives (0, 0, -2).
  const TVectorArray* directions = !fGNormals.empty()     ? &fGNormals
                                   : !fGTangents1.empty() ? &fGTangents1
                                   : !fGTangents2.empty() ? &fGTangents2
                                                          : nullptr;
  // Filled with zeros first, so that there is one vector per value even where directions are
  // absent or too few.
  fVectors.assign(fValues.size(), ZeroVector);
  if (!directions) return;
  for (std::size_t i = 0; i < fValues.size() && i < directions->size(); ++i)
    fVectors[i] = Scaled((*directions)[i], fValues[i]);
}

TStringArray TScalarData::Details() const {
  std::string header;
  TStringArray rows;
  BeginDetails(header, rows);
  if (!fValues.empty())
    AddColumn("Global values", Texts(fValues, [](TFloat v) { return FloatToExpStr(v, true); }), header, rows);
  EndDetails(header, rows);
  return Finish(header, rows);
}

// ---------------------------------------------------------------------------------------------
// TVectorData

void TVectorData::Create() {
  TResultData::Create();
  // -1 means that nothing is chosen, and UpdateValues then leaves fValues empty.
  // AssignResultValues replaces it with 0.
  fIndex = -1;
}

bool TVectorData::AssignResultValues(TVectorArray values, const TBaseSystem* system) {
  if (!CountFits(values.size())) return false;
  fGValues = std::move(values);
  // The empty label and index 0 are one state, the display of lengths, and must change together.
  // They are set before UpdateData, which reads the index.
  fLabel.clear();
  fIndex = 0;
  UpdateData(system);
  return true;
}

void TVectorData::UpdateLocalValues(const TBaseSystem* system) {
  if (!system) {
    fLValues = fGValues;
    // Unit axes at every node let UpdateVectors use fOrts in the same way with and without a
    // system.
    fOrts.assign(fGValues.size(), TBasis{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    return;
  }
  // Both calls take the points, because in a curvilinear system the axes turn from point to point.
  system->LocalVectors(fLPoints, fGValues, fLValues);
  system->GlobalBasis(fLPoints, fOrts);
}

void TVectorData::UpdateValues() {
  // The index is 0 for the length and 1 to 3 for a local component, stored one place lower. For
  // the local vector (3, 4, 0), index 0 gives 5 and index 2 gives element 1, which is 4.
  if (fIndex > 0) {
    fValues.resize(fLValues.size());
    for (std::size_t i = 0; i < fLValues.size(); ++i) fValues[i] = fLValues[i][std::size_t(fIndex - 1)];
  } else if (fIndex == 0) {
    fValues.resize(fLValues.size());
    for (std::size_t i = 0; i < fLValues.size(); ++i) fValues[i] = VectorNorm(fLValues[i]);
  } else {
    fValues.clear();
  }
  CalculateLimits();
}

void TVectorData::UpdateVectors() {
  if (fIndex < 0) return;
  if (fIndex == 0) {
    // The length is shown by the whole vector, which is already in global coordinates.
    fVectors = fGValues;
    return;
  }
  // A single component is drawn along its local axis as given in global coordinates: value 4 of
  // component 2 with the axis (0, 1, 0) becomes (0, 4, 0). It relies on fValues being up to date.
  fVectors.assign(fValues.size(), ZeroVector);
  for (std::size_t i = 0; i < fValues.size() && i < fOrts.size(); ++i)
    fVectors[i] = Scaled(fOrts[i][std::size_t(fIndex - 1)], fValues[i]);
}

void TVectorData::SetResultLabel(const std::string& value) {
  int index = 0;
  // An empty text skips the lookup and keeps index 0. An unknown one returns before any field is
  // changed, so label, index and values stay in step.
  if (!value.empty() && !FindVectorComponent(value, index)) return;
  fLabel = value;
  fIndex = index;
  UpdateValues();
  UpdateVectors();
}

void TVectorData::Clear() {
  TResultData::Clear();
  fGValues.clear();
  fLValues.clear();
  fOrts.clear();
}

TStringArray TVectorData::Details() const {
  std::string header;
  TStringArray rows;
  BeginDetails(header, rows);
  if (!fGValues.empty()) AddColumn("Global values", VectorTexts(fGValues), header, rows);
  if (!fLValues.empty()) AddColumn("Local values", VectorTexts(fLValues), header, rows);
  EndDetails(header, rows);
  return Finish(header, rows);
}

bool TVectorData::LoadByNames(TUntypedDataIO& untyped) {
  if (!TResultData::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("GlobalValues", fGValues);
  untyped.WriteNamedData("LocalValues", fLValues);
  untyped.WriteNamedData("Orts", fOrts);
  untyped.WriteNamedData("Index", fIndex);
  return true;
}

bool TVectorData::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TResultData::ReadByName(dataname, untyped)) return true;
  if (dataname == "GlobalValues") return untyped.TryReadDataByAttribute(fGValues);
  if (dataname == "LocalValues") return untyped.TryReadDataByAttribute(fLValues);
  if (dataname == "Orts") return untyped.TryReadDataByAttribute(fOrts);
  if (dataname == "Index") {
    std::int32_t v = 0;
    // Read into a local and checked before it is stored: fIndex - 1 is later a subscript into
    // three components, so 4 would reach past the end. On refusal fIndex keeps its value.
    if (!untyped.TryReadAnyIntByAttribute(v) || v < -1 || v > 3) return false;
    fIndex = v;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TTenzorData

void TTenzorData::Create() {
  TResultData::Create();
  // A row or column below 1 means that no component is chosen; UpdateValues then produces no
  // values.
  fRow = -1;
  fColumn = -1;
}

bool TTenzorData::AssignResultValues(TTenzorArray values, const TBaseSystem* system) {
  if (!CountFits(values.size())) return false;
  fGValues = std::move(values);
  // The chosen row and column are kept, so this fills fValues with the same local component of the
  // new tensors.
  UpdateData(system);
  return true;
}

void TTenzorData::UpdateLocalValues(const TBaseSystem* system) {
  if (!system) {
    fLValues = fGValues;
    fOrts.assign(fGValues.size(), TBasis{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    return;
  }
  // The local tensors supply the component values, and the bases supply the directions in which
  // UpdateVectors draws them.
  system->LocalTenzors(fLPoints, fGValues, fLValues);
  system->GlobalBasis(fLPoints, fOrts);
}

void TTenzorData::UpdateValues() {
  // Emptied first, so that an unset row or column ends with no values.
  fValues.clear();
  if (fRow >= 1 && fRow <= 3 && fColumn >= 1 && fColumn <= 3) {
    const TTenzorArray& source = fIsAuxiliary ? fAuxiliaryValues : fLValues;
    // Tensors are stored row by row in nine places: row 2, column 3 gives 3 * 1 + 3 - 1 = 5.
    const std::size_t k = std::size_t(3 * (fRow - 1) + fColumn - 1);
    fValues.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) fValues[i] = source[i][k];
  }
  CalculateLimits();
}

// Maps a place of the auxiliary tensor to its directions: the diagonal to arrays 0 to 2, and the
// places below it to the shears 12, 13 and 23 in arrays 3 to 5. The result may point to zAxis, so
// the caller has to keep that array alive while using it.
const TVectorArray* TTenzorData::GetPrincipalDirections(int row, int column, TVectorArray& zAxis) const {
  if (row == column) return &fPrincipalDirections[std::size_t(row - 1)];
  if (row == 2 && column == 1) return &fPrincipalDirections[3];
  if (row == 3 && column == 1) return &fPrincipalDirections[4];
  if (row == 3 && column == 2) return &fPrincipalDirections[5];
  // Row 1, column 3 is element 2, where CalculateIntensity puts its value. An intensity has no
  // direction, so the z axis serves for every node.
  if (row == 1 && column == 3) {
    zAxis.assign(fValues.size(), AxisZ);
    return &zAxis;
  }
  return nullptr;
}

void TTenzorData::UpdateVectors() {
  if (fRow < 1 || fColumn < 1) return;
  if (fIsAuxiliary) {
    TVectorArray zAxis;
    const TVectorArray* directions = GetPrincipalDirections(fRow, fColumn, zAxis);
    // Places without a direction show values but no vectors.
    if (!directions) {
      fVectors.clear();
      return;
    }
    fVectors.assign(fValues.size(), ZeroVector);
    for (std::size_t i = 0; i < fValues.size() && i < directions->size(); ++i)
      fVectors[i] = Scaled((*directions)[i], fValues[i]);
    return;
  }
  fVectors.assign(fValues.size(), ZeroVector);
  // The component i:j is drawn along local axis j: 1:2 uses the second axis.
  for (std::size_t i = 0; i < fValues.size() && i < fOrts.size(); ++i)
    fVectors[i] = Scaled(fOrts[i][std::size_t(fColumn - 1)], fValues[i]);
}

void TTenzorData::SetResultLabel(const std::string& value) {
  int row = 0, column = 0;
  bool auxiliary = false;
  // Plain "i:j" labels are tried first, then the auxiliary names. The results stay in locals until
  // one lookup succeeds, so an unknown label changes nothing.
  if (!FindTenzorComponent(value, row, column)) {
    if (!FindAuxiliaryComponent(value, row, column)) return;
    auxiliary = true;
  }
  fLabel = value;
  fRow = row;
  fColumn = column;
  fIsAuxiliary = auxiliary;
  UpdateValues();
  UpdateVectors();
}

void TTenzorData::UpdateAuxiliary() {
  // Has to run first, because CalculateIntensity writes into the tensors made here. Neither step
  // touches fValues; an auxiliary component gets there through SetResultLabel or UpdateValues.
  CalculatePrincipalValues();
  CalculateIntensity();
}

void TTenzorData::ClearAuxiliary() {
  fAuxiliaryValues.clear();
  for (TVectorArray& d : fPrincipalDirections) d.clear();
  // A chosen auxiliary component has just lost its source, so the choice is dropped with it. A
  // plain component stays on display.
  if (fIsAuxiliary) {
    fIsAuxiliary = false;
    fRow = -1;
    fColumn = -1;
    fLabel.clear();
    UpdateValues();
  }
}

void TTenzorData::CalculatePrincipalValues() {
  TPrincipalDirections& d = fPrincipalDirections;
  // Works on the global tensors, so the directions come out in global coordinates, as fVectors
  // needs them. Principal values do not depend on the axes, so a change of the result system calls
  // for no new calculation.
  PrincipalTenzorArrayValues(fGValues, PrincipalTolerance, fAuxiliaryValues, d[0], d[1], d[2], d[3], d[4], d[5]);
}

void TTenzorData::CalculateIntensity() {
  TArray intensities;
  TenzorIntensities(intensities, fGValues);
  // Makes room for the intensities when there are no principal values to share the tensors with.
  if (!fGValues.empty() && fAuxiliaryValues.empty()) fAuxiliaryValues.assign(fGValues.size(), ZeroTenzor);
  // Element 2 is row 1, column 3: 3 * 0 + 3 - 1. GetPrincipalDirections and the component names
  // count on this place.
  for (std::size_t i = 0; i < intensities.size() && i < fAuxiliaryValues.size(); ++i)
    fAuxiliaryValues[i][2] = intensities[i];
}

void TTenzorData::Clear() {
  TResultData::Clear();
  fGValues.clear();
  fLValues.clear();
  fOrts.clear();
}

TStringArray TTenzorData::Details() const {
  std::string header;
  TStringArray rows;
  BeginDetails(header, rows);
  AddColumn("Global values", TenzorTexts(fGValues), header, rows);
  AddColumn("Local values", TenzorTexts(fLValues), header, rows);
  EndDetails(header, rows);
  if (!fAuxiliaryValues.empty()) {
    TStringTenzor names;
    // Turns the flat place back into row and column, counted from 0: k = 5 gives 1 and 2. The
    // heading thus shows which name belongs to which place of the printed tensors.
    for (int k = 0; k < 9; ++k) names[std::size_t(k)] = AuxiliaryComponentNames[std::size_t(k / 3)][std::size_t(k % 3)];
    AddColumn("Auxiliary values " + StringTenzorToStr(names), TenzorTexts(fAuxiliaryValues), header, rows);
  }
  return Finish(header, rows);
}

bool TTenzorData::LoadByNames(TUntypedDataIO& untyped) {
  if (!TResultData::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("GlobalValues", fGValues);
  untyped.WriteNamedData("LocalValues", fLValues);
  untyped.WriteNamedData("Orts", fOrts);
  untyped.WriteNamedData("Row", fRow);
  untyped.WriteNamedData("Column", fColumn);
  untyped.WriteNamedData("IsAuxiliary", fIsAuxiliary);
  untyped.WriteNamedData("AuxiliaryValues", fAuxiliaryValues);
  // The keys are numbered from 1, so array 0 is written as PrincipalDirections1.
  for (std::size_t k = 0; k < fPrincipalDirections.size(); ++k)
    untyped.WriteNamedData("PrincipalDirections" + std::to_string(k + 1), fPrincipalDirections[k]);
  return true;
}

bool TTenzorData::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TResultData::ReadByName(dataname, untyped)) return true;
  if (dataname == "GlobalValues") return untyped.TryReadDataByAttribute(fGValues);
  if (dataname == "LocalValues") return untyped.TryReadDataByAttribute(fLValues);
  if (dataname == "Orts") return untyped.TryReadDataByAttribute(fOrts);
  if (dataname == "Row" || dataname == "Column") {
    std::int32_t v = 0;
    // The same range serves both keys. 0 and -1 pass as "nothing chosen", and anything above 3
    // would lie outside the tensor.
    if (!untyped.TryReadAnyIntByAttribute(v) || v < -1 || v > 3) return false;
    (dataname == "Row" ? fRow : fColumn) = v;
    return true;
  }
  if (dataname == "IsAuxiliary") return untyped.TryReadDataByAttribute(fIsAuxiliary);
  if (dataname == "AuxiliaryValues") return untyped.TryReadDataByAttribute(fAuxiliaryValues);
  const std::string prefix = "PrincipalDirections";
  if (dataname.rfind(prefix, 0) == 0) {
    const std::string number = dataname.substr(prefix.size());
    // Exactly one digit from 1 to 6 may follow the prefix, which keeps the subscript within the
    // six arrays: "4" reads array 3, while "12" and "7" are refused.
    if (number.size() != 1 || number[0] < '1' || number[0] > '6') return false;
    return untyped.TryReadDataByAttribute(fPrincipalDirections[std::size_t(number[0] - '1')]);
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TResultData)
    .RecordKeys({"Values", "Vectors", "Limits", "Label", "GlobalPoints", "LocalPoints", "GlobalNormals",
                 "GlobalTangents1", "GlobalTangents2", "Displacements", "DeformScale", "DeformMode", "DeformConst",
                 "GlobalDeformedPoints"})
    .Method("LoadByNames", &TResultData::LoadByNames)
    .Method("ReadByNames", &TResultData::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TScalarData)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TVectorData)
    .RecordKeys({"GlobalValues", "LocalValues", "Orts", "Index"})
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TTenzorData)
    .RecordKeys({"GlobalValues", "LocalValues", "Orts", "Row", "Column", "IsAuxiliary", "AuxiliaryValues",
                 "PrincipalDirections1", "PrincipalDirections2", "PrincipalDirections3", "PrincipalDirections4",
                 "PrincipalDirections5", "PrincipalDirections6"})
VELTRA_END_CLASS

}  // namespace veltra
