#pragma once
// Lines drawn on a surface of the model: the surface coordinates are formulas of the line coordinate
// "l", u = L1(l) and v = L2(l), evaluated by the line's own translator with optional parameters.
// Points are the surface's points at (u, v); tangents follow by the chain rule from the symbolic
// derivatives of L1 and L2. The line is an owner of its surface, so that changes reach it.
//
// A line without a surface or without formulas (a refused constructor, a failed restore) has no
// points: its geometry is zero and its plot mesh empty. A rejected formula changes nothing but
// LastTransError.

#include <string>

#include "Analytics.h"
#include "Geometry.Lines.h"

namespace veltra {

class TBaseSurface;

class TLineOnSurface : public TBaseLine {
  VELTRA_CLASS(TLineOnSurface, TBaseLine)

  ~TLineOnSurface() override;

  using TBaseLine::Create;
  void Create() override;
  virtual void Create(const TBaseSystem* aLCS, TBaseSurface* aTarget, const TStringArray& pnames,
                      const TStringArray& pvalues, const std::string& f1, const std::string& f2);
  void BeforeDestruction() override;

  TBaseSurface* Target() const { return fTarget; }
  void SetTarget(TBaseSurface* value);
  // k = 1 (L1Function) or 2 (L2Function).
  std::string GetLFunction(int k) const { return k == 1 ? fL1Function : k == 2 ? fL2Function : std::string(); }
  void SetLFunction(int k, const std::string& text);
  const std::string& L1Tangent() const { return fL1Tangent; }
  const std::string& L2Tangent() const { return fL2Tangent; }
  const std::string& LastTransError() const { return fLastTransError; }
  TTranslator* Translator() const { return fTranslator; }

  bool AssignOwnership() override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  void ReFreshGeometry() override;
  void GeneratePlotElements() override;
  void ReFreshOnChange() override;
  void RemoveReference(TGeomObject* object) override;

  TVector LocalPointAt(TFloat llc) const override;
  TVector LocalTangentAt(TFloat llc, bool normalization) const override;
  TVector PointAt(TFloat llc) const override;
  TVector TangentAt(TFloat llc, bool normalization) const override;
  void LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const override;
  void PointsAt(const TArray& llcs, TVectorArray& pts) const override;
  void LocalTangentsAt(const TArray& llcs, TVectorArray& ltngs, bool normalization) const override;
  void TangentsAt(const TArray& llcs, TVectorArray& tngs, bool normalization) const override;

  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  // A target and both formulas: only then is there anything to evaluate.
  bool Evaluable() const;
  // (u, v) of the surface at line coordinate t (the direction already applied).
  void SurfaceCoordinates(TFloat t, TFloat& u, TFloat& v) const;
  // The global tangent, not normalised and not negated for the direction.
  TVector RawTangent(TFloat t) const;
  void CompileSet(int k);

  TBaseSurface* fTarget = nullptr;  // not owned
  std::string fL1Function;
  std::string fL2Function;
  std::string fL1Tangent;
  std::string fL2Tangent;
  TTranslator* fTranslator = nullptr;  // owned
  mutable TFormula fL1FunctionFormula;
  mutable TFormula fL2FunctionFormula;
  mutable TFormula fL1TangentFormula;
  mutable TFormula fL2TangentFormula;
  std::string fLastTransError;
};

}  // namespace veltra
