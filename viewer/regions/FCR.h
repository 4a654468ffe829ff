#pragma once
// The fictitious region: a body of canonical shape attached to one solid of a geometry model (its
// target), with its own local coordinate system and three independent sets of analytic basis
// functions, T (heat conduction), E (electrostatics) and U (elasticity).
//
// For each physics the region holds a last index N (N + 1 functions, -1 for none), N + 1
// coefficients and N + 1 scales; a field value is the sum of coefficient x scale x basis value.
// The shapes supply the basis values at local points; this base converts points and components
// between the local and the global frames and fills collocation matrices.
//
// A region read from a file is a bare instance: no ID is drawn and no local system is made; the
// stored keys give everything. A record whose counts, array lengths, harmonic numbers or family
// counts lie outside their bounds (MaxFCRLastIndex, MaxFCRHarmonic, 0..63) is refused, and with it
// the file. Within the bounds stored counts and arrays are taken as they stand, so a damaged file
// may hold counts that disagree with the arrays: the sums and fillers never step outside any array
// (they use the shortest of the coefficient, scale and value runs), and the stored arrays are not
// rewritten.
//
// Regions evaluate their bases on one thread only: the special-function library is not re-entrant.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BaseTypes.h"
#include "CoordinateSystems.h"
#include "FCR.Changes.h"
#include "FCR.FunctionData.h"
#include "FCR.Types.h"
#include "FCR.Wrappers.h"
#include "Mathematics.Sets.h"
#include "ObjectIDs.h"
#include "PlanesLinesBoxes.h"
#include "Physics.h"
#include "Reflection.h"
#include "ScalarMath.h"

namespace veltra {

class TBaseSolid;
class TBaseMaterial;
class TIsotropicSolid;
class TGeomObject;
class TUntypedDataIO;
class TVectorWrapper;
class TSurfaceElements;
using TSurfaceElementsArray = std::vector<TSurfaceElements*>;
using TGeomObjectArray = std::vector<TGeomObject*>;
enum class TLinkMatch : std::uint8_t;

// The value of a basis function at its pole.
inline constexpr TFloat Infinity = std::numeric_limits<TFloat>::infinity();

// Electric surface values need the permittivity of an isotropic solid.
class EFCRMaterialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TFictitiousBasic { fbBase, fbFCR };
VELTRA_ENUM_INFO(TFictitiousBasic, fbBase, fbFCR);

// A region's colour: only the drawing needs it, so an older file's component outside 0..1 is brought
// to its nearest bound when read. The opacity's range, declared with its published property, is the
// same.
inline const TPropertyRange RegionColourRange{0, 1, TOutOfRangeOnRead::NearestBound};

// The largest last index N of a basis (N + 1 functions): the count fields TN, EN and UN and the
// lengths of the stored coefficient and scale arrays. A file that stores more is refused and a
// larger setting is refused with a message. Every basis that harmonic numbers up to MaxFCRHarmonic
// give stays within it (the largest, the elasticity basis of a general cylinder, has 241610).
inline constexpr std::int32_t MaxFCRLastIndex = 249999;

class TFictitiousRegion;
using TRegionArray = std::vector<TFictitiousRegion*>;
using TRegionClass = TClass;

class TFictitiousRegion : public TPersistent {
  VELTRA_CLASS(TFictitiousRegion, TPersistent)

  // Basis values at a local point, written from functions[findex]; the number written.
  using TScalarFunctions = int (TFictitiousRegion::*)(int findex, const TVector& local, TArray& functions);
  using TScalarPlaneFunctions = int (TFictitiousRegion::*)(int findex, const TVector& local, const TVector& plane,
                                                           TArray& functions);
  using TVectorFunctions = int (TFictitiousRegion::*)(int findex, const TVector& local, TVectorArray& functions);
  using TVectorPlaneFunctions = int (TFictitiousRegion::*)(int findex, const TVector& local, const TVector& plane,
                                                           TVectorArray& functions);
  using TTenzorFunctions = int (TFictitiousRegion::*)(int findex, const TVector& local, TTenzorArray& functions);

  ~TFictitiousRegion() override;

  // --- identifiers (one counter for every region class) ---
  static int NextID();
  static void ResetCurrentID();
  static void UpdateCurrentID(const TRegionArray& objects);
  static int CurrentID();
  static TObjectIDCounter& IDCounter();
  // The largest ID of the regions, -1 for none.
  static std::int32_t LargestID(const TRegionArray& objects);

  // Name "FictitiousRegion", a new ID, colour (1, 0.4, 0.4); no local system yet.
  void Create() override;
  // Create, then the local system's translation and rotation and the target.
  virtual void Create(const TVector& aCenter, const TVector& aRotation, TBaseSolid* aTarget);

  // The user's name of the region kind ("Layer", "Sphere", ...).
  virtual std::string TypeName() const { return {}; }

