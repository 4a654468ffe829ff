#include "Geometry.Tests.h"

#include "BaseWrappers.h"
#include "ClassTypes.h"
#include "CoordinateSystems.h"
#include "Graphix.GLDevice.h"
#include "Graphix.OGL.h"

namespace veltra {

namespace {

void ReplaceSpace(TWorkingSpace*& field, TWorkingSpace* value) {
  if (field == value) return;
  TWorkingSpace* old = field;
  field = value;
  Free(old);
}

}  // namespace

// ---- TCSTest ------------------------------------------------------------------------------------

void TCSTest::Create() {
  TGeomObject::Create();
  fSpace = NewGeomObject<TWorkingSpace>();
}

void TCSTest::BeforeDestruction() {
  FreeAndNil(fSpace);
  TGeomObject::BeforeDestruction();
}

void TCSTest::SetLocal(int k, TFloat value) {
  fLocal[std::size_t(k - 1)] = value;
  if (!fLCSys) return;
  fRelative = fLCSys->LocalToRelative(fLocal);
  fGlobal = fLCSys->RelativeToGlobal(fRelative);
}

void TCSTest::SetRelative(int k, TFloat value) {
  fRelative[std::size_t(k - 1)] = value;
  if (!fLCSys) return;
  fLocal = fLCSys->RelativeToLocal(fRelative);
  fGlobal = fLCSys->RelativeToGlobal(fRelative);
}

void TCSTest::SetGlobal(int k, TFloat value) {
  fGlobal[std::size_t(k - 1)] = value;
  if (!fLCSys) return;
  fRelative = fLCSys->GlobalToRelative(fGlobal);
  fLocal = fLCSys->RelativeToLocal(fRelative);
}

void TCSTest::SetSpace(TWorkingSpace* value) { ReplaceSpace(fSpace, value); }

void TCSTest::SetLocalSystem(const TBaseSystem* value) {
  TGeomObject::SetLocalSystem(value);
  if (fSpace) fSpace->SetLocalSystem(value);
}

TBoundingBox TCSTest::CalculateBoundingBox() const { return TBoundingBox::Create({fGlobal}); }

void TCSTest::PlotObject(bool) {
  if (!CurrentScreen) return;
  TGLDevice& gl = GLDevice();
  gl.LineWidth(1);
  const TFloat s = CurrentScreen->PlaneSize() / 400 * 5;
  gl.Color3f(float(RGBPinkBright[0]), float(RGBPinkBright[1]), float(RGBPinkBright[2]));
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Sent as they stand, without the scene's z convention: the square is a marker, not geometry.
  const TFloat gx = fGlobal[0], gy = fGlobal[1], gz = fGlobal[2];
  gl.Begin(GL_POLYGON);
  gl.Normal3d(0, 0, -1);
  gl.Vertex3d(gx - s, gy - s, gz);
  gl.Vertex3d(gx + s, gy - s, gz);
  gl.Vertex3d(gx + s, gy + s, gz);
  gl.Vertex3d(gx - s, gy + s, gz);
  gl.End();
}

// ---- TCSVTest -----------------------------------------------------------------------------------

void TCSVTest::Create() {
  TGeomObject::Create();
  fLColor = {0, 0, 1};
  fSpace = NewGeomObject<TWorkingSpace>();
  fSpace->SetLineWidth(2);
  fSpace->SetLColor({1, 0, 1});
  fSpace->SetFColor({0.5, 0.5, 0.5});
}

void TCSVTest::BeforeDestruction() {
  FreeAndNil(fSpace);
  TGeomObject::BeforeDestruction();
}

void TCSVTest::Recompute() {
  if (!fLCSys) return;
  fRelative = fLCSys->LocalToRelativeVector(fLocalPos, fLocal);
  fGlobal = fLCSys->RelativeToGlobalVector(fRelative);
  fGlobalPos = fLCSys->LocalToGlobal(fLocalPos);
}

void TCSVTest::SetLocal(int k, TFloat value) {
  fLocal[std::size_t(k - 1)] = value;
  Recompute();
}

void TCSVTest::SetLocalPos(int k, TFloat value) {
  fLocalPos[std::size_t(k - 1)] = value;
  Recompute();
}

void TCSVTest::SetSpace(TWorkingSpace* value) { ReplaceSpace(fSpace, value); }

void TCSVTest::SetLocalSystem(const TBaseSystem* value) {
  TGeomObject::SetLocalSystem(value);
  if (fSpace && value) {
    TBaseSystem* unscaled = nullptr;
    TBaseSystem::CopySystem(value, unscaled);
    unscaled->SetScale({1, 1, 1});
    fSpace->SetLocalSystem(unscaled);
    Free(unscaled);
  }
  Recompute();
}

TBoundingBox TCSVTest::CalculateBoundingBox() const {
  TVector tip = fGlobalPos;
  for (int k = 0; k < 3; ++k) tip[k] += fGlobal[k];
  return TBoundingBox::Create({fGlobalPos, tip});
}

void TCSVTest::PlotObject(bool) {
  TGLDevice& gl = GLDevice();
  sceneNormal(CurrentScreen ? CurrentScreen->NormalDirection() : TVector{0, 0, 1});
  gl.LineWidth(LineWidth());
  gl.Color3f(float(fLColor[0]), float(fLColor[1]), float(fLColor[2]));
  auto Plus = [](const TVector& a, const TVector& b) { return TVector{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; };
  gl.Begin(GL_LINES);
  sceneVertex(fGlobalPos);
  sceneVertex(Plus(fGlobalPos, fGlobal));
  gl.End();
  gl.Color3f(1, 0, 0);
  gl.Begin(GL_LINES);
  for (const TVector& e : {TVector{0.1, 0, 0}, TVector{0, 0.1, 0}, TVector{0, 0, 0.1}}) {
    sceneVertex(fGlobalPos);
    sceneVertex(Plus(fGlobalPos, fLCSys ? fLCSys->LocalToGlobalVector(fLocalPos, e) : e));
  }
  gl.End();
}

// ---- registration -------------------------------------------------------------------------------

void RegisterGeometryTestClasses() {
  ClassAssembly().RegisterClass(TCSTest::StaticClass());
  ClassAssembly().RegisterClass(TCSVTest::StaticClass());
}

VELTRA_BEGIN_CLASS(TCSTest)
    .Property("LocalX", [](TCSTest& o) { return o.GetLocal(1); }, [](TCSTest& o, TFloat v) { o.SetLocal(1, v); })
    .Property("LocalY", [](TCSTest& o) { return o.GetLocal(2); }, [](TCSTest& o, TFloat v) { o.SetLocal(2, v); })
    .Property("LocalZ", [](TCSTest& o) { return o.GetLocal(3); }, [](TCSTest& o, TFloat v) { o.SetLocal(3, v); })
    .Property("RelativeX", [](TCSTest& o) { return o.GetRelative(1); },
              [](TCSTest& o, TFloat v) { o.SetRelative(1, v); })
    .Property("RelativeY", [](TCSTest& o) { return o.GetRelative(2); },
              [](TCSTest& o, TFloat v) { o.SetRelative(2, v); })
    .Property("RelativeZ", [](TCSTest& o) { return o.GetRelative(3); },
              [](TCSTest& o, TFloat v) { o.SetRelative(3, v); })
    .Property("GlobalX", [](TCSTest& o) { return o.GetGlobal(1); }, [](TCSTest& o, TFloat v) { o.SetGlobal(1, v); })
    .Property("GlobalY", [](TCSTest& o) { return o.GetGlobal(2); }, [](TCSTest& o, TFloat v) { o.SetGlobal(2, v); })
    .Property("GlobalZ", [](TCSTest& o) { return o.GetGlobal(3); }, [](TCSTest& o, TFloat v) { o.SetGlobal(3, v); })
    .Property("Space", &TCSTest::Space, &TCSTest::SetSpace)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TCSVTest)
    .Property("Local1", [](TCSVTest& o) { return o.GetLocal(1); }, [](TCSVTest& o, TFloat v) { o.SetLocal(1, v); })
    .Property("Local2", [](TCSVTest& o) { return o.GetLocal(2); }, [](TCSVTest& o, TFloat v) { o.SetLocal(2, v); })
    .Property("Local3", [](TCSVTest& o) { return o.GetLocal(3); }, [](TCSVTest& o, TFloat v) { o.SetLocal(3, v); })
    .Property("LocalPos1", [](TCSVTest& o) { return o.GetLocalPos(1); },
              [](TCSVTest& o, TFloat v) { o.SetLocalPos(1, v); })
    .Property("LocalPos2", [](TCSVTest& o) { return o.GetLocalPos(2); },
              [](TCSVTest& o, TFloat v) { o.SetLocalPos(2, v); })
    .Property("LocalPos3", [](TCSVTest& o) { return o.GetLocalPos(3); },
              [](TCSVTest& o, TFloat v) { o.SetLocalPos(3, v); })
    .Property("Relative1", [](TCSVTest& o) { return o.GetRelative(1); })
    .Property("Relative2", [](TCSVTest& o) { return o.GetRelative(2); })
    .Property("Relative3", [](TCSVTest& o) { return o.GetRelative(3); })
    .Property("Global1", [](TCSVTest& o) { return o.GetGlobal(1); })
    .Property("Global2", [](TCSVTest& o) { return o.GetGlobal(2); })
    .Property("Global3", [](TCSVTest& o) { return o.GetGlobal(3); })
    .Property("GlobalPos1", [](TCSVTest& o) { return o.GetGlobalPos(1); })
    .Property("GlobalPos2", [](TCSVTest& o) { return o.GetGlobalPos(2); })
    .Property("GlobalPos3", [](TCSVTest& o) { return o.GetGlobalPos(3); })
    .Property("Space", &TCSVTest::Space, &TCSVTest::SetSpace)
    .Property("LineColor", &TCSVTest::LineColor, &TCSVTest::SetLineColor).CallerFreesValue()
VELTRA_END_CLASS

}  // namespace veltra
