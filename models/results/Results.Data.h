#pragma once
// Node data of a result element set: everything known per node of one meshed surface. The global
// node points with normals and tangents, the displacements and the deformed points made from them,
// the values at the nodes (global and in the result system), the scalar values and the vectors
// chosen for display by a component label, and the limits of the shown values.
//
// Node arrays are parallel: entry i of each belongs to node i. The node data never keeps the
// result's coordinate system: every operation that needs it takes it as an argument.
//
// Labels are in the default numbering: "1".."3" for vector components ("" shows the lengths),
// "i:j" for tensor components, or a name of AuxiliaryComponentNames for the auxiliary tensor.
// A label that names nothing is ignored and everything stays as it was.
//
// Derived data is stored too, so a node-data object read from a file is complete without
// recomputation (and zero or empty in every key the file lacks).

#include <array>
#include <string>

#include "BaseTypes.h"
#include "Mathematics.h"
#include "PlanesLinesBoxes.h"
#include "Physics.h"
#include "Reflection.h"
#include "Results.h"

namespace veltra {

class TBaseSystem;
class TUntypedDataIO;

// The directions of principal values 1, 2, 3 and of the principal shears 12, 13, 23.
using TPrincipalDirections = std::array<TVectorArray, 6>;

class TResultData : public TPersistent {
  VELTRA_CLASS(TResultData, TPersistent)

  // Deformation scale 1, mode dmReal, limits undefined.
  void Create() override;
  // The plain Create of the actual class, then the node arrays (copied), their local points and
  // the deformed points.
  void Create(const TVectorArray& points, const TVectorArray& normals, const TVectorArray& tangents1,
              const TVectorArray& tangents2, const TBaseSystem* system, const TVectorArray& displacements);
  // A class function: the node-data class of a value kind.
  static TClass GetClassForValueKind(TMathValue kind);

  virtual void UpdateLocalValues(const TBaseSystem* system) = 0;
  virtual void UpdateValues() = 0;
  virtual void UpdateVectors() = 0;
  virtual TArray GetScalarValues() const { return {}; }
  virtual TVectorArray GetVectorValues() const { return {}; }
  virtual TTenzorArray GetTenzorValues() const { return {}; }
  virtual void UpdateAuxiliary() {}
  virtual void ClearAuxiliary() {}
  virtual void UpdateLocalPoints(const TBaseSystem* system);
  virtual void UpdateData(const TBaseSystem* system);
  virtual void SetResultLabel(const std::string& value) = 0;
  virtual TStringArray NodesTable() const;
  virtual void Clear();
  virtual TStringArray Details() const = 0;
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);

  void UpdateResultSystem(const TBaseSystem* system);
  void SetLimitsQuantity(TPhysicalQuantity quantity);
  void SetDeformScale(TFloat value);
  void SetDeformMode(TDeformationMode value);
  void SetDeformConst(const TVector& value);
  void SetDeformModeAndScale(TDeformationMode mode, TFloat scale);
  // The box of the node points; with includedeformed also of the deformed points, when there are any.
  TBoundingBox CalculateAABB(bool includedeformed) const;
  TFloat CalculateMaxDisplacement() const;

  const TQuantityLimits& Limits() const { return fLimits; }
  const TArray& Values() const { return fValues; }
  const TVectorArray& Vectors() const { return fVectors; }
  const std::string& ResultLabel() const { return fLabel; }
  TFloat DeformScale() const { return fDScale; }
  TDeformationMode DeformMode() const { return fDMode; }
  const TVector& DeformConst() const { return fDConst; }
  const TVectorArray& NondeformedNodes() const { return fGPoints; }
  const TVectorArray& DeformedNodes() const { return fGDPoints.empty() ? fGPoints : fGDPoints; }
  const TVectorArray& Normals() const { return fGNormals; }
  const TVectorArray& GeomNormals() const { return fGNormals; }
  const TVectorArray& GeomTangents1() const { return fGTangents1; }
  const TVectorArray& GeomTangents2() const { return fGTangents2; }
  const TVectorArray& Displacements() const { return fDisplacements; }
  const TVectorArray& LocalPoints() const { return fLPoints; }
  TArray ScalarValues() const { return GetScalarValues(); }
  TVectorArray VectorValues() const { return GetVectorValues(); }
  TTenzorArray TenzorValues() const { return GetTenzorValues(); }

