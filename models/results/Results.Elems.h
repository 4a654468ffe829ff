#pragma once
// Result element sets: the part of a result on one meshed surface. A set holds its element table
// (rows of node numbers into the node arrays of its node data), the node data (owned) and the
// settings and derived data it is drawn with: node colours from a palette, iso-lines, vectors, the
// mesh outline and element boundaries on the deformed or the undeformed mesh.
//
// The result hands every change of its plot settings on to its sets; a change that affects the
// derived plot data rebuilds it (Refresh). Derived plot data is stored with the set, so a set read
// from a file draws without recomputation.
//
// Drawing goes into the current OpenGL screen (CurrentScreen) through the GL device. Element rows
// that point past the nodes (a damaged file) or differ in length from the first row are skipped.

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BaseTypes.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "Physics.h"
#include "Reflection.h"
#include "Results.Data.h"
#include "Results.h"

namespace veltra {

class TBaseSystem;
class TUntypedDataIO;

// While a result reads its element sets, the name of that result: a set's refusal names the result
// the user knows. Scopes nest; empty outside any.
class TReadingSetsOf {
 public:
  explicit TReadingSetsOf(const std::string& result);
  ~TReadingSetsOf();
  TReadingSetsOf(const TReadingSetsOf&) = delete;
  TReadingSetsOf& operator=(const TReadingSetsOf&) = delete;
  static const std::string& Result();

 private:
  const std::string* fOuter;
};

// The palette is a published setting of results and stored as its ordinal.
VELTRA_ENUM_INFO(TRGBPalett, rpClassic, rpAdvanced, rpIron, rpGray);

class TBaseResultElems : public TPersistent {
  VELTRA_CLASS(TBaseResultElems, TPersistent)

  void Create() override;
  void BeforeDestruction() override { ClearAll(); }
  ~TBaseResultElems() override;

  virtual void Refresh() = 0;
  virtual void UpdateColors() = 0;
  virtual void BuildEdges() = 0;
  virtual void ClearPlotData();
  virtual void ClearAll();
  virtual void SetIsolineNumber(int value);
  virtual void PlotEdges(bool deformed);
  virtual void PlotBoundary(bool deformed, TResultBoundaryStyle style) = 0;
  virtual void Plot() = 0;
  virtual TStringArray Details() const;
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);
  // The settings the set keeps of its result, as read, judged by judge(property, value) with the
  // ranges its result declares (a repair changes the value); the plot data is made again when one
  // changed. The node colours must lie in 0..1, or the read is refused naming the result (object).
  template <class Judge>
  bool JudgeStoredSettings(TUntypedDataIO& untyped, const std::string& object, Judge judge);

  TBoundingBox CalculateAABB(bool includedeformed) const;
  TFloat CalculateMaxDisplacement() const { return fData ? fData->CalculateMaxDisplacement() : 0; }
  void SetLimitsQuantity(TPhysicalQuantity quantity);
  void UpdateResultSystem(const TBaseSystem* system);
  void SetDeformModeAndScale(TDeformationMode mode, TFloat scale);

