#pragma once
// Results: one named field on the meshed surfaces of a model. A physical quantity of one value kind
// at the nodes of one element set per surface, expressed in a coordinate system of its own (owned),
// with a component label that chooses what is shown, the limits of the shown values and every
// setting of its drawing. TBaseResult holds all of it and hands each setting on to its element sets;
// TResult is the field result, with the plot style, the auxiliary (principal) tensor values and the
// arithmetic of two results. Trajectory results derive from TBaseResult as well.
//
// Labels: the result keeps the label as the user typed it, in its system's names ("y", "x:z"); the
// element sets keep it in the default numbering ("2", "1:3"). A label that names nothing is ignored.
//
// Settings reach the element sets that exist when the setting is written. Derived data is stored
// with each set, so a result read back is drawn without recomputation.

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "BaseTypes.h"
#include "BaseWrappers.h"
#include "IO.Untyped.h"
#include "Graphix.OGL.h"
#include "Mathematics.h"
#include "ObjectNames.h"
#include "Physics.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "Results.Elems.h"
#include "Results.h"

namespace veltra {

class TBaseSystem;
class TUntypedDataIO;
class TBaseResult;

using TResultArray = std::vector<TBaseResult*>;

struct TResultInfo {
  std::string Designation;
  TPhysicalQuantity Quantity = pqValue;
  TMathValue Kind = mvScalar;
  TClass SystemClass = nullptr;
  bool Auxiliary = false;
};
using TResultInfoArray = std::vector<TResultInfo>;

// The range the result classes declare for a display setting a result stores (a trajectory result
// and the element sets keep settings a field result shows): the one rule of its setters and readers.
// Nullptr for a setting without one.
const TPropertyRange* ResultSettingRange(const TObject& result, const std::string& property);
// Raises ERangeError, naming owner (ObjectCaption), unless value lies within that range.
template <class T>
void RequireResultSetting(TObject& owner, const std::string& property, const T& value) {
  const TPropertyRange* range = ResultSettingRange(owner, property);
  if (!range) return;
  if constexpr (std::is_arithmetic_v<T>)
    RequireDeclaredRange(owner, property, *range, TValue(double(value)));
  else
    RequireDeclaredRange(owner, property, *range, TValue(std::any(value)));
}

// A display setting read under property for the result (or its set or list) named object, judged
// by that range: taken within it; outside a range that repairs, brought to the nearest bound and the
// repair noted; otherwise refused (False) in the setter's words. A single-precision value is named
// as typed (0.05, not 0.0500000007450581).
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, TFloat& value);
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, float& value);
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, std::int32_t& value);
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, TRGB& value);
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, TVector& value);

// Where the copies of a result's settings that its sets and lists keep are judged: no stream, only
// the repairs and refusals noted, handed on to the read without the repairs it has named already.
class TSettingsJudgement : public TUntypedDataIO {
 public:
  bool Open(int) override { return false; }
  std::size_t ReadBlock(std::size_t, void*) override { return 0; }
  std::size_t WriteBlock(const void*, std::size_t) override { return 0; }
  bool Close() override { return true; }
  std::int64_t BytesLeft() const override { return 0; }
  void HandOn(TUntypedDataIO& untyped) const {
    for (const std::string& repair : Repairs())
      if (std::find(untyped.Repairs().begin(), untyped.Repairs().end(), repair) == untyped.Repairs().end())
        untyped.NoteRepair(repair);
    for (const std::string& error : ErrorList()) untyped.NoteReadError(error);
  }
};

// For each result: an empty line, its Details lines, then a line of 50 "-".
TStringArray GetResultsDetails(const TResultArray& results);

class TBaseResult : public TPersistent {
  VELTRA_CLASS(TBaseResult, TPersistent)

  // Stores the name and takes ownership of the system; every other field takes its default.
  virtual void Create(const std::string& aName, TBaseSystem* aSystem);
  void Create() override { Create(std::string(), nullptr); }
  void BeforeDestruction() override;
  ~TBaseResult() override;

