#pragma once
// Trajectories: paths of particles with their nodes, flight directions, optional node values, one
// attribute per trajectory and optionally one per-node attribute. TTrajectoryData holds a batch of
// them side by side (row i of every array is trajectory i) and offers selection through a caller's
// predicate, duplicate search, deletion with compaction (order kept, linear in the count), a details
// text and its stored form. TTrajectoryPlotList wraps one batch with how it is drawn; TTrajectories
// is the result that gathers plot lists; TParticleTrajectories counts and filters trajectories by
// particle state. TNodeAnalysisData records one analysed node.
//
// Ownership: trajectory data own their attribute objects, plot lists own their data, trajectory
// results own their plot lists. Moving a trajectory moves its owning pointers, so nothing is ever
// referenced twice.
//
// Tensor trajectory data cannot be stored: writing or reading them raises ENotImplemented with
// "TTenzorTrajectoryData: LoadByNames" (or ": ReadByName"), so saving a model that holds them fails
// and the previous file stays.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Physics.h"
#include "Reflection.h"
#include "Results.Base.h"
#include "Results.h"

namespace veltra {

class TUntypedDataIO;

// An operation this kind of object does not have.
class ENotImplemented : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------
// Attributes

class TTrajectoryAttribute : public TPersistent {
  VELTRA_CLASS(TTrajectoryAttribute, TPersistent)

  virtual TTrajectoryAttribute* CreateCopy() const = 0;
  virtual std::string ToString() const { return ClassName(); }
  virtual bool ReadByName(const std::string&, TUntypedDataIO&) { return false; }
  virtual bool LoadByNames(TUntypedDataIO&) { return true; }
  virtual bool ReadByNames(TUntypedDataIO& untyped);
};

class TNodeAttribute : public TPersistent {
  VELTRA_CLASS(TNodeAttribute, TPersistent)

  virtual std::string GetNodeDescriptor(int index) const = 0;
  virtual int Count() const = 0;
  virtual TNodeAttribute* CreateCopy() const = 0;
  virtual bool ReadByName(const std::string&, TUntypedDataIO&) { return false; }
  virtual bool LoadByNames(TUntypedDataIO&) { return true; }
  virtual bool ReadByNames(TUntypedDataIO& untyped);
};

using TTrajectoryAttributes = std::vector<TTrajectoryAttribute*>;
using TNodeAttributes = std::vector<TNodeAttribute*>;
// True when the trajectory with that attribute (possibly nil) is wanted.
using TTrajectorySelect = std::function<bool(TTrajectoryAttribute* attribute)>;

using TParticleTrajectoryStates = std::vector<TParticleTrajectoryState>;

class TParticleTrajectoryAttribute : public TTrajectoryAttribute {
  VELTRA_CLASS(TParticleTrajectoryAttribute, TTrajectoryAttribute)

  using TTrajectoryAttribute::Create;
  void Create(TParticleTrajectoryState s) { fState = s; }
  TTrajectoryAttribute* CreateCopy() const override;
  std::string ToString() const override { return ParticleStatesToString(fState); }
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  // States past the last are ignored.
  void IncludeState(TParticleState s);
  void ExcludeState(TParticleState s);
  TParticleTrajectoryState State() const { return fState; }

 private:
  TParticleTrajectoryState fState;
};

class TParticleNodeAttribute : public TNodeAttribute {
  VELTRA_CLASS(TParticleNodeAttribute, TNodeAttribute)

  using TNodeAttribute::Create;
  void Create(TParticleTrajectoryStates s) { fStates = std::move(s); }
  // The node's states as "[Simple,Dead]"; empty outside 0 .. Count - 1.
  std::string GetNodeDescriptor(int index) const override;
  int Count() const override { return int(fStates.size()); }
  TNodeAttribute* CreateCopy() const override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  const TParticleTrajectoryStates& States() const { return fStates; }

 private:
  TParticleTrajectoryStates fStates;
};

// ---------------------------------------------------------------------------------------------
// Trajectory data

class TTrajectoryData : public TPersistent {
  VELTRA_CLASS(TTrajectoryData, TPersistent)

  // Takes the arrays (and the attribute objects) over; limits undefined.
  void Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs, TNodeAttributes nattrs);
  void Create() override { Create({}, {}, {}, {}); }
  void BeforeDestruction() override;
  ~TTrajectoryData() override;