 protected:
  void UpdateDeformedNodes();
  void CalculateLimits();
  // The node, point and displacement columns shared by every kind's table.
  void BeginDetails(std::string& header, TStringArray& rows) const;
  void EndDetails(std::string& header, TStringArray& rows) const;
  bool CountFits(std::size_t count) const { return count == 0 || count == fGPoints.size(); }

  TArray fValues;
  TVectorArray fVectors;
  TQuantityLimits fLimits{};
  std::string fLabel;
  TVectorArray fGPoints;
  TVectorArray fLPoints;
  TVectorArray fGNormals;
  TVectorArray fGTangents1;
  TVectorArray fGTangents2;
  TVectorArray fDisplacements;
  TFloat fDScale = 0;
  TDeformationMode fDMode = dmNone;
  TVector fDConst = ZeroVector;
  TVectorArray fGDPoints;
};

class TScalarData : public TResultData {
  VELTRA_CLASS(TScalarData, TResultData)

  // Takes the array itself as the shown values; False for a count other than 0 or the node count.
  bool AssignResultValues(TArray values, const TBaseSystem* system);
  void UpdateLocalValues(const TBaseSystem*) override {}
  void UpdateValues() override { CalculateLimits(); }
  void UpdateVectors() override;
  TArray GetScalarValues() const override { return fValues; }
  // Scalars have no components: the label is cleared, whatever is given.
  void SetResultLabel(const std::string&) override { fLabel.clear(); }
  TStringArray Details() const override;
};

class TVectorData : public TResultData {
  VELTRA_CLASS(TVectorData, TResultData)

  using TResultData::Create;
  void Create() override;
  // Takes the array as the global vectors and shows their lengths (the label is cleared).
  bool AssignResultValues(TVectorArray values, const TBaseSystem* system);
  void UpdateLocalValues(const TBaseSystem* system) override;
  void UpdateValues() override;
  void UpdateVectors() override;
  TVectorArray GetVectorValues() const override { return fGValues; }
  void SetResultLabel(const std::string& value) override;
  void Clear() override;
  TStringArray Details() const override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  int Index() const { return fIndex; }
  const TVectorArray& LocalValues() const { return fLValues; }
  const TBasisArray& Orts() const { return fOrts; }

 private:
  TVectorArray fGValues;
  TVectorArray fLValues;
  TBasisArray fOrts;
  std::int32_t fIndex = 0;
};

class TTenzorData : public TResultData {
  VELTRA_CLASS(TTenzorData, TResultData)

  using TResultData::Create;
  void Create() override;
  // Takes the array as the global tensors; the label and the chosen component stay.
  bool AssignResultValues(TTenzorArray values, const TBaseSystem* system);
  void UpdateLocalValues(const TBaseSystem* system) override;
  void UpdateValues() override;
  void UpdateVectors() override;
  TTenzorArray GetTenzorValues() const override { return fGValues; }
  void UpdateAuxiliary() override;
  void ClearAuxiliary() override;
  void SetResultLabel(const std::string& value) override;
  void Clear() override;
  TStringArray Details() const override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  virtual void CalculatePrincipalValues();
  virtual void CalculateIntensity();

  int Row() const { return fRow; }
  int Column() const { return fColumn; }
  bool IsAuxiliary() const { return fIsAuxiliary; }
  const TTenzorArray& LocalValues() const { return fLValues; }
  const TTenzorArray& AuxiliaryValues() const { return fAuxiliaryValues; }
  const TPrincipalDirections& PrincipalDirections() const { return fPrincipalDirections; }

 private:
  // The direction array of an auxiliary component; nil for the places that carry no direction.
  const TVectorArray* GetPrincipalDirections(int row, int column, TVectorArray& zAxis) const;

  TTenzorArray fGValues;
  TTenzorArray fLValues;
  TBasisArray fOrts;
  std::int32_t fRow = 0;
  std::int32_t fColumn = 0;
  bool fIsAuxiliary = false;
  TTenzorArray fAuxiliaryValues;
  TPrincipalDirections fPrincipalDirections;
};

}  // namespace veltra
