#pragma once
// Boundary conditions: what is prescribed on one boundary-element set. A condition either gives
// the value of a physical quantity by formulas over the node coordinates (scalar or vector
// families) or states a rule such as symmetry (special family).
//
// A condition never points at its element set. The set wires it through the getters below
// (std::function members; "assigned" means non-empty) and hands it its local system, which the
// condition does not own. Every condition owns a private translator holding the variables Time,
// LX, GX (and L on surfaces) that are filled node by node while its formulas are evaluated.
//
// Values are kept at two node sets: the function nodes (one per element, where values, weights
// and least-squares rows live) and the plot nodes (the mesh vertices used for drawing).
//
// The least-squares interface (LSMatrix, Functional, the error fields) is the conditions' side of
// the contract with a solver that computes quantities through a TQuantityCalculator. Failures of
// that interface give 0 rows, NaN or False and are never logged.
//
// Slots that a family leaves open throw EAbstractError when called.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Analytics.h"
#include "BaseTypes.h"
#include "Physics.h"
#include "Reflection.h"
#include "VectorMath.h"

namespace veltra {

class TBaseSystem;
class TUntypedDataIO;

enum TConditionsPlotStyle : std::uint8_t { bcpsNone, bcpsData, bcpsGrid, bcpsContour, bcpsVector };
enum TConditionsVectorStyle : std::uint8_t { bcvsComponent, bcvsTotal };
enum TBoundaryVectorDirection : std::uint8_t { bvdLocal, bvdGlobal, bvdNormal };
enum TBoundarySymmetry : std::uint8_t { bsSymmetric, bsAntiSymmetric };
VELTRA_ENUM_INFO(TConditionsPlotStyle, bcpsNone, bcpsData, bcpsGrid, bcpsContour, bcpsVector);
VELTRA_ENUM_INFO(TConditionsVectorStyle, bcvsComponent, bcvsTotal);
VELTRA_ENUM_INFO(TBoundaryVectorDirection, bvdLocal, bvdGlobal, bvdNormal);
VELTRA_ENUM_INFO(TBoundarySymmetry, bsSymmetric, bsAntiSymmetric);

using TGetVectorMethod = std::function<void(TVector&)>;
using TGetVectorArrayMethod = std::function<int(TVectorArray&)>;
using TGetIntMatrixMethod = std::function<int(TIntMatrix&)>;
using TGetArrayMethod = std::function<int(TArray&)>;
using TVectorWeightIntegrateMethod = std::function<TVector(const TVectorArray& values, const TArray& weights)>;

class TBaseConditions;
using TConditionsArray = std::vector<TBaseConditions*>;

// Captions of the direction and symmetry types (Local, Global, Normal; Symmetric, Anti Symmetric).
const TStringArray& BoundaryVectorDirectionNames();
const TStringArray& BoundarySymmetryNames();

// The fourteen getters through which a condition on a surface set reads surface coordinates,
// normals and tangents.
struct TSurfaceConditionGetters {
  TGetArrayMethod FuncLSC1Getter, FuncLSC2Getter, PlotLSC1Getter, PlotLSC2Getter;
  TGetVectorArrayMethod LocalPlotNormalsGetter, GlobalPlotNormalsGetter, GlobalPlotTangents1Getter,
      GlobalPlotTangents2Getter, LocalFuncNormalsGetter, LocalFuncTangents1Getter, LocalFuncTangents2Getter,
      GlobalFuncNormalsGetter, GlobalFuncTangents2Getter, GlobalFuncTangents1Getter;
};

// Runs a formula evaluation and turns the faults it may raise (an arithmetic fault, a string
// argument that is no number, a negative array length) into their message; True when none was
// raised. Other exceptions pass.
bool EvaluatesWithoutFault(const std::function<void()>& evaluation, std::string& fault);
// The value of a checked formula; False, with the fault in the form of the translator's
// descriptions of faulty formulas, when its evaluation raised one (1/0).
bool FormulaValueWithoutFault(const TTranslator& translator, const std::string& formula, TFloat& value,
                              std::string& error);

// The formula evaluated at every node with LX, GX and L set to the node's local, global and surface
// coordinates. Values are emptied when a getter or the translator is missing, or when the four
// arrays do not have one entry per node. A formula that checks well can still fail at one node
// (1/(GX[1]-1) where x is 1): then the values are emptied too, the fault becomes the translator's
// last error and the result is False; nothing is thrown.
bool EvaluateAtNodes(TFormula& formula, const TTranslator* translator, const TGetVectorArrayMethod& localNodesGetter,
                     const TGetVectorArrayMethod& globalNodesGetter, const TGetArrayMethod& lsc1Getter,
                     const TGetArrayMethod& lsc2Getter, TVectorArray& localNodes, TVectorArray& globalNodes,
                     TArray& values);
bool EvaluateVectorAtNodes(TFormulaVector& formula, const TTranslator* translator,
                           const TGetVectorArrayMethod& localNodesGetter,
                           const TGetVectorArrayMethod& globalNodesGetter, const TGetArrayMethod& lsc1Getter,
                           const TGetArrayMethod& lsc2Getter, TVectorArray& localNodes, TVectorArray& globalNodes,
                           TVectorArray& values);

class TBaseConditions;
// Why a condition's setter would not take a formula typed into one of its published rows, told before
// it runs (TClassBuilder::RefusedUnlessTaken): a text the translator cannot read, or one that fails
// where the setter would evaluate it, the weight at the function nodes, the other formulas at the
// function and plot nodes. "" for a formula the setter takes; nothing of the condition changes.
std::string ConditionWeightRefusal(TBaseConditions& condition, const std::string& weight);
std::string ConditionFormulaRefusal(TBaseConditions& condition, const std::string& formula);
// Why a condition passed over a formula typed into one of its published rows (the reason
// TClassBuilder::RefusedUnlessTaken gives): the translator's description of a formula it cannot
// read, else the fault of the formula where the set evaluated it.
std::string ConditionFormulaError(const TBaseConditions& condition, const std::string& formula);

// The nodes of one evaluation at the function nodes and at the plot nodes.
struct TConditionNodeSets {
  TVectorArray FuncLocal, FuncGlobal, PlotLocal, PlotGlobal;
};

// ---------------------------------------------------------------------------------------------

class TBaseConditions : public TPersistent {
  VELTRA_CLASS(TBaseConditions, TPersistent)