  // --- properties ---
  TQuantityLimits Limits() const { return fData ? fData->Limits() : UndefinedLimits; }
  const TQuantityLimits& PlotLimits() const { return fPlotLimits; }
  void SetPlotLimits(const TQuantityLimits& value);
  int NodesNumber() const { return fData ? int(fData->DeformedNodes().size()) : 0; }
  int ElementsNumber() const { return int(fENN.size()); }
  const TIntMatrix& Elements() const { return fENN; }
  const TIntMatrix& Edges() const { return fEdges; }
  TResultData* Data() const { return fData; }
  std::string ResultLabel() const { return fData ? fData->ResultLabel() : std::string(); }
  void SetResultLabel(const std::string& value);
  TFloat DeformScale() const { return fData ? fData->DeformScale() : 0; }
  void SetDeformScale(TFloat value);
  TDeformationMode DeformMode() const { return fData ? fData->DeformMode() : dmNone; }
  void SetDeformMode(TDeformationMode value);
  TVector DeformConst() const { return fData ? fData->DeformConst() : ZeroVector; }
  void SetDeformConst(const TVector& value);
  TRGBPalett PlotPalett() const { return fPlotPalett; }
  void SetPlotPalett(TRGBPalett value);
  const TRGB& PlotDefaultColor() const { return fPlotDefaultColor; }
  void SetPlotDefaultColor(const TRGB& value);
  float Alpha() const { return fAlpha; }
  void SetAlpha(float value) { fAlpha = value; }
  float AlphaBoundary() const { return fAlphaBoundary; }
  void SetAlphaBoundary(float value) { fAlphaBoundary = value; }
  float AlphaNondeformed() const { return fAlphaNondeformed; }
  void SetAlphaNondeformed(float value) { fAlphaNondeformed = value; }
  TResultBoundaryStyle BoundaryStyle() const { return fBoundaryStyle; }
  void SetBoundaryStyle(TResultBoundaryStyle value) { fBoundaryStyle = value; }
  const TRGB& BoundaryColor() const { return fBoundaryColor; }
  void SetBoundaryColor(const TRGB& value) { fBoundaryColor = value; }
  TResultBoundaryStyle NonDeformedStyle() const { return fNonDeformedStyle; }
  void SetNonDeformedStyle(TResultBoundaryStyle value) { fNonDeformedStyle = value; }
  const TRGB& NonDeformedColor() const { return fNonDeformedColor; }
  void SetNonDeformedColor(const TRGB& value) { fNonDeformedColor = value; }
  float LineWidth() const { return fLineWidth; }
  void SetLineWidth(float value) { fLineWidth = value; }
  int IsolineNumber() const { return fIsolineNumber; }
  int Decimation() const { return fDecimation; }
  void SetDecimation(int value);
  TResultVectorOrigin VectorOrigin() const { return fVectorOrigin; }
  void SetVectorOrigin(TResultVectorOrigin value) { fVectorOrigin = value; }
  TResultVectorScale VectorScale() const { return fVectorScale; }
  void SetVectorScale(TResultVectorScale value) { fVectorScale = value; }
  TFloat VectorScaleValue() const { return fVectorScaleValue; }
  void SetVectorScaleValue(TFloat value);
  const TRGBArray& Colors() const { return fColors; }

 protected:
  // The element rows that can be drawn: as long as the first row and inside the node arrays. The
  // table itself when every row is sound.
  const TIntMatrix& SoundElements(TIntMatrix& filtered) const;

  TResultData* fData = nullptr;
  TIntMatrix fENN;
  TIntMatrix fEdges;
  TRGBPalett fPlotPalett = TRGBPalett::rpClassic;
  TRGB fPlotDefaultColor{0, 0, 0};
  TResultBoundaryStyle fBoundaryStyle = rbsNone;
  TResultBoundaryStyle fNonDeformedStyle = rbsNone;
  float fLineWidth = 0;
  std::int32_t fIsolineNumber = 0;
  TQuantityLimits fPlotLimits{};
  TRGBArray fColors;
  TRGB fBoundaryColor{0, 0, 0};
  TRGB fNonDeformedColor{0, 0, 0};
  float fAlpha = 0;
  float fAlphaBoundary = 0;
  float fAlphaNondeformed = 0;
  std::int32_t fDecimation = 0;
  TResultVectorOrigin fVectorOrigin = rvoDeformed;
  TResultVectorScale fVectorScale = rvsAutomatic;
  TFloat fVectorScaleValue = 0;
};

class TResultElems : public TBaseResultElems {
  VELTRA_CLASS(TResultElems, TBaseResultElems)

  void Create() override;
  void Refresh() override;
  void UpdateColors() override;
  void ClearPlotData() override;
  void SetIsolineNumber(int value) override;
  void Plot() override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  virtual void UpdateIsolines();
  virtual void PlotColorContour() = 0;
  virtual void PlotColorGrid() = 0;
  virtual void PlotIsolines(bool colored);
  virtual void PlotVectors(bool colored);
  virtual void UpdateAuxiliary();
  virtual void ClearAuxiliary();

  // The second phase of the constructors of the three node kinds: Create, node data of the kind
  // with the values, then the element table and Refresh. False (and nothing kept) when the value
  // count is neither 0 nor the node count; the caller then frees the set.
  virtual bool CreateScalar(TArray values, const TVectorArray& nodes, const TVectorArray& normals,
                            const TVectorArray& tangents1, const TVectorArray& tangents2, const TIntMatrix& elements,
                            const TBaseSystem* system, const TVectorArray& displacements);
  virtual bool CreateVector(TVectorArray values, const TVectorArray& nodes, const TVectorArray& normals,
                            const TVectorArray& tangents1, const TVectorArray& tangents2, const TIntMatrix& elements,
                            const TBaseSystem* system, const TVectorArray& displacements);
  virtual bool CreateTenzor(TTenzorArray values, const TVectorArray& nodes, const TVectorArray& normals,
                            const TVectorArray& tangents1, const TVectorArray& tangents2, const TIntMatrix& elements,
                            const TBaseSystem* system, const TVectorArray& displacements);