  // --- counts, coefficients and scales ---
  virtual void ResetTBasis();
  virtual void SetTN(int N);
  virtual void ResetEBasis();
  virtual void SetEN(int N);
  virtual void ResetUBasis();
  virtual void SetUN(int N);
  virtual void ResetBasis();
  int TN() const { return fTN; }
  int EN() const { return fEN; }
  int UN() const { return fUN; }
  const TArray& TScales() const { return fTScales; }
  const TArray& TCoefficients() const { return fTCoeffs; }
  const TArray& EScales() const { return fEScales; }
  const TArray& ECoefficients() const { return fECoeffs; }
  const TArray& UScales() const { return fUScales; }
  const TArray& UCoefficients() const { return fUCoeffs; }
  // The setters of the inspector: an array holding NaN or an infinity raises and changes nothing.
  void SetTScales(const TArray& data);
  void SetEScales(const TArray& data);
  void SetUScales(const TArray& data);
  // An array too short for the solution is ignored.
  void SetTCoefficients(const TArray& data);
  void SetECoefficients(const TArray& data);
  void SetUCoefficients(const TArray& data);

  // --- geometry ---
  // Run after the target, the quality or the local system changed.
  virtual void Rebuild() {}
  virtual void AssignTranslation(const TVector& v);
  // In the local system's angle units.
  virtual void AssignRotation(const TVector& v);
  virtual void Plot() = 0;
  virtual void PlotFocused() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual TBoundingBox CalculateBoundingBox() const = 0;
  virtual void PlotLocalSystem();
  virtual void MergeAndRemoveTarget();
  virtual bool NeedRestoreTarget() const;
  // Finds the stored target: the solid of its stored identity when there is one, else by ID and name,
  // or by the ID alone as judged (IndexOfLinkedGeomObject), only among the solids read without an
  // identity when readWithoutIdentity (the geometry's own file). An identity the release before this
  // one drew from the target's ID and name is none.
  virtual bool RestoreTarget(const TGeomObjectArray& gobjects, TLinkMatch match, bool readWithoutIdentity = false);
  // As a link judged to bind by ID and name.
  bool RestoreTarget(const TGeomObjectArray& gobjects);
  virtual bool Refresh();

  // --- basis values at local points (local components) ---
  virtual int TemperatureFunctions(int findex, const TVector& local, TArray& functions) = 0;
  virtual int GradientFunctions(int findex, const TVector& local, TVectorArray& functions) = 0;
  virtual int HeatFlowFunctions(int findex, const TVector& local, TVectorArray& functions) = 0;
  virtual int ElectricPotentialFunctions(int findex, const TVector& local, TArray& functions) = 0;
  virtual int ElectricFieldFunctions(int findex, const TVector& local, TVectorArray& functions) = 0;
  virtual int ElectricDisplacementFunctions(int findex, const TVector& local, TVectorArray& functions) = 0;
  virtual int ElectricChargeFunctions(int findex, const TVector& local, const TVector& plane,
                                      TArray& functions) = 0;
  virtual int DisplacementFunctions(int findex, const TVector& local, TVectorArray& functions) = 0;
  virtual int StrainFunctions(int findex, const TVector& local, TTenzorArray& functions) = 0;
  virtual int StressFunctions(int findex, const TVector& local, TTenzorArray& functions) = 0;
  // n . sigma_i of every stress basis tensor.
  virtual int ForceFunctions(int findex, const TVector& local, const TVector& plane, TVectorArray& functions);

  // --- collocation matrices: row findex1 + i from column findex2 per global point ---
  virtual int FillScalarMatrix(int findex1, int findex2, const TVectorArray& globals, TScalarFunctions getter,
                               const TArray& scales, TMatrix& functions, bool scaled);
  virtual int FillScalarPlaneMatrix(int findex1, int findex2, const TVectorArray& globals,
                                    const TVectorArray& planes, TScalarPlaneFunctions getter,
                                    const TArray& scales, TMatrix& functions, bool scaled);
  virtual int FillVectorMatrix(int findex1, int findex2, const TVectorArray& globals, TVectorFunctions getter,
                               const TArray& scales, TVectorMatrix& functions, bool scaled);
  virtual int FillVectorPlaneMatrix(int findex1, int findex2, const TVectorArray& globals,
                                    const TVectorArray& planes, TVectorPlaneFunctions getter,
                                    const TArray& scales, TVectorMatrix& functions, bool scaled);
  virtual int FillTenzorMatrix(int findex1, int findex2, const TVectorArray& globals, TTenzorFunctions getter,
                               const TArray& scales, TTenzorMatrix& functions, bool scaled);
  virtual int TemperatureMatrix(int findex1, int findex2, const TVectorArray& globals, TMatrix& functions,
                                bool scaled);
  virtual int GradientMatrix(int findex1, int findex2, const TVectorArray& globals, TVectorMatrix& functions,
                             bool scaled);
  virtual int HeatFlowMatrix(int findex1, int findex2, const TVectorArray& globals, TVectorMatrix& functions,
                             bool scaled);
  virtual int ElectricPotentialMatrix(int findex1, int findex2, const TVectorArray& globals, TMatrix& functions,
                                      bool scaled);
  virtual int ElectricFieldMatrix(int findex1, int findex2, const TVectorArray& globals,
                                  TVectorMatrix& functions, bool scaled);
  virtual int ElectricDisplacementMatrix(int findex1, int findex2, const TVectorArray& globals,
                                         TVectorMatrix& functions, bool scaled);
  virtual int ElectricChargeMatrix(int findex1, int findex2, const TVectorArray& globals,
                                   const TVectorArray& planes, TMatrix& functions, bool scaled);
  virtual int DisplacementMatrix(int findex1, int findex2, const TVectorArray& globals,
                                 TVectorMatrix& functions, bool scaled);
  virtual int ForceMatrix(int findex1, int findex2, const TVectorArray& globals, const TVectorArray& planes,
                          TVectorMatrix& functions, bool scaled);
  virtual int StressMatrix(int findex1, int findex2, const TVectorArray& globals, TTenzorMatrix& functions,
                           bool scaled);