  // --- element sets ---
  bool AddScalarResults(const TVectorMatrix& nodes, const TVectorMatrix& normals, const TVectorMatrix& tangents1,
                        const TVectorMatrix& tangents2, const TIntMatrixArray& elements, const TMatrix* values,
                        const TVectorMatrix* displacements, TPhysicalQuantity quantity, const std::string& designation);
  bool AddVectorResults(const TVectorMatrix& nodes, const TVectorMatrix& normals, const TVectorMatrix& tangents1,
                        const TVectorMatrix& tangents2, const TIntMatrixArray& elements, const TVectorMatrix* values,
                        const TVectorMatrix* displacements, TPhysicalQuantity quantity, const std::string& designation);
  bool AddTenzorResults(const TVectorMatrix& nodes, const TVectorMatrix& normals, const TVectorMatrix& tangents1,
                        const TVectorMatrix& tangents2, const TIntMatrixArray& elements, const TTenzorMatrix* values,
                        const TVectorMatrix* displacements, TPhysicalQuantity quantity, const std::string& designation);
  TBaseResultElems* GetElements(int index) const;
  int ElementsNumber() const { return int(fElems.size()); }
  const TBaseResultElemsArray& ElemsArray() const { return fElems; }

  // --- the virtual operations ---
  virtual void SetAlpha(float value);
  virtual void SetAlphaBoundary(float value);
  virtual void SetAlphaNondeformed(float value);
  virtual void SetDConst(const TVector& value);
  virtual TFloat MaxDisplacement() const;
  virtual TFloat AutoDeformationScale() const;
  virtual void ApplyAutoDeformation();
  virtual void SetDeformationMode(TDeformationMode value);
  virtual void SetDeformationScale(TFloat value);
  virtual void SetDeformationAutoScale(TFloat value);
  virtual void SetResultSystem(const TBaseSystem* value);
  virtual void SetFloatPrecision(int value);
  virtual void SetIsolineNumber(int value);
  virtual void SetShowLimitsInfo(bool value) { fShowLimitsInfo = value; }
  virtual void SetPlotPalett(TRGBPalett value);
  virtual void SetBoundaryStyle(TResultBoundaryStyle value);
  virtual void SetShowMinMax(bool value) { fShowMinMax = value; }
  virtual void SetLineWidth(float value);
  virtual void SetBColor(const TRGB& value);
  virtual void SetPDColor(const TRGB& value);
  virtual void SetNDColor(const TRGB& value);
  virtual void SetNondeformedStyle(TResultBoundaryStyle value);
  virtual void SetLimitCalculation(TResultLimitCalculation value);
  virtual void SetLimitMax(TFloat value);
  virtual void SetLimitMin(TFloat value);
  virtual void SetDecimation(int value);
  virtual void SetVectorOrigin(TResultVectorOrigin value);
  virtual void SetVectorScale(TResultVectorScale value);
  virtual void SetVectorScaleValue(TFloat value);
  virtual void UpdateLimits();
  virtual void GatherLimits();
  virtual void PassPlotLimits();
  virtual void PassResultSystem();
  virtual std::string GetPStyle() const = 0;
  virtual void SetPStyle(const std::string& value) = 0;
  virtual void AfterScalarResults() {}
  virtual void AfterVectorResults() {}
  virtual void AfterTenzorResults() {}
  virtual void SetResultLabel(const std::string& value) = 0;
  virtual std::string DisplayName() const;
  virtual std::string Information() const;
  virtual TStringArray Details() const;
  virtual void GetInfo(TResultInfo& info) const;
  virtual void Plot();
  virtual TBoundingBox CalculateBoundingBox(bool includedeformed) const;
  // Draws the legend at the window pixel (x, y) and gives its height in pixels.
  virtual int PlotResultPalett(int x, int y, const std::string& title) = 0;
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  // Refuses the record when a display setting the user gives (the specified limits, the deformation
  // scales, the vector scale) is NaN or infinite, naming the key and the result.
  virtual bool ReadByNames(TUntypedDataIO& untyped);

  // Plot (or the legends of) every result of the array that is active, or all of them.
  static void PlotResults(const TResultArray& results, bool activeOnly);
  // Legends stacked at x 20 from y 20 down, 20 pixels apart; only the first gets the title "Results".
  static void PlotResultPaletts(const TResultArray& results, bool activeOnly);