  virtual void CalculateLimits();
  virtual void UpdateVectors() = 0;
  virtual void ClearTrajectory(int index);
  virtual void MoveTrajectory(int from, int to);
  virtual void SetTrajectoryCount(int count);
  virtual TStringArray GetValueStrings(int index) const = 0;
  virtual TStringArray Details() const;
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);

  int SelectTrajectories(const TTrajectorySelect& select, TBoolArray& selected) const;
  // Deletes the selected trajectories, keeping the order of the others; the number deleted.
  int DeleteTrajectories(const TTrajectorySelect& select);
  // Marks in dataduplicates the trajectories of data equal to one of this data's (see the cpp).
  int FindDuplicated(const TTrajectoryData& data, const TTrajectorySelect& analyse, bool weakcompare,
                     const TBoolArray& duplicates, TBoolArray& dataduplicates) const;
  TStringArray GetNodeDescriptors(int index) const;

  const TVectorMatrix& Nodes() const { return fNodes; }
  const TVectorMatrix& Directions() const { return fDirections; }
  const TTrajectoryAttributes& Attributes() const { return fAttributes; }
  const TNodeAttributes& NodeAttributes() const { return fNodeAttributes; }
  const TMatrix& Values() const { return fValues; }
  const TVectorMatrix& Vectors() const { return fVectors; }
  const TQuantityLimits& Limits() const { return fLimits; }
  int TrajectoryCount() const { return int(fNodes.size()); }
  int NodeCount() const;

 protected:
  TVectorMatrix fNodes;
  TVectorMatrix fDirections;
  TTrajectoryAttributes fAttributes;
  TNodeAttributes fNodeAttributes;
  TMatrix fValues;
  TVectorMatrix fVectors;
  TQuantityLimits fLimits{};
};

class TScalarTrajectoryData : public TTrajectoryData {
  VELTRA_CLASS(TScalarTrajectoryData, TTrajectoryData)

  using TTrajectoryData::Create;
  void Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs, TNodeAttributes nattrs,
              TMatrix data);
  void UpdateVectors() override;
  TStringArray GetValueStrings(int index) const override;
  const TMatrix& Data() const { return fValues; }
};

class TVectorTrajectoryData : public TTrajectoryData {
  VELTRA_CLASS(TVectorTrajectoryData, TTrajectoryData)

  using TTrajectoryData::Create;
  void Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs, TNodeAttributes nattrs,
              TVectorMatrix data);
  void UpdateVectors() override {}
  TStringArray GetValueStrings(int index) const override;
  void ClearTrajectory(int index) override;
  void MoveTrajectory(int from, int to) override;
  void SetTrajectoryCount(int count) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  const TVectorMatrix& Data() const { return fData; }

 private:
  TVectorMatrix fData;
};

class TTenzorTrajectoryData : public TTrajectoryData {
  VELTRA_CLASS(TTenzorTrajectoryData, TTrajectoryData)

  using TTrajectoryData::Create;
  void Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs, TNodeAttributes nattrs,
              TTenzorMatrix data);
  void UpdateVectors() override {}
  TStringArray GetValueStrings(int index) const override;
  void ClearTrajectory(int index) override;
  void MoveTrajectory(int from, int to) override;
  void SetTrajectoryCount(int count) override;
  // Raise ENotImplemented: tensor trajectories have no stored form.
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  const TTenzorMatrix& Data() const { return fData; }

 private:
  TTenzorMatrix fData;
};

// ---------------------------------------------------------------------------------------------
// Plot lists

class TTrajectoryPlotList : public TPersistent {
  VELTRA_CLASS(TTrajectoryPlotList, TPersistent)

  void Create() override;
  void BeforeDestruction() override;
  ~TTrajectoryPlotList() override;