  // --- field values at global points (global components) ---
  virtual TFloat SumScalarField(const TVector& global, const TArray& coeffs, const TArray& scales,
                                TScalarFunctions getter);
  virtual TFloat SumScalarPlaneField(const TVector& global, const TVector& plane, const TArray& coeffs,
                                     const TArray& scales, TScalarPlaneFunctions getter);
  virtual TVector SumVectorField(const TVector& global, const TArray& coeffs, const TArray& scales,
                                 TVectorFunctions getter);
  virtual TVector SumVectorPlaneField(const TVector& global, const TVector& plane, const TArray& coeffs,
                                      const TArray& scales, TVectorPlaneFunctions getter);
  virtual TTenzor SumTenzorField(const TVector& global, const TArray& coeffs, const TArray& scales,
                                 TTenzorFunctions getter);
  virtual TFloat Temperature(const TVector& global);
  virtual TVector Gradient(const TVector& global);
  virtual TVector HeatFlow(const TVector& global);
  virtual int TFInSolution() const { return fTN + 1; }
  virtual TFloat ElectricPotential(const TVector& global);
  virtual TVector ElectricField(const TVector& global);
  virtual TVector ElectricDisplacement(const TVector& global);
  // Raise EFCRMaterialError without an isotropic solid as material.
  virtual TVector ElectricForce(const TVector& global, const TVector& plane);
  virtual TFloat ElectricCharge(const TVector& global, const TVector& plane);
  virtual int EFInSolution() const { return fEN + 1; }
  virtual TVector Displacement(const TVector& global);
  virtual TVector Force(const TVector& global, const TVector& plane);
  virtual TTenzor Strain(const TVector& global);
  virtual TTenzor Stress(const TVector& global);
  virtual int UFInSolution() const { return fUN + 1; }

  // --- solutions ---
  virtual bool AssignTCoefficients(const TArray& data, int findex, int& assigned);
  virtual bool AssignTScales(const TArray& data);
  virtual bool AssignECoefficients(const TArray& data, int findex, int& assigned);
  virtual bool AssignEScales(const TArray& data);
  virtual bool AssignUCoefficients(const TArray& data, int findex, int& assigned);
  virtual bool AssignUScales(const TArray& data);
  // pqValue counts as temperature here.
  virtual bool AssignSolution(TPhysicalQuantity q, const TArray& data, int findex, int& assigned);
  virtual bool AssignScales(TPhysicalQuantity q, const TArray& data);
  virtual TArray GetSolution(TPhysicalQuantity q) const;
  virtual TArray GetScales(TPhysicalQuantity q) const;
  // One row per point, lengths >= 0 for displacements.
  virtual bool GetScaleMatrix(TPhysicalQuantity mainquantity, const TVectorArray& globals, TMatrix& smatrix);
  // pqValue has no group here: False and value untouched.
  bool GetScale(TPhysicalQuantity q, int n, TFloat& value) const;
  bool GetCoefficient(TPhysicalQuantity q, int n, TFloat& value) const;
  bool SetScale(TPhysicalQuantity q, int n, TFloat value);
  bool SetCoefficient(TPhysicalQuantity q, int n, TFloat value);

  virtual bool AssignMaterial(TBaseMaterial* mat);
  virtual void RemoveMaterial() { fMaterial = nullptr; }
  TBaseMaterial* GetMaterialAssigned() const { return fMaterial; }