  // --- properties ---
  bool Active() const { return fActive; }
  // Nothing happens without a change. Becoming active writes the label again so the sets show it
  // (a tensor result without a label shows its first diagonal component).
  void SetActive(bool value);
  const std::string& Name() const { return fName; }
  // The by-name commands and the result file need a name that is one line, not empty, and (in a
  // model) no other result's: another raises EConvertError with the reason and keeps the name.
  void SetName(const std::string& value);
  // What the holder of the result adds to the check of a new name: the reason it is refused, or
  // empty. The result model installs its own while it holds the result.
  using TNameRule = std::function<std::string(const TBaseResult& result, const std::string& name)>;
  void SetNameRule(TNameRule rule) { fNameRule = std::move(rule); }
  // The name its model's reader gives it in place of a stored one the rule refuses (TObjectNameRepair).
  void SetStoredName(const std::string& name) { fName = name; }
  std::string Quantity() const;
  std::string Kind() const;
  std::string QuantityText() const;
  const std::string& Designation() const { return fDesignation; }
  TPhysicalQuantity PhysicalQuantity() const { return fQuantity; }
  TMathValue MathValue() const { return fQuantityKind; }
  TBaseSystem* ResultSystem() const { return fRSystem; }
  const std::string& ResultLabel() const { return fLabel; }
  const TQuantityLimits& Limits() const { return fLimits; }
  const TQuantityLimits& PlotLimits() const { return fPlotLimits; }
  TResultLimitCalculation LimitCalculation() const { return fLimitCalculation; }
  TFloat LimitMin() const { return fLimitMin; }
  TFloat LimitMax() const { return fLimitMax; }
  TFloat DeformationScale() const { return fDScale; }
  TDeformationMode DeformationMode() const { return fDMode; }
  const TVector& DConst() const { return fDConst; }
  TFloat DeformationAutoScale() const { return fDAutoScale; }
  int IsolineNumber() const { return fIsolineNumber; }
  int FloatPrecision() const { return fFloatPrecision; }
  bool ShowLimitsInfo() const { return fShowLimitsInfo; }
  TRGBPalett PlotPalett() const { return fPlotPalett; }
  const TRGB& PDColor() const { return fPlotDefaultColor; }
  TResultBoundaryStyle BoundaryStyle() const { return fBoundaryStyle; }
  const TRGB& BColor() const { return fBoundaryColor; }
  float Alpha() const { return fAlpha; }
  float AlphaBoundary() const { return fAlphaBoundary; }
  float AlphaNondeformed() const { return fAlphaNondeformed; }
  TResultBoundaryStyle NondeformedStyle() const { return fNonDeformedStyle; }
  const TRGB& NDColor() const { return fNonDeformedColor; }
  bool ShowMinMax() const { return fShowMinMax; }
  float LineWidth() const { return fLineWidth; }
  int Decimation() const { return fDecimation; }
  TResultVectorOrigin VectorOrigin() const { return fVectorOrigin; }
  TResultVectorScale VectorScale() const { return fVectorScale; }
  TFloat VectorScaleValue() const { return fVectorScaleValue; }
  std::string PStyle() const { return GetPStyle(); }
  // The wrapper forms of the compound settings: a new wrapper holding a copy, owned by the caller.
  std::unique_ptr<TRGBWrapper> BoundaryColor() const;
  std::unique_ptr<TRGBWrapper> PlotDefaultColor() const;
  std::unique_ptr<TRGBWrapper> NondeformedColor() const;
  std::unique_ptr<TVectorWrapper> DeformationConst() const;

 protected:
  // The display settings read, the result's and its sets', judged by their declared ranges (those
  // only the drawing needs repaired to the nearest bound, each repair naming the result).
  virtual bool JudgeStoredSettings(TUntypedDataIO& untyped);
  // Raises unless the limits are given (not found from the data), where property would be lost.
  void RequireGivenLimits(const char* property) const;

