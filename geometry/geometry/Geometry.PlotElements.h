#pragma once
// Plot elements: the display meshes of lines, surfaces and the working space. Nodes are given in the
// local coordinates of the owner's system and kept also as relative and global positions; elements
// are rows of node numbers. Measured elements add a length or an area per element; line elements add
// a tangent per node, surface elements a normal per node and the list of distinct edges.

#include <functional>
#include <string>

#include "Geometry.Tessellation.h"
#include "Geometry.h"

namespace veltra {

using TAlphaPlotProcedure = std::function<void(bool anablealphasmooth)>;

class TPlotElements : public TGeomObject {
  VELTRA_CLASS(TPlotElements, TGeomObject)

  using TGeomObject::Create;
  void Create() override;
  virtual void Create(int ElemNodesNumber);

  int ElementsNumber() const { return fMaxElem + 1; }
  int NodesNumber() const { return fMaxNode + 1; }
  int ElemMaxNode() const { return fEMN; }
  bool InvertedDirection() const { return fInvertedDirection; }
  virtual void SetInvertedDirection(bool Value);
  const TVectorArray& GeometryNodes() const { return fGlobalNodes; }
  const TVectorArray& LocalNodes() const { return fLocalNodes; }
  const TVectorArray& RelNodes() const { return fRelNodes; }
  const TIntMatrix& Elements() const { return fElems; }
  // The global node, or the zero vector for an index outside the nodes.
  TVector Nodes(int index) const;
  const TAlphaPlotProcedure& AdditionalPlot() const { return fAdditionalPlot; }
  void SetAdditionalPlot(TAlphaPlotProcedure p) { fAdditionalPlot = std::move(p); }

  virtual void NodesToRelative(int First, int Last);
  virtual void NodesToGlobal(int First, int Last);
  virtual void DrawNodes(bool Smooth);
  virtual void DrawElements(bool Smooth) = 0;
  virtual TFloat MeanElementSize() const = 0;
  virtual void DrawVectors(bool Smooth) = 0;
  virtual void InvertVectors() = 0;
  virtual TVectorArray ElementMeans(const TVectorArray& Values) const;
  virtual void Clear();
  virtual bool AddLocalNodes(const TVectorArray& lnds, const TIntMatrix& elms);
  virtual TVectorArray GetMeanNodes() const;
  // Nothing for N equal to the present nodes per element or N < 2; else Clear and the new size.
  void SetElemNodesNumber(int N);
  // The counts as the array lengths minus 1.
  void UpdateMaxNode() { fMaxNode = int(fLocalNodes.size()) - 1; }
  void UpdateMaxElem() { fMaxElem = int(fElems.size()) - 1; }

  TVector Center() const override;
  TBoundingBox CalculateBoundingBox() const override;
  void PlotObject(bool useAlpha) override;
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;
  // The system set directly, as the owner's construction gives it to a mesh that is still empty:
  // no node is converted and no replot is marked (a new object is drawn as it is).
  void AssignLocalSystem(const TBaseSystem* value) { CopyLocalSystem(value); }
  void ReFreshOnChange() override;
  void RemoveReference(TGeomObject*) override {}
  bool AssignOwnership() override { return true; }
  TStringArray Details() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool ReadByNames(TUntypedDataIO& untyped) override;

 protected:
  // The titles of Details: the kind, the measure column and the two vector columns.
  virtual std::string DetailsKind() const { return "Line Elements"; }
  virtual std::string MeasureTitle() const { return "Element Length"; }
  virtual std::string LocalVectorTitle() const { return "Local Tangent"; }
  virtual std::string GlobalVectorTitle() const { return "Global Tangent"; }
  virtual const TArray* MeasureValues() const { return nullptr; }
  virtual const TVectorArray* LocalVectorValues() const { return nullptr; }
  virtual const TVectorArray* GlobalVectorValues() const { return nullptr; }
  // Every node of the element is a node of the mesh.
  bool ElementValid(const TIntArray& e) const;
  // Every row has the nodes of one element of this mesh (ElemMaxNode + 1 numbers).
  bool RowsFitTheMesh(const TIntMatrix& elms) const;
  // An array of one vector per node (tangents, normals): empty, or as long as the nodes.
  bool OnePerNode(const TVectorArray& vectors) const;
  // After a record is read: the key of the first stored array that does not fit the others (rows
  // of another width or naming no node, tangents or normals not one per node); empty when all fit.
  virtual std::string DisagreeingStoredArray() const;

  TAlphaPlotProcedure fAdditionalPlot;
  bool fInvertedDirection = false;
  int fMaxNode = -1;
  int fMaxElem = -1;
  int fEMN = 0;
  TVectorArray fLocalNodes;
  TVectorArray fRelNodes;
  TVectorArray fGlobalNodes;
  TIntMatrix fElems;
};

class TMeasuredElements : public TPlotElements {
  VELTRA_CLASS(TMeasuredElements, TPlotElements)

  const TArray& Measures() const { return fMeasures; }
  TFloat TotalMeasure() const { return fTotalMeasure; }
  virtual TFloat ElementMeasure(int Index) const = 0;
  virtual void ComputeMeasures(int First, int Last);
  virtual TFloat UpdateTotalMeasure();