  // --- texts ---
  virtual TStringArray Details();
  virtual std::string Information();
  virtual TStringArray TFunctions() = 0;
  virtual TStringArray EFunctions() = 0;
  virtual TStringArray UFunctions() = 0;
  virtual bool OptimizeTBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) = 0;
  virtual bool OptimizeEBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) = 0;
  virtual bool OptimizeUBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) = 0;
  virtual int RestoreTBasis(int index) = 0;
  virtual int RestoreEBasis(int index) = 0;
  virtual int RestoreUBasis(int index) = 0;
  virtual TStringArray BasisFunctions(TPhysicalQuantity q);
  virtual bool OptimizeBasis(TPhysicalQuantity q, TFloat f, TFloat eps, const TArray& functionals,
                             std::string& report);
  virtual int RestoreBasis(TPhysicalQuantity q);

  // --- persistence ---
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  // Reads the keys, then refuses the record (False) when a stored count lies outside its bounds or a
  // number the region needs finite (its placement, extents, basis data and periods) is not. An
  // opacity or colour component outside 0..1, which an older release took, is brought to its nearest
  // bound and the repair noted in the stream.
  virtual bool ReadByNames(TUntypedDataIO& untyped);
  // Whether the stored counts and array lengths lie within their bounds; each value outside is
  // noted in the stream's error list.
  virtual bool StoredValuesWithinLimits(TUntypedDataIO& untyped) const;
  // A stored value that must be finite and is not notes the refusal naming key and region.
  bool StoredValueFinite(TUntypedDataIO& untyped, const std::string& key, bool finite) const;

  // --- properties ---
  const std::string& Name() const { return fName; }
  // The one name rule of the model's objects (ObjectNames.h): a name that is empty, has a blank at
  // either end or is another region's of the same model is refused (EConvertError).
  void SetName(const std::string& value);
  // The regions of the model the region belongs to, whose names its name must not repeat; nil for a
  // region of no model. Set by the model that owns the region.
  void SetModelRegions(const TRegionArray* regions) { fModelRegions = regions; }
  // Whether the geometry the region's model works with holds a solid, so that a target is found again
  // by ID and name when the file is opened; set by that model when it takes the region in, empty for
  // a region of no model (every solid is then taken).
  using TTargetHeld = std::function<bool(const TObject* solid)>;
  void SetTargetHeld(TTargetHeld held) { fTargetHeld = std::move(held); }
  // Why value cannot be the region's target through property: "" when the geometry of its model holds
  // it, no model holds the region, or value is nil (detached). Published as the judge of "Target",
  // which declares piResolves (PropertyInvariants.h).
  std::string ReferenceRefusal(const std::string& property, TObject* value) const;
  // Whether another region of its model has this name.
  bool NameTakenByAnother(const std::string& name) const;
  // The name its model's reader gives it in place of a stored one the rule refuses (TObjectNameRepair).
  void SetStoredName(const std::string& name) { fName = name; }
  int ID() const { return fID; }
  TBaseSystem* LocalSystem() const { return fLCS; }
  TBaseSolid* Target() const { return fTarget; }
  // A solid that would make a region no file can hold (PlacementFault) is refused (ERangeError naming
  // "Target") and the region keeps what it held; nil detaches.
  void SetTarget(TBaseSolid* value);
  int StoredTargetID() const { return _TargetID; }
  const std::string& StoredTargetName() const { return _TargetName; }
  // The identity of the geometry the stored target link was made against (empty: unknown).
  const std::string& StoredTargetGeometry() const { return _TargetGeometry; }
  void SetStoredTargetGeometry(const std::string& value) { _TargetGeometry = value; }
  // The identity of the solid the stored target link names (empty: unknown).
  const std::string& StoredTargetIdentity() const { return _TargetIdentity; }
  TRegionQuality Quality() const { return fQuality; }
  // The quality makes the drawing anew: one that would make a region no file can hold
  // (PlacementFault) is refused (ERangeError naming "Quality") and the region keeps what it held.
  void SetQuality(TRegionQuality value);
  bool Selected() const { return fSelected; }
  virtual void SetSelected(bool value) { fSelected = value; }
  bool Focused() const { return fFocused; }
  virtual void SetFocused(bool value);
  bool Filled() const { return fFilled; }
  virtual void SetFilled(bool value) { fFilled = value; }
  bool Lined() const { return fLined; }
  virtual void SetLined(bool value) { fLined = value; }
  bool Pointed() const { return fPointed; }
  virtual void SetPointed(bool value) { fPointed = value; }
  bool Vectored() const { return fVectored; }
  virtual void SetVectored(bool value) { fVectored = value; }
  float Alpha() const { return fAlpha; }
  // Opacity and colour lie in 0..1 (the range declared for "Alpha" in the class description, and
  // RegionColourRange): another value is refused (ERangeError) and the old one kept.
  virtual void SetAlpha(float value) {
    RequireDeclared(*this, "Alpha", value);
    fAlpha = value;
  }
  bool ShowLocalSystem() const { return fShowLocalSystem; }
  virtual void SetShowLocalSystem(bool value) { fShowLocalSystem = value; }
  const TRGB& Color() const { return fColor; }
  void SetColor(const TRGB& value);
  TVector Translation() const;
  // The placement setters refuse (ERangeError, naming the property) a placement that would make a
  // region no file can hold (PlacementFault), and the region keeps what it held.
  void SetTranslation(const TVector& v);
  TVector Rotation() const;
  void SetRotation(const TVector& v);
  // Why the region as it stands could not be written and read back: a number its placement makes
  // (the local system, the extents, the drawing) is not finite or lies beyond what can be drawn. ""
  // when it can.
  virtual std::string PlacementFault() const;
  // A new wrapper owned by the caller.
  TVectorWrapper* LCSTranslation() const;
  void SetLCSTranslation(TVectorWrapper* w);
  TVectorWrapper* LCSRotation() const;
  void SetLCSRotation(TVectorWrapper* w);

 protected:
  // A physics' count field and arrays.
  struct TBasisArrays {
    int& N;
    TArray& Scales;
    TArray& Coeffs;
  };
  TBasisArrays TArrays() { return {fTN, fTScales, fTCoeffs}; }
  TBasisArrays EArrays() { return {fEN, fEScales, fECoeffs}; }
  TBasisArrays UArrays() { return {fUN, fUScales, fUCoeffs}; }
  // The count field becomes max(N, -1); new coefficients 0, new scales 1.
  static void ResizeBasis(int N, TBasisArrays arrays);
  // ERangeError, naming the count field and the region, for a requested last index above
  // MaxFCRLastIndex.
  void CheckRequestedLastIndex(std::int64_t N, const char* field) const;
  static bool AssignCoefficients(int count, const TArray& data, int findex, TArray& coeffs, int& assigned);
  static bool AssignScaleArray(const TArray& data, TArray& scales);
  // The isotropic material or EFCRMaterialError.
  TFloat MaterialPermittivity() const;
  // Local and global frames of the local system (identity without one).
  TVector ToLocal(const TVector& global) const;
  TVector ToLocalNormal(const TVector& local, const TVector& normal) const;
  TVector ToGlobalVector(const TVector& local, const TVector& v) const;
  TTenzor ToGlobalTenzor(const TVector& local, const TTenzor& t) const;
  // Room for the values any basis of the region writes.
  std::size_t ScratchLength(const TArray& scales) const;
  // Replaces the owned local system.
  void SetLocalSystemOwned(TBaseSystem* system);
  // Whether every number of the local system is finite (none: True).
  bool LocalSystemFinite() const;
  // Runs change, which moves or resizes the region; when the region it makes has a PlacementFault,
  // undo runs (a change of target passes one that puts the target back), the local system is put
  // back as it was, the region rebuilt, and ERangeError names property.
  virtual void ChangePlacement(const std::string& property, const std::function<void()>& change,
                               const std::function<void()>& undo = nullptr);
  // The target as the writer of Target sets it, without judging the region it makes (creation
  // judges the whole region once it is made).
  void AttachTarget(TBaseSolid* value);

  std::string fName;
  std::int32_t fID = 0;
  TBaseSystem* fLCS = nullptr;
  TBaseSolid* fTarget = nullptr;
  std::int32_t _TargetID = 0;
  std::string _TargetName;
  std::string _TargetGeometry;
  std::string _TargetIdentity;
  // The ID and name the target's earlier file stored it under, when it was first read from a file
  // of an earlier release: that file, put back, names it so again (-1 and empty for none).
  std::int32_t _TargetEarlierID = -1;
  std::string _TargetEarlierName;
  // Which of the target's earlier ID and name the record being read held (judged as a pair).
  bool fTargetEarlierIDRead = false;
  bool fTargetEarlierNameRead = false;
  bool fFocused = false;
  TRGB fColor{0, 0, 0};
  float fAlpha = 0;
  TRegionQuality fQuality = rqDefault;
  bool fVectored = false;
  bool fLined = false;
  bool fFilled = false;
  bool fPointed = false;
  bool fShowLocalSystem = false;
  bool fSelected = false;
  std::int32_t fTN = 0;
  TArray fTScales;
  TArray fTCoeffs;
  std::int32_t fEN = 0;
  TArray fEScales;
  TArray fECoeffs;
  std::int32_t fUN = 0;
  TArray fUScales;
  TArray fUCoeffs;
  TBaseMaterial* fMaterial = nullptr;
  const TRegionArray* fModelRegions = nullptr;
  TTargetHeld fTargetHeld;

 private:
  static TObjectIDCounter fIDs;
};