  TBaseConditions() = default;
  ~TBaseConditions() override;

  // --- wiring (the element set fills these) ---
  TGetVectorMethod CenterGetter;
  TGetVectorArrayMethod LocalFuncNodesGetter, GlobalFuncNodesGetter, LocalPlotNodesGetter, GlobalPlotNodesGetter;
  TGetIntMatrixMethod PlotElemsGetter;
  TWeightIntegrateMethod Integrator;
  TVectorWeightIntegrateMethod VectorIntegrator;
  // The surface getters of the families that read them; nil for the others.
  virtual TSurfaceConditionGetters* SurfaceGetters() { return nullptr; }

  // --- slots ---
  virtual void SetPlotStyle(TConditionsPlotStyle value);
  virtual void CreateTranslator();
  virtual void FreeTranslator();
  virtual void ResetVariables();
  virtual void CompileFormulas();
  virtual void CompileWeight();
  virtual void CalculateWeights();
  virtual void CalculateValues();
  virtual void PlotLabel();
  virtual void PlotGrid();
  virtual void PlotContour();
  virtual void PlotVector();
  virtual std::string GetLabel();
  virtual void Recalculate();
  virtual void AddLVariable();
  virtual void AddLArray();
  void Create() override;
  virtual void Plot();
  virtual void Refresh();
  virtual std::string Information();
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);
  virtual bool CanIntegrate();
  virtual bool ScalarErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                            TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                            TIntMatrix& elems, TArray& errors);
  virtual bool VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                            TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                            TIntMatrix& elems, TVectorArray& errors);
  virtual bool ScalarFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                      TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                      TVectorArray& tangents2, TArray& errors);
  virtual bool VectorFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator,
                                      TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                                      TVectorArray& tangents2, TVectorArray& errors);

  // --- properties ---
  const std::string& Name() const { return fName; }
  void SetName(const std::string& value) { fName = value; }
  TConditionsPlotStyle PlotStyle() const { return fPlotStyle; }
  float LineWidth() const { return fLineWidth; }
  void SetLineWidth(float value) { fLineWidth = value; }
  int Decimation() const { return fDecimation; }
  void SetDecimation(int value);
  const std::string& Weight() const { return fWeight; }
  void SetWeight(const std::string& value);
  // The translator's description of a formula it cannot read, else the fault of the formula at a
  // function node of the set or, atPlotNodes, at a plot node; "" for a formula that gives a value at
  // every one. Evaluated into arrays of its own: nothing of the condition changes.
  std::string FormulaFault(const std::string& formula, bool atPlotNodes);
  const TArray& Weights() const { return fWeights; }
  TTranslator* Translator() const { return fTranslator; }
  TBaseSystem* LCS() const { return fLCS; }
  // The system and then the weights and values that follow it.
  void SetLCS(TBaseSystem* value);
  // The system alone (used while wiring).
  void ReplaceLCS(TBaseSystem* value) { fLCS = value; }
  std::string GetLastError() const;
  // The text of the formula that failed at a node in the last evaluation; empty when every formula
  // gave a value at every node. A failed formula leaves its values empty, never half filled.
  const std::string& EvaluationFault() const { return fEvaluationFault; }

  bool LoadTranslator(TUntypedDataIO& untyped);
  bool ReadTranslator(TUntypedDataIO& untyped);

 protected:
  // Recompiles and re-evaluates the weights unless there is one per function node.
  void EnsureWeights(std::size_t count);
  // The weight at the function nodes of a surface family.
  void CalculateSurfaceWeights(const TSurfaceConditionGetters& s);
  // Marks an out-of-range stored value so that the whole read fails.
  void RefuseRead() { fReadRefused = true; }
  void ClearEvaluationFault() { fEvaluationFault.clear(); }
  // Keeps the first formula that failed since the fault was cleared; returns evaluated.
  bool NoteEvaluation(bool evaluated, const std::string& formula);
  // A surface formula (text for the fault) at the function nodes, then at the plot nodes. When it
  // fails at either, both value arrays are empty, the fault is noted and the result is False.
  bool EvaluateAtNodeSets(TFormula& formula, const std::string& text, const TSurfaceConditionGetters& s,
                          TConditionNodeSets& nodes, TArray& funcValues, TArray& plotValues);
  bool EvaluateAtNodeSets(TFormulaVector& formula, const std::string& text, const TSurfaceConditionGetters& s,
                          TConditionNodeSets& nodes, TVectorArray& funcValues, TVectorArray& plotValues);
  // Takes a checked formula text into field and recalculates; when it then fails at a node of the
  // set, the previous text comes back and is recalculated, as a faulty formula is refused.
  template <class Text, class Recalculate>
  void TakeUnlessFailing(Text& field, const Text& value, Recalculate recalculate) {
    const Text previous = field;
    field = value;
    ClearEvaluationFault();
    recalculate();
    if (fEvaluationFault.empty()) return;
    field = previous;
    ClearEvaluationFault();
    recalculate();
  }

  std::string fName;
  TTranslator* fTranslator = nullptr;  // owned
  TBaseSystem* fLCS = nullptr;         // not owned
  TConditionsPlotStyle fPlotStyle = bcpsNone;
  float fLineWidth = 0;
  int fDecimation = 0;
  std::string fWeight;
  TFormula fWeightFormula;
  TArray fWeights;
  bool fReadRefused = false;
  std::string fEvaluationFault;
};