  virtual void CreateScalar(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                            TNodeAttributes nattrs, TMatrix data);
  virtual void CreateVector(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                            TNodeAttributes nattrs, TVectorMatrix data);
  virtual void CreateTenzor(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                            TNodeAttributes nattrs, TTenzorMatrix data);
  // The undefined box united with the nodes of every drawn trajectory.
  virtual TBoundingBox CalculateBoundingBox() const;
  virtual void Plot();
  virtual void AfterTrajectoriesChanged();
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);

  // Every trajectory and every node drawn.
  void ResetPlotSigns();
  void UpdateColors();
  void UpdateTangents();

  TTrajectoryData* Data() const { return fData; }
  int TrajectoryCount() const { return fData ? fData->TrajectoryCount() : 0; }
  int NodeCount() const { return fData ? fData->NodeCount() : 0; }
  TBoolArray& PlotSigns() { return fPlotSigns; }
  TBoolMatrix& NodePlotSigns() { return fNodePlotSigns; }
  TTrajectoryPlotStyle PlotStyle() const { return fPlotStyle; }
  void SetPlotStyle(TTrajectoryPlotStyle value);
  float Alpha() const { return fAlpha; }
  void SetAlpha(float value) { fAlpha = value; }
  float LineWidth() const { return fLineWidth; }
  void SetLineWidth(float value) { fLineWidth = value; }
  float PointSize() const { return fPointSize; }
  void SetPointSize(float value) { fPointSize = value; }
  TRGBPalett PlotPalett() const { return fPlotPalett; }
  void SetPlotPalett(TRGBPalett value);
  const TRGB& PlotDefaultColor() const { return fPlotDefaultColor; }
  void SetPlotDefaultColor(const TRGB& value);
  const TQuantityLimits& PlotLimits() const { return fPlotLimits; }
  void SetPlotLimits(const TQuantityLimits& value);
  TFloat VectorScaleValue() const { return fVectorScaleValue; }
  void SetVectorScaleValue(TFloat value) { fVectorScaleValue = value; }
  const TRGBMatrix& Colors() const { return fColors; }
  const TVectorMatrix& Tangents() const { return fTangents; }

 private:
  bool Ready(std::size_t rows) const { return TrajectoryCount() > 0 && rows == std::size_t(TrajectoryCount()); }
  void Adopt(TTrajectoryData* data);
  void PlotTracks();
  void PlotNodes();
  void PlotVectors();

  TTrajectoryData* fData = nullptr;
  TBoolArray fPlotSigns;
  TBoolMatrix fNodePlotSigns;
  TTrajectoryPlotStyle fPlotStyle = tpsNone;
  TRGBPalett fPlotPalett = TRGBPalett::rpClassic;
  TRGB fPlotDefaultColor{0, 0, 0};
  float fLineWidth = 0;
  float fPointSize = 0;
  float fAlpha = 0;
  TFloat fVectorScaleValue = 0;
  TQuantityLimits fPlotLimits{};
  TRGBMatrix fColors;
  TVectorMatrix fTangents;
};

using TTrajectoryPlots = std::vector<TTrajectoryPlotList*>;

// ---------------------------------------------------------------------------------------------
// Trajectory results

class TTrajectories : public TBaseResult {
  VELTRA_CLASS(TTrajectories, TBaseResult)

  void Create(const std::string& aName, TBaseSystem* RCS) override;
  using TBaseResult::Create;
  void BeforeDestruction() override;
  ~TTrajectories() override;

  bool AddScalarTrajectories(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                             TNodeAttributes nattrs, TMatrix data);
  bool AddVectorTrajectories(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                             TNodeAttributes nattrs, TVectorMatrix data);
  bool AddTenzorTrajectories(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                             TNodeAttributes nattrs, TTenzorMatrix data);
  virtual void FinishTrajectories();
  int DeleteTrajectories(const TTrajectorySelect& select);
  TBoolMatrix InitDuplicateMap() const;
  int FindDuplicated(const TTrajectories& data, const TTrajectorySelect& analyse, bool weakcompare,
                     const TBoolMatrix& dupmap, TBoolMatrix& datadupmap) const;

  // Overrides of the result.
  void SetAlpha(float value) override;
  void SetPlotPalett(TRGBPalett value) override;
  void SetLineWidth(float value) override;
  void SetPDColor(const TRGB& value) override;
  void SetVectorScale(TResultVectorScale value) override;
  void SetVectorScaleValue(TFloat value) override;
  void GatherLimits() override;
  void PassPlotLimits() override;
  std::string GetPStyle() const override;
  void SetPStyle(const std::string& value) override;
  void AfterScalarResults() override { ApplyBoundaryStyleToElements(); }
  void AfterVectorResults() override { ApplyBoundaryStyleToElements(); }
  void AfterTenzorResults() override { ApplyBoundaryStyleToElements(); }
  // Trajectories have no components: only the empty label is taken.
  void SetResultLabel(const std::string& value) override;
  std::string Information() const override;
  TStringArray Details() const override;
  void Plot() override;
  TBoundingBox CalculateBoundingBox(bool includedeformed) const override;
  int PlotResultPalett(int x0, int y0, const std::string& title) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  // The stored total must count no more trajectories than the stored lists hold.
  bool ReadByNames(TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  // Raises unless the size lies in its declared range (0..MaxPointSize).
  virtual void SetPointSize(float value);
  // Plain trajectories have no filters; particle trajectories filter by state.
  virtual void ApplyTrajectoryFilter() {}
  virtual void ApplyNodeFilter() {}
  void UpdateVectorScale();

  TTrajectoryPlotStyle PlotStyle() const { return fPlotStyle; }
  void SetPlotStyle(TTrajectoryPlotStyle value);
  float PointSize() const { return fPointSize; }
  int TrajectoryCount() const { return fTrajectoryCount; }
  int NodeCount() const;
  const TTrajectoryPlots& TrajectoryPlots() const { return fTrajectoryPlots; }

 protected:
  template <class Make>
  bool AddList(Make make);
  bool JudgeStoredSettings(TUntypedDataIO& untyped) override;
  void ApplyBoundaryStyleToElements();

  TTrajectoryPlotStyle fPlotStyle = tpsNone;
  TTrajectoryPlots fTrajectoryPlots;
  std::int32_t fTrajectoryCount = 0;
  float fPointSize = 0;
};

class TParticleTrajectories : public TTrajectories {
  VELTRA_CLASS(TParticleTrajectories, TTrajectories)