// ---------------------------------------------------------------------------------------------
// The canonical region: a box in its own curvilinear coordinates, drawn by surface patches, whose
// bases are organised in numbered families (non-periodic ones, then periodic ones by harmonic
// numbers). The shapes fill the family operations; this class keeps counts, coefficients and
// scales in step with the family selection and the basis space state.
//
// Shape operations that a shape does not provide answer empty or 0 here, so that a region without
// bases (the layer) never reaches an operation it lacks.

// A set of basis space or time states as one byte, bit k for state k.
using TStateSet = std::uint8_t;

// Writes basis values one after another from a first index, never past the end of the array, so
// that counts that disagree with the arrays (stored data) cannot overrun it.
template <class Array>
struct TBoundedRun {
  Array& Values;
  std::size_t First;
  std::size_t Next = First;
  void operator()(const typename Array::value_type& v) {
    if (Next < Values.size()) Values[Next] = v;
    ++Next;
  }
  bool Full() const { return Next >= Values.size(); }
  // The number of values written.
  int Written() const { return static_cast<int>(std::min(Next, Values.size()) - std::min(First, Values.size())); }
};

// One entry per function of a sequence, in basis order.
struct TFunctionIndex {
  TIntArray Families;
  TIntArray First;   // first harmonic number, -1 where not used
  TIntArray Second;  // second harmonic number, -1 where not used
  TBoolArray Periodic;
  int Count() const { return static_cast<int>(Families.size()); }
  void Clear();
  void Add(int family, int first, int second, bool periodic);
};

enum TFCRPhysics { fpT, fpE, fpU };

// The selection wrapper of the inspector together with the lists it works on.
class TFCRSelectionWrapper : public TFCRBasisWrapper {
  VELTRA_CLASS(TFCRSelectionWrapper, TFCRBasisWrapper)
  TStringArray Functions;
  TIntArray Indexes;
  TBoolArray Selection;
  void Create() override;
};

class TFCR : public TFictitiousRegion {
  VELTRA_CLASS(TFCR, TFictitiousRegion)

  using TFamilyText = std::function<std::string(bool periodic, int number)>;
  using TFamilyClassGetter = std::function<TFCRFunctionClass(bool periodic, int number)>;
  using TStatesOfClass = std::function<TStateSet(const TFCRFunctionClass& c)>;

  ~TFCR() override;

  // Local system, patches, flags, time state, function data, then the smallest bases.
  void Create() override;
  using TFictitiousRegion::Create;