// ---------------------------------------------------------------------------------------------
// Quantity conditions

class TQuantityConditions : public TBaseConditions {
  VELTRA_CLASS(TQuantityConditions, TBaseConditions)

  virtual void CalculateColors();
  virtual TPhysicalQuantity PhysicalQuantity();
  virtual bool SetPlotLimits(TQuantityLimits& theLimits);
  virtual int LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx);
  virtual TPhysicalQuantities ErrorQuantities();
  virtual TFloat Functional(TQuantityCalculator* calculator);
  virtual bool LoadLimits(TUntypedDataIO& untyped);
  virtual bool ReadLimits(TUntypedDataIO& untyped);

  void Create() override;
  std::string Information() override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  void ResetLimits();
  const TQuantityLimits& Limits() const { return fLimits; }
  // The colour scale given from outside; zero for a new or read object.
  const TQuantityLimits& PlotLimits() const { return fPlotLimits; }
  const TRGBArray& PlotColors() const { return fPlotColors; }

 protected:
  TQuantityLimits fLimits;
  TQuantityLimits fPlotLimits;  // not stored
  TRGBArray fPlotColors;
};

// The surface layer shared by the scalar and vector families.
class TSurfaceQuantityConditions : public TQuantityConditions {
  VELTRA_CLASS(TSurfaceQuantityConditions, TQuantityConditions)

  TSurfaceConditionGetters Surface;
  TSurfaceConditionGetters* SurfaceGetters() override { return &Surface; }

  void ResetVariables() override;
  void CalculateWeights() override;
  void PlotGrid() override;
  void PlotContour() override;
  void Recalculate() override;
  void Create() override;
  bool SetPlotLimits(TQuantityLimits& theLimits) override;
  virtual void PlotElements(bool lined);

  bool GetPlotGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                       TVectorArray& tangents2, TIntMatrix& elems);
  bool GetFuncGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                       TVectorArray& tangents2);
};