  void Clear() override;
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;
  // The system set directly, as the owner's construction gives it to a mesh that is still empty:
  // no node is converted and no replot is marked (a new object is drawn as it is).
  void AssignLocalSystem(const TBaseSystem* value) { CopyLocalSystem(value); }
  void ReFreshOnChange() override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  const TArray* MeasureValues() const override { return &fMeasures; }

  TArray fMeasures;
  TFloat fTotalMeasure = 0;
};

class TLineElements : public TMeasuredElements {
  VELTRA_CLASS(TLineElements, TMeasuredElements)

  using TPlotElements::Create;
  void Create() override { TPlotElements::Create(2); }
  TFloat TotalLength() const { return fTotalMeasure; }
  const TVectorArray& GlobalTangents() const { return fGlobalTangents; }
  const TVectorArray& LocalTangents() const { return fLocalTangents; }

  virtual void TangentsToRelative(int First, int Last);
  virtual void TangentsToGlobal(int First, int Last);
  virtual bool AddLocalTangents(const TVectorArray& ltngs);

  TFloat ElementMeasure(int Index) const override;
  TFloat MeanElementSize() const override;
  void DrawElements(bool Smooth) override;
  void DrawVectors(bool Smooth) override;
  void InvertVectors() override;
  void Clear() override;
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  std::string DisagreeingStoredArray() const override;
  const TVectorArray* LocalVectorValues() const override { return &fLocalTangents; }
  const TVectorArray* GlobalVectorValues() const override { return &fGlobalTangents; }

  TVectorArray fLocalTangents;
  TVectorArray fRelTangents;
  TVectorArray fGlobalTangents;
};

class TSurfaceElements : public TMeasuredElements {
  VELTRA_CLASS(TSurfaceElements, TMeasuredElements)

  using TPlotElements::Create;
  void Create() override { TPlotElements::Create(4); }
  TFloat TotalArea() const { return fTotalMeasure; }
  const TVectorArray& GlobalNormals() const { return fGlobalNormals; }
  const TVectorArray& LocalNormals() const { return fLocalNormals; }
  const TIntMatrix& ElementEdges() const { return fElementEdges; }
  const TIntMatrix& EdgeNodes() const { return fEdgeNodes; }

  virtual void NormalsToRelative(int First, int Last);
  virtual void NormalsToGlobal(int First, int Last);
  virtual int UpdateEdges();
  virtual void DrawEdges(bool Smooth);
  virtual TVectorArray GetMeanNormals() const;
  virtual bool AddLocalNormals(const TVectorArray& lnls);

  static void GetEnums(TTessellationUnit units, int div1, int div2, TIntMatrix& enums);
  static int GetNodeNumber(TTessellationUnit units);

  TFloat ElementMeasure(int Index) const override;
  TFloat MeanElementSize() const override;
  void PlotObject(bool useAlpha) override;
  void DrawElements(bool Smooth) override;
  void DrawVectors(bool Smooth) override;
  void InvertVectors() override;
  void Clear() override;
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;
  // The system set directly, as the owner's construction gives it to a mesh that is still empty:
  // no node is converted and no replot is marked (a new object is drawn as it is).
  void AssignLocalSystem(const TBaseSystem* value) { CopyLocalSystem(value); }
  void ReFreshOnChange() override;
  bool MayBeTransparent() const override { return true; }
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  std::string DetailsKind() const override { return "Surface Elements"; }
  std::string MeasureTitle() const override { return "Element Area"; }
  std::string LocalVectorTitle() const override { return "Local Normal"; }
  std::string GlobalVectorTitle() const override { return "Global Normal"; }
  std::string DisagreeingStoredArray() const override;
  const TVectorArray* LocalVectorValues() const override { return &fLocalNormals; }
  const TVectorArray* GlobalVectorValues() const override { return &fGlobalNormals; }
  // All elements, or those where keep is true (keep has one flag per element).
  void DrawElementPass(bool Smooth, const std::vector<bool>* keep = nullptr);
  // The elements of one side of the view: those whose winding faces the screen's normal direction,
  // or those that face away when there are more of them.
  std::vector<bool> OneSideOfView() const;

  TVectorArray fLocalNormals;
  TVectorArray fRelNormals;
  TVectorArray fGlobalNormals;
  TIntMatrix fElementEdges;
  TIntMatrix fEdgeNodes;
};

// The patches of a drawing: plain pointers, owned and freed by whoever holds the array.
using TSurfaceElementsArray = std::vector<TSurfaceElements*>;


// The normal given to unlit figures: the view direction of the current screen, (0, 0, 1) without one.
TVector ScreenNormal();

// Adds a block of nodes with its elements and, when the mesh took them, the block's normals (for
// surface elements), so that a refused block leaves no normals without nodes behind.
void AddLocalNodesAndNormals(TPlotElements* elements, const TVectorArray& lnds, const TIntMatrix& elms,
                             const TVectorArray& lnls);

}  // namespace veltra