  // --- counts and selections ---
  // Every change of the bases (a count, the selected families, a period, the space state) is taken
  // only when the bases stay finite over the region (ChangeBasis); otherwise it is refused naming
  // its property and the region keeps what it held.
  void SetTN(int N) override;
  void SetEN(int N) override;
  void SetUN(int N) override;
  int TNonPeriodic() const { return NonPeriodicCount(fTFuncData); }
  int TPeriodic() const { return fTFuncData ? fTFuncData->Periodic() : 0; }
  int ENonPeriodic() const { return NonPeriodicCount(fEFuncData); }
  int EPeriodic() const { return fEFuncData ? fEFuncData->Periodic() : 0; }
  int UNonPeriodic() const { return NonPeriodicCount(fUFuncData); }
  int UPeriodic() const { return fUFuncData ? fUFuncData->Periodic() : 0; }
  TFCRFunctionNumbers NPFunctions(TFCRPhysics physics) const;
  TFCRFunctionNumbers PFunctions(TFCRPhysics physics) const;
  void SetNPFunctions(TFCRPhysics physics, TFCRFunctionNumbers numbers);
  void SetPFunctions(TFCRPhysics physics, TFCRFunctionNumbers numbers);
  // New wrappers owned by the caller; nil without function data.
  TFCRBasisWrapper* NonperiodicFunctions(TFCRPhysics physics);
  TFCRBasisWrapper* PeriodicFunctions(TFCRPhysics physics);
  void SetNonperiodicFunctions(TFCRPhysics physics, TFCRBasisWrapper* w);
  void SetPeriodicFunctions(TFCRPhysics physics, TFCRBasisWrapper* w);
  static void GetFunctionsInfo(bool periodic, const TFamilyText& getstr, TFCRFunctionNumbers fixed,
                               TFCRFunctionNumbers included, TStringArray& functions, TIntArray& indexes,
                               TBoolArray& sel);

  TBasisSpaceState BasisSpaceState() const { return fBasisSpaceState; }
  TBasisTimeState BasisTimeState() const { return fBasisTimeState; }
  virtual void SetBasisSpaceState(TBasisSpaceState state);
  virtual void SetBasisTimeState(TBasisTimeState state);
  TFCRFunctionData* FunctionData(TFCRPhysics physics) const;
  const TVector& LMin() const { return fLMin; }
  const TVector& LMax() const { return fLMax; }
  TSurfaceElements* PlotElems() const { return fPlotElems; }
  const TSurfaceElementsArray& AdvancedPlotElements() const { return fAdvancedPlotElements; }