  void Create(const std::string& aName, TBaseSystem* RCS) override;
  using TTrajectories::Create;
  std::string DisplayName() const override;
  std::string Information() const override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  // A stored counter must count trajectories of the result: marks carry it on by one.
  bool ReadByNames(TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  void ApplyTrajectoryFilter() override;
  void ApplyNodeFilter() override;
  void FinishTrajectories() override;
  virtual void SetVisibleTrajectories(TParticleState value);
  virtual void RecountStatistic();

  // Adds the state to the trajectories marked in map (one row per plot list) that lack it.
  int MarkTrajectories(TParticleState state, const TBoolMatrix& map);
  // Adds (action) or removes the state on every particle trajectory where that changes it.
  int IncludeParticleState(TParticleState state, bool action);

  TParticleState VisibleTrajectories() const { return fVisibleTrajectories; }
  TParticleState VisibleNodes() const { return fVisibleNodes; }
  void SetVisibleNodes(TParticleState value);
  const TParticleTrajectoryStatistic& Statistic() const { return fTrajectoryStatistic; }
  std::string TrajectoryStatistic() const { return ParticleStatisticToString(fTrajectoryStatistic, false); }

 private:
  // Calls f(list, index, attribute) for every trajectory with a particle attribute.
  template <class F>
  void ForEachParticle(F f);

  TParticleState fVisibleTrajectories = psNotRun;
  TParticleState fVisibleNodes = psNotRun;
  TParticleTrajectoryStatistic fTrajectoryStatistic{};
};

// ---------------------------------------------------------------------------------------------
// Node analysis records

class TNodeAnalysisData : public TObject {
 public:
  TNodeAnalysisData(const TVector& n, const TVector& d, TParticleTrajectoryState s, const TVector& av)
      : fNode(n), fDirection(d), fState(s), fAnalysisValue(av) {}
  virtual std::string StringValue() const = 0;
  const TVector& Node() const { return fNode; }
  const TVector& Direction() const { return fDirection; }
  TParticleTrajectoryState State() const { return fState; }
  const TVector& AnalysisValue() const { return fAnalysisValue; }

 private:
  TVector fNode;
  TVector fDirection;
  TParticleTrajectoryState fState;
  TVector fAnalysisValue;
};

class TScalarAnalysisData : public TNodeAnalysisData {
 public:
  TScalarAnalysisData(const TVector& n, const TVector& d, TParticleTrajectoryState s, const TVector& av, TFloat v)
      : TNodeAnalysisData(n, d, s, av), fValue(v) {}
  std::string StringValue() const override;
  TFloat Value() const { return fValue; }

 private:
  TFloat fValue;
};

class TVectorAnalysisData : public TNodeAnalysisData {
 public:
  TVectorAnalysisData(const TVector& n, const TVector& d, TParticleTrajectoryState s, const TVector& av,
                      const TVector& v)
      : TNodeAnalysisData(n, d, s, av), fValue(v) {}
  std::string StringValue() const override;
  const TVector& Value() const { return fValue; }

 private:
  TVector fValue;
};

class TTenzorAnalysisData : public TNodeAnalysisData {
 public:
  TTenzorAnalysisData(const TVector& n, const TVector& d, TParticleTrajectoryState s, const TVector& av,
                      const TTenzor& v)
      : TNodeAnalysisData(n, d, s, av), fValue(v) {}
  std::string StringValue() const override;
  const TTenzor& Value() const { return fValue; }

 private:
  TTenzor fValue;
};

using TAnalysisData = std::vector<TNodeAnalysisData*>;

}  // namespace veltra