class TScalarSurfaceConditions : public TSurfaceQuantityConditions {
  VELTRA_CLASS(TScalarSurfaceConditions, TSurfaceQuantityConditions)

  void CompileFormulas() override;
  void CalculateValues() override;
  void PlotVector() override;
  std::string GetLabel() override;
  std::string Information() override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  void CalculateColors() override;
  virtual void SetScalarFunction(const std::string& value);
  virtual int CalculateInverted();

  void ClearPlotData();
  void CalculatePlotVectors();

  const std::string& ScalarFunction() const { return fFunction; }
  const TArray& FuncValues() const { return fFuncValues; }
  const TArray& GeomValues() const { return fGeomValues; }
  const TVectorArray& PlotVectors() const { return fPlotVectors; }
  const TBoolArray& Inverted() const { return fInverted; }

 protected:
  std::string fFunction;
  TFormula fFormula;
  TArray fFuncValues;
  TArray fGeomValues;
  TVectorArray fPlotVectors;
  TBoolArray fInverted;
};

class TScalarSurfaceConditions1F : public TScalarSurfaceConditions {
  VELTRA_CLASS(TScalarSurfaceConditions1F, TScalarSurfaceConditions)
};

// The value of a scalar quantity is prescribed.
class TSimpleScalarSurfaceConditions : public TScalarSurfaceConditions1F {
  VELTRA_CLASS(TSimpleScalarSurfaceConditions, TScalarSurfaceConditions1F)

  bool ScalarErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                    TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2, TIntMatrix& elems,
                    TArray& errors) override;
  bool ScalarFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                              TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                              TArray& errors) override;
  int LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) override;
  TPhysicalQuantities ErrorQuantities() override;
  TFloat Functional(TQuantityCalculator* calculator) override;

 private:
  bool Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, const TVectorArray& nodes,
              const TVectorArray& normals, const TArray& values, TArray& errors);
};

// The normal component of a vector quantity is prescribed.
class TProjectiveScalarSurfaceConditions : public TScalarSurfaceConditions1F {
  VELTRA_CLASS(TProjectiveScalarSurfaceConditions, TScalarSurfaceConditions1F)

  void Create() override;
  bool CanIntegrate() override;
  bool VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                    TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2, TIntMatrix& elems,
                    TVectorArray& errors) override;
  bool VectorFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                              TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                              TVectorArray& errors) override;
  int LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) override;
  TPhysicalQuantities ErrorQuantities() override;
  TFloat Functional(TQuantityCalculator* calculator) override;

 private:
  bool Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, const TVectorArray& nodes,
              const TVectorArray& normals, const TArray& values, TVectorArray& errors);
};

// ---------------------------------------------------------------------------------------------
// Vector conditions

class TVectorSurfaceConditions : public TSurfaceQuantityConditions {
  VELTRA_CLASS(TVectorSurfaceConditions, TSurfaceQuantityConditions)

  virtual void CalculateProjectionLimits();
  virtual void CalculateNormLimits();
  virtual void CalculateProjectionColors();
  virtual void CalculateNormColors();
  virtual void StyleChanged();
  virtual void ClearColors();
  virtual void CalculateLimits();
  virtual void CalculateInverted();
  virtual void SetVectorFunction(const TStringVector& value);
  virtual void SetDirection(TBoundaryVectorDirection value);
  virtual void SetVectorStyle(TConditionsVectorStyle value);
  virtual std::string GetComponentFunction(int index);
  virtual void SetComponentFunction(int index, const std::string& value);

  void SetPlotStyle(TConditionsPlotStyle value) override;
  void CompileFormulas() override;
  void CalculateValues() override;
  void PlotVector() override;
  std::string GetLabel() override;
  void Create() override;
  std::string Information() override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool CanIntegrate() override;
  void CalculateColors() override;

  // Turns components given in the frame of direction into global vectors (see the source).
  static bool ProjectVectors(TBoundaryVectorDirection direction, const TVectorArray& LocalNodes, bool getprojections,
                             TBaseSystem* LCS, const TGetVectorArrayMethod& NormalGetter,
                             const TGetVectorArrayMethod& Tangent1Getter, const TGetVectorArrayMethod& Tangent2Getter,
                             TVectorArray& vectors, TVectorArray& pr1, TVectorArray& pr2, TVectorArray& pr3,
                             TArray& pvalues1, TArray& pvalues2, TArray& pvalues3, TBasisArray& orts);