  // --- inherited operations ---
  void Rebuild() override;
  void AssignTranslation(const TVector& v) override;
  void AssignRotation(const TVector& v) override;
  void SetSelected(bool value) override;
  void SetFocused(bool value) override;
  void SetFilled(bool value) override;
  void SetLined(bool value) override;
  void SetPointed(bool value) override;
  void SetVectored(bool value) override;
  void SetAlpha(float value) override;
  void Plot() override;
  void PlotFocused() override;
  void Show() override;
  void Hide() override;
  TBoundingBox CalculateBoundingBox() const override;
  int TemperatureFunctions(int findex, const TVector& local, TArray& functions) override;
  int GradientFunctions(int findex, const TVector& local, TVectorArray& functions) override;
  int HeatFlowFunctions(int findex, const TVector& local, TVectorArray& functions) override;
  int ElectricPotentialFunctions(int findex, const TVector& local, TArray& functions) override;
  int ElectricFieldFunctions(int findex, const TVector& local, TVectorArray& functions) override;
  int ElectricDisplacementFunctions(int findex, const TVector& local, TVectorArray& functions) override;
  int ElectricChargeFunctions(int findex, const TVector& local, const TVector& plane,
                              TArray& functions) override;
  int DisplacementFunctions(int findex, const TVector& local, TVectorArray& functions) override;
  int StrainFunctions(int findex, const TVector& local, TTenzorArray& functions) override;
  int StressFunctions(int findex, const TVector& local, TTenzorArray& functions) override;
  // Only an isotropic solid (or a descendant) is taken.
  bool AssignMaterial(TBaseMaterial* mat) override;
  std::string Information() override;
  TStringArray TFunctions() override;
  TStringArray EFunctions() override;
  TStringArray UFunctions() override;
  bool OptimizeTBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) override;
  bool OptimizeEBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) override;
  bool OptimizeUBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) override;
  int RestoreTBasis(int index) override;
  int RestoreEBasis(int index) override;
  int RestoreUBasis(int index) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  // The base's bounds and those of the three function data.
  bool StoredValuesWithinLimits(TUntypedDataIO& untyped) const override;
  // The base's, then extents that are not finite and drawing nodes beyond the drawable limit.
  std::string PlacementFault() const override;

 protected:
  // The base's, keeping the extents and the drawing elements themselves, so that a refused change
  // leaves the region exactly as it was (a rebuild would make new elements). New extents put the
  // bases at other points: a change after which they would not stay finite is refused too, as
  // ChangeBasis judges them.
  void ChangePlacement(const std::string& property, const std::function<void()>& change,
                       const std::function<void()>& undo = nullptr) override;

 public:

  // --- operations of the canonical region ---
  virtual void CreateTEFunctionData(TFCRFunctionData*& data) = 0;
  virtual void CreateTFunctionData();
  virtual void CreateEFunctionData();
  virtual void CreateUFunctionData() = 0;
  virtual TStateSet AllowedSpaceStates() const = 0;
  virtual TStateSet AllowedTimeStates() const = 0;
  virtual void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                                TIntSet& setB) = 0;
  virtual void ColorPlotElements(TBasisSpaceState state);
  virtual void ApplySpaceStateToBasis(TBasisSpaceState state);
  virtual void FilterNumbersByState(TBasisSpaceState state, TFCRFunctionNumbers fixed, bool periodic,
                                    const TFamilyClassGetter& classOf, const TStatesOfClass& statesOf,
                                    TFCRFunctionNumbers& numbers);
  virtual void FilterFunctionDataByState(TBasisSpaceState state, const TFCRFunctionData& data,
                                         const TFamilyClassGetter& classOf, const TStatesOfClass& statesOf,
                                         TFCRFunctionNumbers& nonPeriodic, TFCRFunctionNumbers& periodic);
  virtual void CreateFunctionData();
  virtual void FreeFunctionData();
  virtual void THarmonicsForCount(int requested, int& actual) = 0;
  virtual void EHarmonicsForCount(int requested, int& actual) = 0;
  virtual void UHarmonicsForCount(int requested, int& actual) = 0;
  virtual void RefitTEHarmonics(TFCRFunctionData& data, int& last) = 0;
  virtual void RefitUHarmonics(TFCRFunctionData& data, int& last) = 0;
  virtual void RefitTBasis(int& last);
  virtual void RefitEBasis(int& last);
  virtual void RefitUBasis(int& last);
  virtual int PlotElementNodes() const = 0;
  virtual int PlotPatchCount() const = 0;
  virtual void CalculateExtents();
  virtual void BuildPlotPatches() = 0;
  virtual void SetElementFocused(bool focused, TSurfaceElements* element);
  virtual TClass SystemClass() const = 0;
  virtual int ScalarBasisValues(const TFCRFunctionData& data, int findex, const TVector& local, TArray& values);
  virtual int ScalarBasisGradients(const TFCRFunctionData& data, int findex, const TVector& local,
                                   TVectorArray& values);
  virtual int DisplacementBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                      TVectorArray& values);
  virtual int StrainBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                TTenzorArray& values);
  virtual int StressBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                TTenzorArray& values);
  virtual std::string TEFamilyText(bool periodic, int number);
  virtual TFCRFunctionClass TEFamilyClass(bool periodic, int number);
  virtual TStateSet SpaceStatesOfClass(const TFCRFunctionClass& c);
  virtual TStringArray TEFunctionList(const std::string& designation, int count, const TFCRFunctionData& data,
                                      const TFamilyText& text);
  virtual std::string UFamilyText(bool periodic, int number);
  virtual TFCRFunctionClass UFamilyClass(bool periodic, int number);
  virtual TStringArray UFunctionList(const std::string& designation, int count, const TFCRFunctionData& data,
                                     const TFamilyText& text);
  virtual std::string TFunctionStr(bool periodic, int n);
  virtual std::string EFunctionStr(bool periodic, int n);
  virtual std::string UFunctionStr(bool periodic, int n);
  virtual int TEFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index);
  virtual void TSolutionIndex(TFunctionIndex& index);
  virtual void ESolutionIndex(TFunctionIndex& index);
  virtual int UFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index);
  virtual void USolutionIndex(TFunctionIndex& index);
  virtual bool OptimizeFunctionData(TFCRPhysics physics, TFloat f, TFloat eps, const TArray& functionals,
                                    std::string& report);
  virtual int RestoreFunctionData(TFCRPhysics physics);

  // The patches made anew for the current extents, coloured for the current state.
  void RebuildPlot();

 protected:
  // The patches made anew (empty), with the drawing flags and colours applied.
  void CreatePlotElements();
  void ApplyDrawingFlags();
  void ApplyPlainColours();
  // Every element: fPlotElems first when present, then the patches (nil ones skipped).
  template <class F>
  void ForEachElement(F f) const;
  TIsotropicSolid* IsotropicMaterial() const;
  // Replaces a function data by a new one with these fixed sets, every family selected.
  static void SetFixedData(TFCRFunctionData*& data, std::uint64_t nonPeriodic, std::uint64_t periodic);
  // Applies a change to the physics' function data, then recounts the functions at the current
  // harmonic numbers; coefficients and scales follow their functions. Judged as a change of property
  // (ChangeBasis).
  void RefitAfter(TFCRPhysics physics, const std::string& property,
                  const std::function<void(TFCRFunctionData&)>& change);
  // Runs change, which changes the bases (counts, selected families, periods, the space state). When
  // a basis value over the region's extent is then not a finite number where it was one, or where a
  // new function is evaluated, undo runs, counts, coefficients, scales and function data are put back
  // as they were, and ERangeError names property. A change made inside another is judged with it.
  // Only the physics of the mask (bit 1 << physics) are judged: those the change can reach.
  void ChangeBasis(const std::string& property, const std::function<void()>& change,
                   const std::function<void()>& undo = nullptr, unsigned physicsMask = AllPhysics);
  static constexpr unsigned AllPhysics = 7;
  // Whether a local point is a singular place of the region's coordinates (the axis of a cylinder,
  // the centre of a sphere), where a basis function may be infinite by its nature.
  virtual bool SingularPlace(const TVector&) const { return false; }
  // Where within the extent a basis family is largest away from the coordinates' ends (none here).
  virtual TBasisPeaks BasisPeaks() const { return {}; }
  // The basis values over the region's extent (BasisJudgementPoints, singular places left out)
  // that are not finite numbers: physics, family, harmonic numbers, periodic, point. For T and E
  // the gradient counts with the value.
  // With known, the judgement ends at the first point that gives a value not among them (found then
  // holds one such value, enough to refuse a change; True from the Note below).
  TNonFiniteBasisValues NonFiniteBasisValues(unsigned physicsMask = AllPhysics,
                                             const TNonFiniteBasisValues* known = nullptr);
  // The same judgement of the first count functions of one physics made from data (the region's own
  // or one it may come to hold), index giving their families, added to found.
  bool NoteNonFiniteBasisValues(TFCRPhysics physics, const TFCRFunctionData& data, const TFunctionIndex& index,
                                int count, TNonFiniteBasisValues& found, const TNonFiniteBasisValues* known = nullptr);
  // The target's drawing nodes in local coordinates, which the extent is taken from, and the rounding
  // their distances from a singular place carry; none without a target.
  void TargetLocalNodes(TVectorArray& nodes, TFloat& rounding) const;
  // ERangeError naming property when a basis value over the extent is not finite now and was
  // finite, or not there, before.
  void RequireBasisFinite(const std::string& property, const TNonFiniteBasisValues& before,
                          unsigned physicsMask = AllPhysics);
  // Runs change, which may make the drawing elements and the extents anew; when it raises, the
  // elements and extents the region had are put back (the new ones freed) and the error raised again.
  void KeepingDrawing(const std::function<void()>& change);
  static int NonPeriodicCount(const TFCRFunctionData* data) { return data ? data->NonPeriodic() + 1 : 0; }
  // ERangeError when a requested last index was not met because the harmonic numbers (the highest
  // of them given) stopped at MaxFCRHarmonic; called before they are stored.
  static void CheckHarmonicsReached(int requested, int actual, int highest);

  TSurfaceElements* fPlotElems = nullptr;
  TSurfaceElementsArray fAdvancedPlotElements;
  TVector fLMin{0, 0, 0};
  TVector fLMax{0, 0, 0};
  TBasisSpaceState fBasisSpaceState = bss3D;
  TBasisTimeState fBasisTimeState = btsTransient;
  TFCRFunctionData* fTFuncData = nullptr;
  TFCRFunctionData* fEFuncData = nullptr;
  TFCRFunctionData* fUFuncData = nullptr;

 private:
  // Set while ChangeBasis runs a change, so that the changes it makes are judged with it.
  bool fChangingBasis = false;
  // The companions of one physics.
  TBasisArrays Arrays(TFCRPhysics physics);
  void SolutionIndex(TFCRPhysics physics, TFunctionIndex& index);
  void FunctionIndex(TFCRPhysics physics, int count, TFunctionIndex& index);
  void HarmonicsForCount(TFCRPhysics physics, int requested, int& actual);
  void RefitBasis(TFCRPhysics physics, int& last);
  std::string FunctionStr(TFCRPhysics physics, bool periodic, int n);
  void ChangeFunctionCount(TFCRPhysics physics, int N);
  // Makes the physics' basis of the functions that a request of last index N gives (its harmonic
  // numbers, count, coefficients and scales); ERangeError naming property when the harmonic numbers
  // cannot reach it. Not judged: ChangeBasis runs it.
  void CountFunctions(TFCRPhysics physics, int N, const char* property);
  // The last index the region would hold after a request of N for the physics, when it takes the
  // request (judged: its values over the region stay finite; otherwise only the harmonic numbers'
  // limit is judged); the region is left as it was either way.
  std::optional<int> TakenCount(TFCRPhysics physics, int N, bool judged);
  // The words a refusal of the request adds: the largest last index the physics' selection of
  // functions reaches and the region takes, found between what it holds and the request; "" when
  // none is found.
  std::string LargestCountText(TFCRPhysics physics, const char* property, std::int64_t refused);
  // An exact copy of what a change of the bases touches (counts, coefficients, scales, function data),
  // so that a change can be put back to the bit.
  class TBasisSnapshot {
   public:
    explicit TBasisSnapshot(TFCR& region);
    void Restore();

   private:
    TFCR& fRegion;
    std::int32_t fCounts[3];
    TArray fArrays[6];
    std::unique_ptr<TFCRFunctionData, void (*)(TObject*)> fData[3] = {{nullptr, Free}, {nullptr, Free}, {nullptr, Free}};
  };
  void ChangeFunctionSelection(TFCRPhysics physics, bool periodic, TFCRFunctionNumbers numbers);
  // Coefficients and scales follow their functions from the old order into the new one.
  static void RemapArrays(const TFunctionIndex& oldIndex, const TArray& oldCoeffs, const TArray& oldScales,
                          const TFunctionIndex& newIndex, TArray& coeffs, TArray& scales);
};

template <class F>
void TFCR::ForEachElement(F f) const {
  if (fPlotElems) f(*fPlotElems);
  for (TSurfaceElements* e : fAdvancedPlotElements)
    if (e) f(*e);
}

class TParametricFCR : public TFCR {
  VELTRA_CLASS(TParametricFCR, TFCR)
  // Parameter index (1..3) of the parametric local system; 0 without one.
  TFloat GetLCSAlpha(int index) const;
  void SetLCSAlpha(int index, TFloat value);
};

}  // namespace veltra