  // Appends the sets made by make (one per surface); on a failure the sets of this call are freed.
  template <class Make>
  bool AddSets(std::size_t surfaces, TMathValue kind, TPhysicalQuantity quantity, const std::string& designation,
               Make make);
  template <class F>
  void ForEachSet(F f) {
    for (TBaseResultElems* e : fElems)
      if (e) f(*e);
  }
  // The label in the default numbering for the sets; False when the text names no component.
  bool TranslateLabel(const std::string& text, std::string& defaultLabel, bool auxiliaryAllowed) const;
  void DrawMinMaxMarks() const;

  bool fActive = false;
  std::string fName;
  TNameRule fNameRule;
  TPhysicalQuantity fQuantity = pqValue;
  std::string fDesignation;
  TMathValue fQuantityKind = mvScalar;
  TBaseSystem* fRSystem = nullptr;
  std::string fLabel;
  TQuantityLimits fLimits{};
  TQuantityLimits fPlotLimits{};
  TResultLimitCalculation fLimitCalculation = rlcAutomatic;
  TFloat fLimitMin = 0;
  TFloat fLimitMax = 0;
  TFloat fDScale = 0;
  TDeformationMode fDMode = dmNone;
  TVector fDConst = ZeroVector;
  TFloat fDAutoScale = 0;
  std::int32_t fIsolineNumber = 0;
  std::int32_t fFloatPrecision = 0;
  bool fShowLimitsInfo = false;
  TRGBPalett fPlotPalett = TRGBPalett::rpClassic;
  TRGB fPlotDefaultColor{0, 0, 0};
  TResultBoundaryStyle fBoundaryStyle = rbsNone;
  TRGB fBoundaryColor{0, 0, 0};
  float fAlpha = 0;
  float fAlphaBoundary = 0;
  float fAlphaNondeformed = 0;
  TResultBoundaryStyle fNonDeformedStyle = rbsNone;
  TRGB fNonDeformedColor{0, 0, 0};
  bool fShowMinMax = false;
  float fLineWidth = 0;
  std::int32_t fDecimation = 0;
  TResultVectorOrigin fVectorOrigin = rvoDeformed;
  TResultVectorScale fVectorScale = rvsAutomatic;
  TFloat fVectorScaleValue = 0;
  TBaseResultElemsArray fElems;
};

class TResult : public TBaseResult {
  VELTRA_CLASS(TResult, TBaseResult)

  void Create(const std::string& aName, TBaseSystem* aSystem) override;
  using TBaseResult::Create;
  std::string GetPStyle() const override;
  // A text that matches no plot-style caption is ignored.
  void SetPStyle(const std::string& value) override;
  void AfterTenzorResults() override { SetAuxiliaryValues(true); }
  void SetResultLabel(const std::string& value) override;
  void GetInfo(TResultInfo& info) const override;
  int PlotResultPalett(int x, int y, const std::string& title) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  TResultPlotStyle PlotStyle() const { return fPlotStyle; }
  void SetPlotStyle(TResultPlotStyle value);
  bool SignIsolines() const { return fSignIsolines; }
  void SetSignIsolines(bool value);
  bool SignFirstIsolineOnly() const { return fSignFirstIsolineOnly; }
  void SetSignFirstIsolineOnly(bool value);
  bool AuxiliaryValues() const { return fAuxiliaryValues; }
  void SetAuxiliaryValues(bool value);
  TResultElemsArray Elems() const;

  // Same number of sets, and pairwise the same node and element counts.
  static bool AreResutsCompatible(const TResult* r1, const TResult* r2);
  static bool AreResultsOperationCompatible(TMathValue kind1, TMathValue kind2, TResultOperation operation,
                                            TMathValue& resultkind);
  static TPhysicalQuantity OperationResultQuantity(TResultOperation operation, TPhysicalQuantity q1,
                                                   TPhysicalQuantity q2);
  // A new result named name on r1's geometry: value1 * r1 + value2 * r2 node by node (roAdd), or
  // the product by kinds (roMultiply). False, and newResult nil, when anything fails.
  static bool DoOperation(const TResult* r1, const TResult* r2, TFloat value1, TFloat value2,
                          TResultOperation operation, const std::string& name, TResult*& newResult);

 private:
  TResultPlotStyle fPlotStyle = rpsNone;
  bool fSignFirstIsolineOnly = false;
  bool fSignIsolines = false;
  bool fAuxiliaryValues = false;
};

}  // namespace veltra