  TResultPlotStyle PlotStyle() const { return fPlotStyle; }
  void SetPlotStyle(TResultPlotStyle value);
  bool SignIsolines() const { return fSignIsolines; }
  void SetSignIsolines(bool value) { fSignIsolines = value; }
  bool SignFirstIsolineOnly() const { return fSignFirstIsolineOnly; }
  void SetSignFirstIsolineOnly(bool value) { fSignFirstIsolineOnly = value; }
  const TArray& Isovalues() const { return fIsovalues; }
  const TRGBArray& Isocolors() const { return fIsocolors; }
  const TVectorMatrixArray& Isonodes() const { return fIsonodes; }
  const TVectorMatrixArray& Isonormals() const { return fIsonormals; }

 protected:
  TResultPlotStyle fPlotStyle = rpsNone;
  TVectorMatrixArray fIsonodes;
  TVectorMatrixArray fIsonormals;
  TRGBArray fIsocolors;
  TArray fIsovalues;
  bool fSignIsolines = false;
  bool fSignFirstIsolineOnly = false;

 private:
  bool Finish(TResultData* data, bool assigned, const TIntMatrix& elements);
};

class TSurfaceResultElems : public TResultElems {
  VELTRA_CLASS(TSurfaceResultElems, TResultElems)

  void BuildEdges() override;
  void PlotBoundary(bool deformed, TResultBoundaryStyle style) override;
  void PlotColorContour() override { PlotSurfaceElements(true, true, rbsFilled); }
  void PlotColorGrid() override { PlotSurfaceElements(true, true, rbsGrid); }

  void PlotSurfaceElements(bool colored, bool deformed, TResultBoundaryStyle style);
};

// Line and solid element sets are registered kinds without drawing.
class TLineResultElems : public TResultElems {
  VELTRA_CLASS(TLineResultElems, TResultElems)
  void BuildEdges() override {}
  void PlotBoundary(bool, TResultBoundaryStyle) override {}
  void PlotColorContour() override {}
  void PlotColorGrid() override {}
};

class TSolidResultElems : public TResultElems {
  VELTRA_CLASS(TSolidResultElems, TResultElems)
  void BuildEdges() override {}
  void PlotBoundary(bool, TResultBoundaryStyle) override {}
  void PlotColorContour() override {}
  void PlotColorGrid() override {}
};

template <class Judge>
bool TBaseResultElems::JudgeStoredSettings(TUntypedDataIO& untyped, const std::string& object, Judge judge) {
  const auto before = std::make_tuple(fIsolineNumber, fDecimation, fLineWidth, fAlpha, fAlphaBoundary,
                                      fAlphaNondeformed, fPlotDefaultColor, fBoundaryColor, fNonDeformedColor,
                                      fVectorScaleValue);
  // Every setting is judged, in order, each naming its own repair.
  const bool judged[] = {judge("IsolineNumber", fIsolineNumber), judge("Decimation", fDecimation),
                         judge("LineWidth", fLineWidth), judge("Alpha", fAlpha), judge("AlphaBoundary", fAlphaBoundary),
                         judge("AlphaNondeformed", fAlphaNondeformed), judge("PlotDefaultColor", fPlotDefaultColor),
                         judge("BoundaryColor", fBoundaryColor), judge("NondeformedColor", fNonDeformedColor),
                         judge("VectorScaleValue", fVectorScaleValue)};
  bool good = std::all_of(std::begin(judged), std::end(judged), [](bool taken) { return taken; });
  // The set's data keeps its own copy of the deformation scale, the one its deformed nodes are drawn by.
  if (fData) {
    TFloat scale = fData->DeformScale();
    good &= judge("DeformationScale", scale);
    if (!(scale == fData->DeformScale())) fData->SetDeformScale(scale);
  }
  if (!good) return false;
  if (before != std::make_tuple(fIsolineNumber, fDecimation, fLineWidth, fAlpha, fAlphaBoundary, fAlphaNondeformed,
                                fPlotDefaultColor, fBoundaryColor, fNonDeformedColor, fVectorScaleValue))
    Refresh();
  return StoredValueWithin(untyped, fColors, 0, 1, "Colors", object);
}

using TBaseResultElemsArray = std::vector<TBaseResultElems*>;
using TResultElemsArray = std::vector<TResultElems*>;

}  // namespace veltra