  TBoundaryVectorDirection Direction() const { return fDirection; }
  TConditionsVectorStyle VectorStyle() const { return fVectorStyle; }
  const TStringVector& VectorFunction() const { return fFunction; }
  const TVectorArray& FuncValues() const { return fFuncValues; }
  const TVectorArray& GeomValues() const { return fGeomValues; }
  const TArray& FuncNorms() const { return fFuncNorms; }
  const TArray& GeomNorms() const { return fGeomNorms; }
  const TVectorArray& GeomProjections(int k) const;
  const TArray& GeomProjectionValues(int k) const;
  const TRGBArray& ProjectionColors(int k) const;
  const TBoolArray& InvertedTotal() const { return fInverted; }
  const TBoolArray& InvertedComponent(int k) const;

 protected:
  TBoundaryVectorDirection fDirection = bvdLocal;
  TStringVector fFunction;
  TFormulaVector fFormula;
  TVectorArray fFuncValues;
  TVectorArray fGeomValues;
  TConditionsVectorStyle fVectorStyle = bcvsComponent;
  TArray fFuncNorms;
  TArray fGeomNorms;
  TVectorArray fGeomProjections[3];
  TArray fGeomProjectionValues[3];
  TRGBArray fProjectionColors[3];
  TBoolArray fInverted;
  TBoolArray fInvertedK[3];

 private:
  // Takes checked formulas unless they fail at a node; then the previous ones stay.
  void TakeFunction(const TStringVector& value);
};

class TVectorSurfaceConditions1F : public TVectorSurfaceConditions {
  VELTRA_CLASS(TVectorSurfaceConditions1F, TVectorSurfaceConditions)
};

// A vector quantity is prescribed.
class TSimpleVectorSurfaceConditions : public TVectorSurfaceConditions1F {
  VELTRA_CLASS(TSimpleVectorSurfaceConditions, TVectorSurfaceConditions1F)

  bool VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                    TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2, TIntMatrix& elems,
                    TVectorArray& errors) override;
  bool VectorFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                              TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                              TVectorArray& errors) override;
  int LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) override;
  TPhysicalQuantities ErrorQuantities() override;
  TFloat Functional(TQuantityCalculator* calculator) override;

 private:
  bool Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, const TVectorArray& nodes,
              const TVectorArray& normals, const TVectorArray& values, TVectorArray& errors);
};

// ---------------------------------------------------------------------------------------------
// Special and contact conditions

class TSpecialConditions : public TBaseConditions {
  VELTRA_CLASS(TSpecialConditions, TBaseConditions)

  void CalculateValues() override {}
  virtual int LSMatrix(TPhysicalQuantity MainQuantity, TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx);
  virtual TPhysicalQuantities ErrorQuantities(TPhysicalQuantity MainQuantity);
  virtual TFloat Functional(TPhysicalQuantity MainQuantity, TQuantityCalculator* calculator);
};

class TSurfaceSpecialConditions : public TSpecialConditions {
  VELTRA_CLASS(TSurfaceSpecialConditions, TSpecialConditions)

  TSurfaceConditionGetters Surface;
  TSurfaceConditionGetters* SurfaceGetters() override { return &Surface; }

  void ResetVariables() override;
  void CalculateWeights() override;
  void PlotGrid() override;
  void Create() override;
  virtual std::string GetShortLabel();

  bool GetPlotGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                       TVectorArray& tangents2, TIntMatrix& elems);
  bool GetFuncGeometry(TVectorArray& nodes, TVectorArray& normals, TVectorArray& tangents1,
                       TVectorArray& tangents2);
};

// The node indices at which short labels stand: every step-th of count nodes.
TIntArray ShortLabelNodes(int count, int decimation);

class TContactConditions : public TBaseConditions {
  VELTRA_CLASS(TContactConditions, TBaseConditions)
};

class TSurfaceContactConditions : public TContactConditions {
  VELTRA_CLASS(TSurfaceContactConditions, TContactConditions)
};

// ---------------------------------------------------------------------------------------------
// Common colour scales of the boundary model

// 19 undefined limits, one per quantity in enumeration order; returns 19.
int CreateQuantitiesLimits(TQuantitiesLimits& limits);
// The limits of every quantity condition united per quantity; returns 19.
int MergeConditionsLimits(const TConditionsArray& values, TQuantitiesLimits& limits);
// Hands each quantity condition the limits of its quantity; returns how many were given.
int SetConditionsPlotLimits(TQuantitiesLimits& limits, TConditionsArray& values);

// The grey of nodes outside the colour scale.
inline constexpr TRGB ConditionsDefaultColor{0.5f, 0.5f, 0.5f};

}  // namespace veltra
