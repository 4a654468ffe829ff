#include "Geometry.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <unordered_map>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Geometry.Identities.h"
#include "BaseWrappers.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Geometry.ObjectWatch.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.Utils.h"
#include "Graphix.GLDevice.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "ObjectNames.h"
#include "PropertyInvariants.h"
#include "TextUtils.h"

namespace veltra {

namespace {

TObjectIDCounter gGeomIDs;

std::array<TClass, GeomBasicCount> gGeomBasicClasses{};

}  // namespace

TBaseSystem* NewDefaultSystem() { return static_cast<TBaseSystem*>(DefaultSystemClass()->Create()); }

// ---------------------------------------------------------------------------------------------
// Kind tables

const std::array<const char*, GeomBasicCount> GeomBasicNames{"BASE", "POINT", "LINE", "SURFACE", "SOLID"};
const std::array<const char*, GeomBasicCount> GeomBasicCaptions{"All", "Points", "Lines", "Surfaces", "Solids"};

const std::array<TClass, GeomBasicCount>& GeomBasicClasses() { return gGeomBasicClasses; }

void SetGeomBasicClass(TGeomBasic basic, TClass aClass) {
  if (basic != TGeomBasic::gbBase) gGeomBasicClasses[std::size_t(basic)] = aClass;
}

TGeomBasic GetClassGeomBasic(TClass aClass) {
  if (!aClass) return TGeomBasic::gbBase;
  for (int k = 1; k < GeomBasicCount; ++k)
    if (gGeomBasicClasses[std::size_t(k)] && aClass->InheritsFrom(gGeomBasicClasses[std::size_t(k)]))
      return static_cast<TGeomBasic>(k);
  return TGeomBasic::gbBase;
}

TClass GetGeomBasicClass(TGeomBasic basic) {
  if (basic == TGeomBasic::gbBase) return TGeomObject::StaticClass();
  return gGeomBasicClasses[std::size_t(basic)];
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TGeomObject::~TGeomObject() {
  TGeomObjectWatch::ObjectGone(this);
  // Free() has normally released the system in the destruction prelude already.
  delete fLCSys;
}

void TGeomObject::Create() {
  ClearRestoreGeometryInfo();
  fRestoreOwnersIDs.clear();
  fRestoreOwnersNames.clear();
  fNeedRestoreConnections = false;
  fBlockColor = false;
  fOwners.clear();
  fQuality = TGraphicsQuality::gqDefault;
  fSignMode = TSignMode::smNone;
  fAngleUnits = auDegree;
  CreateDefaultSystem();
  fPColor = {0, 0, 0};
  fLColor = {0, 0, 0};
  fFColor = {0, 0, 1};
  fSColor = {1, 0, 0};
  fVectored = false;
  fVectorPlotScale = 1.0f;
  fFilled = true;
  fLined = true;
  fPointed = true;
  fEdged = false;
  fDirectioned = false;
  fFocused = false;
  fSelected = false;
  fAlpha = 1.0f;
  fAlphaEnabled = false;
  fLineWidth = 1.0f;
  fID = NewObjectID();
  fObjectIdentity = NewIdentity();
  fNameAsRead.clear();
  SetFocusedColor(DefaultFocusedColor());
  fNeedReplot = false;
  fDestroyGenerated = false;
  CreateGeneratedObjects();
}

void TGeomObject::Create(const TBaseSystem* sys) {
  Create();
  if (sys) TBaseSystem::CopySystem(sys, fLCSys);
}

void TGeomObject::BeforeDestruction() {
  ClearRestoreGeometryInfo();
  fRestoreOwnersIDs.clear();
  fRestoreOwnersNames.clear();
  FreeAndNil(fLCSys);
  ClearCachedGeometry();
  NotifyOwnersDestroyed();
  fOwners.clear();
  LeaveGenerator();
  FreeGeneratedObjects();
  DetachGeneratedObjects();
}

void TGeomObject::CreateDefaultSystem() {
  FreeAndNil(fLCSys);
  fLCSys = NewDefaultSystem();
}

void TGeomObject::CopyLocalSystem(const TBaseSystem* sys) {
  if (sys)
    TBaseSystem::CopySystem(sys, fLCSys);
  else
    FreeAndNil(fLCSys);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void TGeomObject::SetName(const std::string& value) {
  if (fNameTaken) RequireObjectName(value, NameKind(), fNameTaken);
  fName = value;
}
std::string TGeomObject::ReferenceRefusal(const std::string& property, TObject* value) const {
  if (!value || !fReferenceHeld || fReferenceHeld(value)) return {};
  return ReferenceNotHeldText(property, fName, ObjectCaption(*value));
}

void TGeomObject::SetQuality(TGraphicsQuality value) { fQuality = value; }
void TGeomObject::SetSignMode(TSignMode value) { fSignMode = value; }
void TGeomObject::SetAngleUnits(TAngleUnit value) { fAngleUnits = value; }
TAngleUnit TGeomObject::GetAngleUnits() const { return fAngleUnits; }

TRGB TGeomObject::PColor() const { return fSelected ? fSColor : fPColor; }
void TGeomObject::SetPColor(const TRGB& value) { fPColor = value; }
void TGeomObject::SetLColor(const TRGB& value) { fLColor = value; }
TRGB TGeomObject::LColor() const { return fSelected ? fSColor : fLColor; }
void TGeomObject::SetFColor(const TRGB& value) { fFColor = value; }
TRGB TGeomObject::FColor() const { return fSelected ? fSColor : fFColor; }

void TGeomObject::SetAllColors(const TRGB& colour) {
  SetPColor(colour);
  SetLColor(colour);
  SetFColor(colour);
}

void TGeomObject::SetFocusedColor(const TRGB& value) {
  const bool wasFocused = fFocused;
  if (wasFocused) SetFocused(false);
  fFocusedColor = value;
  if (wasFocused) SetFocused(true);
}

float TGeomObject::LineWidth() const { return fLineWidth; }
void TGeomObject::SetLineWidth(float value) {
  RequireDeclared(*this, "LineWidth", value);
  fLineWidth = value;
}
float TGeomObject::Alpha() const { return fAlpha; }
void TGeomObject::SetAlpha(float value) {
  RequireDeclared(*this, "Alpha", value);
  fAlpha = value;
}
bool TGeomObject::AlphaEnabled() const { return fAlphaEnabled; }
void TGeomObject::SetAlphaEnabled(bool value) { fAlphaEnabled = value; }
void TGeomObject::SetVectorPlotScale(float value) {
  RequireDeclared(*this, "VectorPlotScale", value);
  fVectorPlotScale = value;
}
void TGeomObject::SetFilled(bool value) { fFilled = value; }
void TGeomObject::SetLined(bool value) { fLined = value; }
void TGeomObject::SetPointed(bool value) { fPointed = value; }
void TGeomObject::SetVectored(bool value) { fVectored = value; }
void TGeomObject::SetEdged(bool value) { fEdged = value; }

void TGeomObject::SetDirectioned(bool value) {
  fDirectioned = value;
  ClearCachedGeometry();
}

void TGeomObject::SetFocused(bool value) {
  if (value == fFocused) return;
  fFocused = value;
  PlotFocused();
  if (CurrentScreen) CurrentScreen->RePlotPicture();
}

void TGeomObject::SetSelected(bool value) { fSelected = value; }
void TGeomObject::SetBlockColor(bool value) { fBlockColor = value; }
void TGeomObject::SetNeedReplot(bool value) { fNeedReplot = value; }
bool TGeomObject::MayBeTransparent() const { return true; }

namespace {
TRGBWrapper* NewRGBWrapper(const TRGB& value) {
  auto* w = new TRGBWrapper();
  w->Create(value);
  return w;
}
}  // namespace

// The colour rows, however typed (a text, a component), meet here: a component outside
// GeomColourRange is refused naming the row, and the colour stays.
TRGBWrapper* TGeomObject::PointColor() { return NewRGBWrapper(PColor()); }
void TGeomObject::SetPointColor(TRGBWrapper* value) {
  if (!value) return;
  RequireDeclaredRange(*this, "PointColor", GeomColourRange, TValue(std::any(value->Value())));
  SetPColor(value->Value());
}
TRGBWrapper* TGeomObject::LineColor() { return NewRGBWrapper(LColor()); }
void TGeomObject::SetLineColor(TRGBWrapper* value) {
  if (!value) return;
  RequireDeclaredRange(*this, "LineColor", GeomColourRange, TValue(std::any(value->Value())));
  SetLColor(value->Value());
}
TRGBWrapper* TGeomObject::FilledColor() { return NewRGBWrapper(FColor()); }
void TGeomObject::SetFilledColor(TRGBWrapper* value) {
  if (!value) return;
  RequireDeclaredRange(*this, "FilledColor", GeomColourRange, TValue(std::any(value->Value())));
  SetFColor(value->Value());
}

void TGeomObject::SetLocalSystem(const TBaseSystem* value) { AssignLocalSystemJudged(*this, value); }

void TGeomObject::SetLocalSystemUnjudged(const TBaseSystem* value) {
  CopyLocalSystem(value);
  ReFreshGeometry();
  ReFreshOwners();
}

// ---------------------------------------------------------------------------------------------
// Geometry and change propagation

namespace {

template <class Change>
void ChangeLocalSystem(TGeomObject& object, Change change) {
  if (!object.LocalSystem()) return;
  const std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> changed(LocalSystemCopy(object),
                                                                     [](TBaseSystem* s) { Free(s); });
  change(*changed);
  object.SetLocalSystem(changed.get());
}

}  // namespace

void TGeomObject::Move(const TVector& dv) {
  ChangeLocalSystem(*this, [&dv](TBaseSystem& s) { s.Move(dv); });
}
void TGeomObject::MoveTo(const TVector& v) {
  ChangeLocalSystem(*this, [&v](TBaseSystem& s) { s.MoveTo(v); });
}
void TGeomObject::Rotate(const TVector& da) {
  ChangeLocalSystem(*this, [&da](TBaseSystem& s) { s.Rotate(da); });
}

void TGeomObject::ReFreshGeometry() {
  SetNeedReplot(true);
  ClearCachedGeometry();
}

void TGeomObject::ReFreshOwners() {
  for (std::size_t i = 0; i < fOwners.size(); ++i)
    if (fOwners[i]) fOwners[i]->ReFreshOnChange();
}

void TGeomObject::ClearCachedGeometry() {}
void TGeomObject::CalculateDirections() { throw EAbstractError(); }
void TGeomObject::ReservedHook(bool) {}

// ---------------------------------------------------------------------------------------------
// Owners

void TGeomObject::AddOwner(TGeomObject* object) {
  if (std::find(fOwners.begin(), fOwners.end(), object) == fOwners.end()) fOwners.push_back(object);
}

void TGeomObject::DeleteOwner(TGeomObject* object) {
  auto it = std::find(fOwners.begin(), fOwners.end(), object);
  if (it != fOwners.end()) fOwners.erase(it);
}

bool TGeomObject::AssignOwnership() { throw EAbstractError(); }
void TGeomObject::RemoveReference(TGeomObject*) { throw EAbstractError(); }

void TGeomObject::NotifyOwnersDestroyed() {
  for (std::size_t i = 0; i < fOwners.size(); ++i)
    if (fOwners[i]) fOwners[i]->RemoveReference(this);
}

bool TGeomObject::CanBeDeleted() const { return fOwners.empty() && !fIsGenerated && fGenerator == nullptr; }

TGeomObject* TGeomObject::FindFirstOwnerOrGenerator(TClass aClass) const {
  const auto search = [aClass](const TGeomObject* o) -> TGeomObject* {
    if (!o) return nullptr;
    if (o->InheritsFrom(aClass)) return const_cast<TGeomObject*>(o);
    return o->FindFirstOwnerOrGenerator(aClass);
  };
  if (TGeomObject* r = search(fGenerator)) return r;
  for (TGeomObject* owner : fOwners)
    if (TGeomObject* r = search(owner)) return r;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Generated objects

void TGeomObject::SetIsGenerated(bool value) {
  fIsGenerated = value;
  if (!value) fGenerator = nullptr;
}

void TGeomObject::SetGenerator(TGeomObject* value) {
  fGenerator = value;
  fIsGenerated = value != nullptr;
}

TClass TGeomObject::GeneratedObjectsClass() const { throw EAbstractError(); }
int TGeomObject::GeneratedObjectsNumber() const { return 0; }

TGeomObject* TGeomObject::GetGeneratedObjects(int index) const {
  if (index < 0 || index >= GeneratedObjectsNumber() || index >= int(fGeneratedObjects.size())) return nullptr;
  return fGeneratedObjects[std::size_t(index)];
}

void TGeomObject::CreateGeneratedObjects() {
  const int n = GeneratedObjectsNumber();
  fGeneratedObjects.assign(std::size_t(std::max(n, 0)), nullptr);
  if (n > 0) {
    const TClass cls = GeneratedObjectsClass();
    for (TGeomObject*& g : fGeneratedObjects) {
      g = static_cast<TGeomObject*>(cls->Create());
      g->SetGenerator(this);
    }
  }
  PassLocalSystemToGenerated();
}

void TGeomObject::PlaceGeneratedObjects() { throw EAbstractError(); }

void TGeomObject::FreeGeneratedObjects() {
  if (!fDestroyGenerated) return;
  for (TGeomObject*& g : fGeneratedObjects) {
    if (!g) continue;
    TGeomObject* o = g;
    o->SetDestroyGenerated(true);
    g = nullptr;
    Free(o);
  }
  fGeneratedObjects.clear();
}

void TGeomObject::ForgetGeneratedObject(TGeomObject* object) {
  for (TGeomObject*& g : fGeneratedObjects)
    if (g == object) g = nullptr;
}

void TGeomObject::LeaveGenerator() {
  if (fGenerator) fGenerator->ForgetGeneratedObject(this);
}

void TGeomObject::DetachGeneratedObjects() {
  for (TGeomObject* g : fGeneratedObjects)
    if (g) g->SetGenerator(nullptr);
}

void TGeomObject::AttachGeneratedObjects() {
  for (TGeomObject* g : fGeneratedObjects)
    if (g) g->SetGenerator(this);
}

void TGeomObject::PassLocalSystemToGenerated() {
  for (TGeomObject* g : fGeneratedObjects)
    if (g && g->LocalSystem() != fLCSys) g->SetLocalSystemUnjudged(fLCSys);
}

int TGeomObject::SelectGenerated(bool selection, bool recursive) {
  int count = 0;
  for (std::size_t i = 0; i < fGeneratedObjects.size(); ++i) {
    TGeomObject* g = fGeneratedObjects[i];
    if (!g) continue;
    if (g->Selected() != selection) {
      g->SetSelected(selection);
      ++count;
    }
    if (recursive) count += g->SelectGenerated(selection, recursive);
  }
  return count;
}

void TGeomObject::AddToObjects(bool withGenerated, TGeomObjectArray& objects) {
  if (IndexOfGeomObject(this, objects) < 0) objects.push_back(this);
  if (!withGenerated) return;
  for (int i = 0; i < GeneratedObjectsNumber(); ++i)
    if (TGeomObject* g = GetGeneratedObjects(i)) g->AddToObjects(true, objects);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeomObject::ApplyAlphaBlending() {
  TGLDevice& gl = GLDevice();
  if (AlphaEnabled()) {
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_DST_COLOR);
  } else {
    gl.Disable(GL_BLEND);
  }
}

void TGeomObject::ApplyTransparency(bool use) {
  TGLDevice& gl = GLDevice();
  if (MayBeTransparent() && use) {
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl.Disable(GL_BLEND);
  }
}

void TGeomObject::ApplyInverseBlending() {
  TGLDevice& gl = GLDevice();
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
}

void TGeomObject::PreparePointDrawing(bool useAlpha) {
  TGLDevice& gl = GLDevice();
  gl.PointSize(2 * LineWidth());
  const TRGB c = PColor();
  gl.Color4f(c[0], c[1], c[2], Alpha());
  if (useAlpha) ApplyTransparency(true);
}

void TGeomObject::PrepareLineDrawing(bool useAlpha) {
  TGLDevice& gl = GLDevice();
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  gl.LineWidth(LineWidth());
  const TRGB c = LColor();
  gl.Color4f(c[0], c[1], c[2], fAlpha);
  if (useAlpha) ApplyTransparency(true);
  gl.Enable(GL_POLYGON_OFFSET_LINE);
  gl.PolygonOffset(-1, 1);
}

void TGeomObject::PrepareFillDrawing(bool useAlpha) {
  TGLDevice& gl = GLDevice();
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  const TRGB c = FColor();
  gl.Color4f(c[0], c[1], c[2], fAlpha);
  if (useAlpha) ApplyTransparency(true);
  gl.Enable(GL_POLYGON_OFFSET_FILL);
  gl.PolygonOffset(1, 1);
}

void TGeomObject::DrawSign() {
  if (!CurrentScreen || fSignMode == TSignMode::smNone) return;
  std::string text;
  switch (fSignMode) {
    case TSignMode::smShowID: text = std::to_string(fID); break;
    case TSignMode::smShowName: text = fName; break;
    case TSignMode::smShowFullName: text = GetObjectDisplayTitle(this, true); break;
    default: return;
  }
  TVector pos = Center();
  CurrentScreen->DrawText(pos, text);
}

void TGeomObject::PlotDirections() { throw EAbstractError(); }

void TGeomObject::Plot() {
  ApplyAlphaBlending();
  PlotObject(true);
}

void TGeomObject::Show() {
  if (!CurrentScreen) return;
  TGLDevice& gl = GLDevice();
  gl.Disable(GL_DEPTH_TEST);
  TFinally restore([] { GLDevice().Enable(GL_DEPTH_TEST); });
  Plot();
  if (CurrentScreen) CurrentScreen->RePlotPicture();
}

void TGeomObject::ShowOwners() {
  for (std::size_t i = 0; i < fOwners.size(); ++i)
    if (fOwners[i]) fOwners[i]->Show();
}

void TGeomObject::ShowOwnersNeedReplot() {
  for (std::size_t i = 0; i < fOwners.size(); ++i) {
    TGeomObject* o = fOwners[i];
    if (o && o->NeedReplot()) {
      o->Show();
      o->SetNeedReplot(false);
    }
  }
}

void TGeomObject::Hide() {
  TOGLScreen* screen = CurrentScreen;
  if (!screen) return;
  SaveColors();
  TFinally restore([this] {
    RestoreColors();
    GLDevice().Enable(GL_DEPTH_TEST);
  });
  GLDevice().Disable(GL_DEPTH_TEST);
  SetAllColors(screen->ScreenColor());
  Plot();
  screen->RePlotPicture();
}

// The highlight inverts what lies under the object, and drawing it a second time inverts it back. That
// holds byte for byte only when both passes touch the same pixels with the same full-strength colour:
// smoothing would blend partial coverage into the alpha channel, and a transparent object's alpha
// would not invert, so both are kept out of the pass. Everything the pass changes (depth test,
// blending, smoothing, polygon offset and mode, widths, the current colour, the colour mask) comes
// back as it was, so that the picture drawn next is not affected either.
constexpr GLbitfield FocusedPassAttributes = GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT |
                                             GL_LINE_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT |
                                             GL_DEPTH_BUFFER_BIT;

void TGeomObject::PlotFocused() {
  TOGLScreen* screen = CurrentScreen;
  if (!screen) return;
  SaveColors();
  SaveLineWidth();
  const bool lighting = screen->Lighting();
  TGLDevice& gl = GLDevice();
  gl.PushAttrib(FocusedPassAttributes);
  SetBlockColor(true);
  TFinally restore([this, screen, lighting] {
    RestoreColors();
    RestoreLineWidth();
    GLDevice().PopAttrib();
    screen->SetLighting(lighting);
    SetBlockColor(false);
  });
  SetAllColors(fFocusedColor);
  gl.Disable(GL_DEPTH_TEST);
  for (GLenum smooth : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}) gl.Disable(smooth);
  gl.ColorMask(true, true, true, false);
  ApplyInverseBlending();
  screen->SetLighting(false);
  PlotObject(false);
}

void TGeomObject::SaveColors() {
  fPColor_ = fPColor;
  fLColor_ = fLColor;
  fFColor_ = fFColor;
}

void TGeomObject::RestoreColors() {
  SetPColor(fPColor_);
  SetLColor(fLColor_);
  SetFColor(fFColor_);
}

void TGeomObject::SaveLineWidth() { fLineWidth_ = LineWidth(); }
void TGeomObject::RestoreLineWidth() { SetLineWidth(fLineWidth_); }

void TGeomObject::ReFreshBeforeEditing() { Show(); }

void TGeomObject::HideOldInstance() {
  Hide();
  for (int i = 0; i < GeneratedObjectsNumber(); ++i)
    if (TGeomObject* g = GetGeneratedObjects(i)) g->Hide();
}

void TGeomObject::ReFreshAfterEditing() {
  Show();
  for (int i = 0; i < GeneratedObjectsNumber(); ++i)
    if (TGeomObject* g = GetGeneratedObjects(i)) g->Show();
  ShowOwnersNeedReplot();
}

// ---------------------------------------------------------------------------------------------
// The ID counter and arrays of objects

int TGeomObject::NextID() { return gGeomIDs.Next(); }
void TGeomObject::SetCurrentID(int value) { gGeomIDs.Set(value); }
void TGeomObject::ResetCurrentID() { gGeomIDs.Reset(); }
int TGeomObject::CurrentID() { return gGeomIDs.Current(); }
TObjectIDCounter& TGeomObject::IDCounter() { return gGeomIDs; }

int TGeomObject::GetMaxID(const TGeomObjectArray& objects) {
  int m = -1;
  for (TGeomObject* o : objects)
    if (o && o->fID > m) m = o->fID;
  return m;
}

void TGeomObject::UpdateCurrentID(const TGeomObjectArray& objects) { gGeomIDs.SetAbove(GetMaxID(objects)); }

bool TGeomObject::CompressIDs(TGeomObjectArray& objects) {
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i]) objects[i]->fID = int(i) + 1;
  return true;
}

bool TGeomObject::SetNewID(TGeomObject* object) {
  if (!object) return true;
  object->fID = object->NewObjectID();
  // A copy is another object: what links to the original must never bind to it.
  object->fObjectIdentity = NewIdentity();
  object->fNameAsRead.clear();
  object->ForgetReadWithoutIdentity();
  object->fSharedStoredIdentity.clear();
  object->fIdentityRenewedAtRead = false;
  return SetNewIDs(object->fGeneratedObjects);
}

void TGeomObject::MarkReadWithoutIdentity(int storedID, const std::string& storedName) {
  fReadWithoutIdentity = true;
  fEarlierID = storedID;
  fEarlierName = storedName;
}

void TGeomObject::ForgetReadWithoutIdentity() {
  fReadWithoutIdentity = false;
  fEarlierName.clear();
  fEarlierID = -1;
  fIdentityGivenAtRead = false;
}

bool TGeomObject::SetNewIDs(TGeomObjectArray& objects) {
  bool ok = true;
  for (TGeomObject* o : objects)
    if (o && !SetNewID(o)) ok = false;
  return ok;
}

bool TGeomObject::SetCopyName(TGeomObject* copy) {
  if (!copy) return true;
  copy->SetName("Copy of " + copy->Name());
  SetCopyNames(copy->fGeneratedObjects);
  return true;
}

bool TGeomObject::SetCopyNames(TGeomObjectArray& copies) {
  for (TGeomObject* c : copies) SetCopyName(c);
  return true;
}

bool TGeomObject::TryLoadIDAttributesToUntyped(TUntypedDataIO& untyped, int OID, const std::string& OName) {
  untyped.WriteData(OName);
  untyped.WriteData(std::int32_t(OID));
  return true;
}

bool TGeomObject::TryReadIDAttributesFromUntyped(TUntypedDataIO& untyped, int& OID, std::string& OName) {
  OID = -1;
  OName.clear();
  if (!untyped.TryReadDataByAttribute(OName)) return false;
  std::int32_t id = -1;
  if (!untyped.TryReadDataByAttribute(id)) return false;
  OID = id;
  return true;
}

void TGeomObject::LoadIDAttributesArrayToUntyped(const TGeomObjectArray& objects, TUntypedDataIO& untyped) {
  untyped.BeginDynamicArrayWriting(std::int32_t(objects.size()));
  for (TGeomObject* o : objects) {
    if (o)
      o->LoadIDAttributesToUntyped(untyped);
    else
      TryLoadIDAttributesToUntyped(untyped, -1, "");
  }
  untyped.EndDynamicArrayWriting();
}

bool TGeomObject::ReadIDAttributesArrayFromUntyped(TUntypedDataIO& untyped, TIntArray& ids, TStringArray& names) {
  ids.clear();
  names.clear();
  std::int32_t count = 0;
  if (!untyped.TryBeginDynamicArrayReading(count)) return false;
  ids.assign(std::size_t(count), -1);
  names.assign(std::size_t(count), std::string());
  for (std::size_t i = 0; i < std::size_t(count); ++i) {
    int id = -1;
    if (!TryReadIDAttributesFromUntyped(untyped, id, names[i])) return false;
    ids[i] = id;
  }
  return untyped.TryEndDynamicArrayReading();
}

bool TGeomObject::NeedRestoreObjects(const TGeomObjectArray& objects) {
  for (TGeomObject* o : objects)
    if (o && o->fNeedRestoreConnections) return true;
  return false;
}

bool TGeomObject::RestoreObjectsConnections(bool willtryagain, TGeomObjectArray& objects) {
  bool ok = true;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && !objects[i]->RestoreConnections(willtryagain, objects)) ok = false;
  return ok;
}

namespace {

// "Owner links form a cycle: " and the names of the objects of each cycle, one line per cycle.
// Depth first along the owner links, without recursion: a hostile file may chain many objects.
std::string OwnerCycles(const TGeomObjectArray& objects) {
  enum TMark { mNew, mOnPath, mDone };
  std::unordered_map<const TGeomObject*, TMark> marks;
  std::vector<std::pair<const TGeomObject*, std::size_t>> path;
  // A link stored many times is met as often: each cycle is named once, by the link that closes it.
  std::set<std::pair<const TGeomObject*, const TGeomObject*>> closing;
  std::string text;
  for (const TGeomObject* start : objects) {
    if (!start || marks[start] != mNew) continue;
    path.emplace_back(start, 0);
    marks[start] = mOnPath;
    while (!path.empty()) {
      const TGeomObject* object = path.back().first;
      const std::size_t next = path.back().second++;
      if (next >= object->Owners().size()) {
        marks[object] = mDone;
        path.pop_back();
        continue;
      }
      const TGeomObject* owner = object->Owners()[next];
      if (!owner) continue;
      TMark& mark = marks[owner];
      if (mark == mNew) {
        mark = mOnPath;
        path.emplace_back(owner, 0);
      } else if (mark == mOnPath && closing.emplace(object, owner).second) {
        std::string names;
        bool inCycle = false;
        for (const auto& step : path) {
          inCycle = inCycle || step.first == owner;
          if (inCycle) names += (names.empty() ? "" : ", ") + step.first->Name();
        }
        text += "Owner links form a cycle: " + names + CR;
      }
    }
  }
  return text;
}

bool Holds(const TGeomObjectArray& objects, const TGeomObject* object) {
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

std::string OwnersRefused(const std::string& name, const std::string& owners) {
  return "Owners refused for " + name + " (not built on it): " + owners + CR;
}

}  // namespace

bool TGeomObject::RefuseFalseOwners(const TGeomObjectArray& objects, std::string& error) {
  // Left as read, such owners would be written back by every save, whatever they are.
  std::string missing;
  for (TGeomObject* o : objects) {
    if (!o || !o->HoldsStoredOwners()) continue;
    TIntArray indexes;
    IndexesOfGeomObjects(o->fRestoreOwnersIDs, o->fRestoreOwnersNames, objects, indexes);
    // The owners keep the order the file gives them, ahead of those that other objects' restores
    // registered already (a solid on a generated face registers before the face is reached), so
    // that the file is written back as it was read.
    TGeomObjectArray ordered;
    for (int index : indexes)
      if (index >= 0 && !Holds(ordered, objects[std::size_t(index)])) ordered.push_back(objects[std::size_t(index)]);
    for (TGeomObject* owner : o->fOwners)
      if (!Holds(ordered, owner)) ordered.push_back(owner);
    o->fOwners = std::move(ordered);
    if (std::find(indexes.begin(), indexes.end(), -1) != indexes.end())
      missing += "Object(s) not found for " + o->Name() + CR;
    o->fRestoreOwnersIDs.clear();
    o->fRestoreOwnersNames.clear();
  }
  error += missing;
  const std::string cycles = OwnerCycles(objects);
  // What each object is really built on, asked of the objects themselves: every owner list of the
  // array is emptied and every object registers again as owner of what it is built on.
  const std::unordered_set<const TGeomObject*> members(objects.begin(), objects.end());
  std::unordered_map<const TGeomObject*, TGeomObjectArray> stored;
  for (TGeomObject* o : objects)
    if (o) stored[o] = std::exchange(o->fOwners, {});
  for (TGeomObject* o : objects) {
    if (!o) continue;
    try {
      o->AssignOwnership();
    } catch (const EAbstractError&) {
      // An object built on nothing owns nothing.
    }
  }
  // The stored order stays; an owner of the array that is not built on the object goes, owners
  // outside the array (the objects of other models) stay, and real owners missing are added.
  std::string refused;
  for (TGeomObject* o : objects) {
    if (!o) continue;
    const TGeomObjectArray real = std::exchange(o->fOwners, {});
    std::string names;
    for (TGeomObject* owner : stored[o]) {
      if (!owner || Holds(o->fOwners, owner)) continue;
      if (members.count(owner) && !Holds(real, owner)) {
        names += (names.empty() ? "" : ", ") + owner->Name();
        continue;
      }
      o->fOwners.push_back(owner);
    }
    for (TGeomObject* owner : real)
      if (!Holds(o->fOwners, owner)) o->fOwners.push_back(owner);
    if (!names.empty()) refused += OwnersRefused(o->Name(), names);
  }
  // A cycle is named once; the owners that made it are among those refused.
  error += cycles.empty() ? refused : cycles;
  return missing.empty() && cycles.empty() && refused.empty();
}

bool TGeomObject::RefuseEveryOwner(std::string& error) {
  if (fOwners.empty()) return true;
  std::string names;
  for (const TGeomObject* owner : fOwners)
    if (owner) names += (names.empty() ? "" : ", ") + owner->Name();
  fOwners.clear();
  error += OwnersRefused(Name(), names);
  return false;
}

bool TGeomObject::RemoveObjectsOwnersAndRestoreInfo(bool generatedremove, TGeomObjectArray& objects) {
  for (TGeomObject* o : objects) {
    if (!o) continue;
    o->fOwners.clear();
    o->fRestoreOwnersIDs.clear();
    o->fRestoreOwnersNames.clear();
    if (generatedremove) RemoveObjectsOwnersAndRestoreInfo(true, o->fGeneratedObjects);
  }
  return true;
}

void TGeomObject::GetNotGenerated(const TGeomObjectArray& objects, TGeomObjectArray& items) {
  TGeomObjectArray r;
  for (TGeomObject* o : objects)
    if (o && !o->IsGenerated()) r.push_back(o);
  items = std::move(r);
}

TGeomObject* TGeomObject::NearestObject(const TGeomObjectArray& objects, const TCanonicLine& line) {
  // A NaN distance never counts as the best, so that an object without a defined centre cannot
  // keep the pick to itself.
  TGeomObject* best = nullptr;
  TFloat bestDistance = 0;
  for (TGeomObject* o : objects) {
    if (!o) continue;
    const TFloat d = line.DistanceToPoint(o->Center());
    if (std::isnan(d)) continue;
    if (!best || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

TGeomObject* TGeomObject::NearestObject(const TGeomObjectArray& objects, const TVector& base,
                                        const TVector& direction) {
  return NearestObject(objects, MakeCanonicLine(base, direction));
}

TGeomObject* TGeomObject::RefocusObjects(int FocusedNumber, TGeomObjectArray& objects) {
  if (FocusedNumber < 0 || FocusedNumber >= int(objects.size()) || !objects[std::size_t(FocusedNumber)])
    return nullptr;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (int(i) != FocusedNumber && objects[i] && objects[i]->Focused()) objects[i]->SetFocused(false);
  TGeomObject* o = objects[std::size_t(FocusedNumber)];
  if (!o->Focused()) o->SetFocused(true);
  return o;
}

TGeomObject* TGeomObject::RefocusObjects(TGeomObject* Focused, TGeomObjectArray& objects) {
  return RefocusObjects(IndexOfGeomObject(Focused, objects), objects);
}

TGeomObject* TGeomObject::RefocusObjects(const TCanonicLine& line, TGeomObjectArray& objects) {
  TGeomObject* o = NearestObject(objects, line);
  return o ? RefocusObjects(o, objects) : nullptr;
}

int TGeomObject::UnfocusObjects(TGeomObjectArray& objects) {
  int n = 0;
  for (TGeomObject* o : objects)
    if (o && o->Focused()) {
      o->SetFocused(false);
      ++n;
    }
  return n;
}

// ---------------------------------------------------------------------------------------------
// Persistence

bool TGeomObject::LoadIDAttributesToUntyped(TUntypedDataIO& untyped) {
  return TryLoadIDAttributesToUntyped(untyped, fID, fName);
}

bool TGeomObject::ReadIDAttributesFromUntyped(TUntypedDataIO& untyped) {
  std::string name;
  std::int32_t id = 0;
  if (!untyped.TryReadDataByAttribute(name)) return false;
  fName = name;
  if (!untyped.TryReadDataByAttribute(id)) return false;
  fID = id;
  return true;
}

bool TGeomObject::LoadOwnersAttributes(TUntypedDataIO& untyped) {
  // An object read from a file whose owners are not linked yet keeps them as read, so that saving
  // it before the links are restored loses none.
  if (fOwners.empty() && !fRestoreOwnersIDs.empty()) {
    const std::size_t n = std::min(fRestoreOwnersIDs.size(), fRestoreOwnersNames.size());
    untyped.BeginDynamicArrayWriting(std::int32_t(n));
    for (std::size_t i = 0; i < n; ++i)
      TryLoadIDAttributesToUntyped(untyped, fRestoreOwnersIDs[i], fRestoreOwnersNames[i]);
    untyped.EndDynamicArrayWriting();
    return true;
  }
  LoadIDAttributesArrayToUntyped(fOwners, untyped);
  return true;
}

TGeomObject::TKeptLinks::TKeptLinks(TGeomObject& object, bool inPlace) : fObject(inPlace ? &object : nullptr) {
  if (!fObject) return;
  fOwners = object.fOwners;
  fNeedRestoreConnections = object.fNeedRestoreConnections;
  fRestoreOwnersIDs = object.fRestoreOwnersIDs;
  fRestoreOwnersNames = object.fRestoreOwnersNames;
  fRestoreGeometryIDs = object.fRestoreGeometryIDs;
  fRestoreGeometryNames = object.fRestoreGeometryNames;
  fRestoreGeometryIdentity = object.fRestoreGeometryIdentity;
  fRestoreObjectIdentity = object.fRestoreObjectIdentity;
  fRestoreEarlierID = object.fRestoreEarlierID;
  fRestoreEarlierName = object.fRestoreEarlierName;
  fRestoreMatch = object.fRestoreMatch;
  fGenerator = object.fGenerator;
  fIsGenerated = object.fIsGenerated;
  fDestroyGenerated = object.fDestroyGenerated;
}

TGeomObject::TKeptLinks::~TKeptLinks() {
  if (!fObject) return;
  fObject->fOwners = std::move(fOwners);
  fObject->fNeedRestoreConnections = fNeedRestoreConnections;
  fObject->fRestoreOwnersIDs = std::move(fRestoreOwnersIDs);
  fObject->fRestoreOwnersNames = std::move(fRestoreOwnersNames);
  fObject->fRestoreGeometryIDs = std::move(fRestoreGeometryIDs);
  fObject->fRestoreGeometryNames = std::move(fRestoreGeometryNames);
  fObject->fRestoreGeometryIdentity = std::move(fRestoreGeometryIdentity);
  fObject->fRestoreObjectIdentity = std::move(fRestoreObjectIdentity);
  fObject->fRestoreEarlierID = fRestoreEarlierID;
  fObject->fRestoreEarlierName = std::move(fRestoreEarlierName);
  fObject->fRestoreMatch = fRestoreMatch;
  fObject->fGenerator = fGenerator;
  fObject->fIsGenerated = fIsGenerated;
  fObject->fDestroyGenerated = fDestroyGenerated;
}

bool TGeomObject::LoadGeneratedToUntyped(TUntypedDataIO& untyped) {
  const TObjectArray objects(fGeneratedObjects.begin(), fGeneratedObjects.end());
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, objects, false, nullptr);
}

bool TGeomObject::ReadGeneratedFromUntyped(TUntypedDataIO& untyped) {
  // Read back in place, the generated objects are those the model holds: each takes its own record
  // as it stands, and none is made or freed.
  if (untyped.ReadsInPlace())
    return TUntypedDataIO::TryReadObjectsByClassInto(
        untyped, TObjectArray(fGeneratedObjects.begin(), fGeneratedObjects.end()));
  TObjectArray objects;
  const bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindGeomObjectClassByName, false, objects);
  // The objects read so far stay with the object even when the array was cut short, so that none
  // is left without an owner. A list read before (a damaged file may repeat the key) has no other
  // holder: it goes.
  const bool destroyGenerated = fDestroyGenerated;
  fDestroyGenerated = true;
  FreeGeneratedObjects();
  fDestroyGenerated = destroyGenerated;
  for (TObject* o : objects) {
    if (o && !o->InheritsFrom(TGeomObject::StaticClass())) {
      Free(o);
      o = nullptr;
    }
    fGeneratedObjects.push_back(static_cast<TGeomObject*>(o));
  }
  // Entries beyond what the class generates would be reached by no one (not by the model, not by
  // this object's destruction): they go now, with whatever they generate themselves.
  const std::size_t kept = std::size_t(std::max(GeneratedObjectsNumber(), 0));
  while (fGeneratedObjects.size() > kept) {
    TGeomObject* extra = fGeneratedObjects.back();
    fGeneratedObjects.pop_back();
    if (!extra) continue;
    extra->SetDestroyGenerated(true);
    Free(extra);
  }
  AttachGeneratedObjects();
  return ok;
}

bool TGeomObject::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteData("Name");
  untyped.WriteData(fName);
  untyped.WriteData("ID");
  untyped.WriteData(std::int32_t(fID));
  if (!fObjectIdentity.empty()) untyped.WriteNamedData("ObjectIdentity", fObjectIdentity);
  if (fReadWithoutIdentity && fEarlierID >= 0) {
    untyped.WriteNamedData("EarlierID", std::int32_t(fEarlierID));
    untyped.WriteNamedData("EarlierName", fEarlierName);
  }
  if (!fSharedStoredIdentity.empty()) untyped.WriteNamedData("SharedIdentity", fSharedStoredIdentity);
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "LocalSystem", fLCSys)) return false;
  untyped.WriteData("Owners");
  LoadOwnersAttributes(untyped);
  untyped.WriteNamedData("Quality", std::int32_t(fQuality));
  untyped.WriteNamedData("SignMode", std::int32_t(fSignMode));
  untyped.WriteNamedData("PColor", fPColor);
  untyped.WriteNamedData("LColor", fLColor);
  untyped.WriteNamedData("FColor", fFColor);
  untyped.WriteNamedData("FocusedColor", fFocusedColor);
  untyped.WriteNamedData("SColor", fSColor);
  untyped.WriteNamedData("Vectored", fVectored);
  untyped.WriteNamedData("Edged", fEdged);
  untyped.WriteNamedData("Directioned", fDirectioned);
  untyped.WriteNamedData("VectorPlotScale", fVectorPlotScale);
  untyped.WriteNamedData("Filled", fFilled);
  untyped.WriteNamedData("Lined", fLined);
  untyped.WriteNamedData("Pointed", fPointed);
  untyped.WriteNamedData("Focused", fFocused);
  untyped.WriteNamedData("Selected", fSelected);
  untyped.WriteNamedData("AngleUnits", std::int32_t(fAngleUnits));
  untyped.WriteNamedData("Alpha", fAlpha);
  untyped.WriteNamedData("AlphaEnabled", fAlphaEnabled);
  untyped.WriteNamedData("LineWidth", fLineWidth);
  untyped.WriteNamedData("NeedReplot", fNeedReplot);
  untyped.WriteData("Generated");
  return LoadGeneratedToUntyped(untyped);
}

bool TGeomObject::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Name") return untyped.TryReadDataByAttribute(fName);
  if (dataname == "ID") return untyped.TryReadObjectIDByAttribute(fID, fName);
  if (dataname == "ObjectIdentity") {
    std::string named = untyped.NameForNotes(fName);
    if (named.empty()) named = ClassName();
    return ReadStoredIdentity(untyped, dataname, named, "an identity of its own", fObjectIdentity);
  }
  if (dataname == "SharedIdentity") {
    std::string named = untyped.NameForNotes(fName);
    if (named.empty()) named = ClassName();
    return ReadStoredIdentity(untyped, dataname, named, "none", fSharedStoredIdentity);
  }
  if (dataname == "EarlierID") {
    fPairKeysRead |= EarlierIDRead;
    return untyped.TryReadObjectIDByAttribute(fEarlierID, fName, dataname);
  }
  if (dataname == "EarlierName") {
    fPairKeysRead |= EarlierNameRead;
    return untyped.TryReadDataByAttribute(fEarlierName);
  }
  // Only drawn: whatever number an older release stored opens within the declared range, each repair
  // named. An object that does not publish the value (a point's vector scale, the copy a plot mesh
  // keeps of its object's) is read by the range of the classes that show it.
  for (auto [key, field] : {std::pair{"VectorPlotScale", &fVectorPlotScale}, std::pair{"Alpha", &fAlpha},
                            std::pair{"LineWidth", &fLineWidth}}) {
    if (dataname != key) continue;
    float stored = 0;
    if (!untyped.TryReadDataByAttribute(stored)) return false;
    const auto declared = [key = key](TClass cls) -> const TPropertyRange* {
      PPropInfo prop = cls->FindProperty(key);
      return prop && prop->Range ? &*prop->Range : nullptr;
    };
    const TPropertyRange* range = declared(ClassType());
    if (!range) range = declared(TGeomObject::StaticClass());
    if (!range) range = &GeomVectorPlotScaleRange;
    // An object without a name, held by none that has one, is named by its class.
    std::string named = untyped.NameForNotes(fName);
    if (named.empty()) named = ClassName();
    if (!StoredValueInRange(untyped, *range, key, named, stored)) return false;
    *field = stored;
    return true;
  }
  if (dataname == "LocalSystem") {
    TObject* read = nullptr;
    const bool ok = TUntypedDataIO::TryReadHeldObjectByClass(untyped, FindSystemClassByName, fLCSys, read);
    // Read back in place, the system stays the object's (the generated objects' systems are copies).
    if (read && read == fLCSys) return ok;
    if (read && !read->InheritsFrom(TBaseSystem::StaticClass())) FreeAndNil(read);
    FreeAndNil(fLCSys);
    fLCSys = static_cast<TBaseSystem*>(read);
    return ok;
  }
  if (dataname == "Owners") return ReadIDAttributesArrayFromUntyped(untyped, fRestoreOwnersIDs, fRestoreOwnersNames);
  if (dataname == "Quality") return TryReadOrdinalByAttribute(untyped, dataname, 4, fQuality);
  if (dataname == "SignMode") return TryReadOrdinalByAttribute(untyped, dataname, 4, fSignMode);
  if (dataname == "AngleUnits") return TryReadOrdinalByAttribute(untyped, dataname, 2, fAngleUnits);
  // Colours an older release took as typed open within GeomColourRange, each named by its row.
  for (auto [key, row, field] : {std::tuple{"PColor", "PointColor", &fPColor}, std::tuple{"LColor", "LineColor", &fLColor},
                                 std::tuple{"FColor", "FilledColor", &fFColor},
                                 std::tuple{"FocusedColor", "FocusedColor", &fFocusedColor},
                                 std::tuple{"SColor", "SColor", &fSColor}}) {
    if (dataname != key) continue;
    TRGB colour{};
    if (!untyped.TryReadDataByAttribute(colour)) return false;
    std::string named = untyped.NameForNotes(fName);
    if (named.empty()) named = ClassName();
    if (!StoredValueInRange(untyped, GeomColourRange, row, named, colour)) return false;
    *field = colour;
    return true;
  }
  if (dataname == "Vectored") return untyped.TryReadDataByAttribute(fVectored);
  if (dataname == "Edged") return untyped.TryReadDataByAttribute(fEdged);
  if (dataname == "Directioned") return untyped.TryReadDataByAttribute(fDirectioned);
  if (dataname == "Filled") return untyped.TryReadDataByAttribute(fFilled);
  if (dataname == "Lined") return untyped.TryReadDataByAttribute(fLined);
  if (dataname == "Pointed") return untyped.TryReadDataByAttribute(fPointed);
  if (dataname == "Focused") return untyped.TryReadDataByAttribute(fFocused);
  if (dataname == "Selected") return untyped.TryReadDataByAttribute(fSelected);
  if (dataname == "AlphaEnabled") return untyped.TryReadDataByAttribute(fAlphaEnabled);
  if (dataname == "NeedReplot") return untyped.TryReadDataByAttribute(fNeedReplot);
  if (dataname == "Generated") return ReadGeneratedFromUntyped(untyped);
  return false;
}

bool TGeomObject::ReadByNames(TUntypedDataIO& untyped) {
  const TKeptLinks kept(*this, untyped.ReadsInPlace());
  // Until the object is read whole, nothing but the object holds the generated objects it has read:
  // an object whose read fails (or raises) is discarded by its reader, and must take them along.
  const bool destroyGenerated = fDestroyGenerated;
  fDestroyGenerated = true;
  const bool ok = ReadRecordByNames(untyped);
  if (ok) fDestroyGenerated = destroyGenerated;
  // Every coordinate transformation of the object needs a system: a file without one gives the
  // default system.
  if (!fLCSys) fLCSys = NewDefaultSystem();
  return ok;
}

bool TGeomObject::ReadRecordByNames(TUntypedDataIO& untyped) {
  fPairKeysRead = 0;
  const bool ok = untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this, fName);
  if (!ok) return false;
  std::string named = untyped.NameForNotes(fName);
  if (named.empty()) named = ClassName();
  const auto read = [this](std::uint8_t key) { return (fPairKeysRead & key) != 0; };
  fReadWithoutIdentity = KeepStoredPair(untyped, "EarlierID", "EarlierName", named, read(EarlierIDRead),
                                        read(EarlierNameRead), fEarlierID, fEarlierName);
  KeepStoredPair(untyped, "LinkedEarlierID", "LinkedEarlierName", named, read(LinkedEarlierIDRead),
                 read(LinkedEarlierNameRead), fRestoreEarlierID, fRestoreEarlierName);
  return true;
}

bool TGeomObject::RestoreConnections(bool willtryagain, const TGeomObjectArray& objects) {
  if (!fNeedRestoreConnections) return true;
  bool ownersOk = true;
  if (!fRestoreOwnersIDs.empty()) {
    TIntArray indexes;
    IndexesOfGeomObjects(fRestoreOwnersIDs, fRestoreOwnersNames, objects, indexes);
    TGeomObjectArray owners;
    for (int index : indexes) {
      if (index >= 0)
        owners.push_back(objects[std::size_t(index)]);
      else
        ownersOk = false;
    }
    fOwners = std::move(owners);
  }
  const bool geometryOk = RestoreGeometryConnections(objects);
  const bool result = ownersOk && geometryOk;
  if (result || !willtryagain) {
    ClearRestoreGeometryInfo();
    fRestoreOwnersIDs.clear();
    fRestoreOwnersNames.clear();
    fNeedRestoreConnections = false;
  }
  return result;
}

bool TGeomObject::RestoreGeometryConnections(const TGeomObjectArray&) { return true; }

void TGeomObject::ClearRestoreGeometryInfo() {
  fRestoreGeometryIDs.clear();
  fRestoreGeometryNames.clear();
  fRestoreObjectIdentity.clear();
  fRestoreEarlierID = -1;
  fRestoreEarlierName.clear();
}

void TGeomObject::SetRestoreGeometryInfo(const std::string& name, int id) {
  fRestoreGeometryIDs = {id};
  fRestoreGeometryNames = {name};
}

void TGeomObject::AssignRestoreGeometryInfo(TGeomObject* geom) {
  if (geom) {
    SetRestoreGeometryInfo(geom->LinkedName(), geom->LinkedID());
    // An identity only given at this read names the object in this session alone: the link keeps
    // none, and binds again as the release that wrote the geometry's file bound it.
    fRestoreObjectIdentity = geom->IdentityGivenAtRead() ? std::string() : geom->ObjectIdentity();
    const bool earlier = geom->ReadWithoutIdentity() && !geom->IdentityGivenAtRead();
    fRestoreEarlierID = earlier ? geom->EarlierID() : -1;
    fRestoreEarlierName = earlier ? geom->EarlierName() : std::string();
  } else if (fRestoreGeometryIDs.size() != 1)
    SetRestoreGeometryInfo("", -1);
}

void TGeomObject::LoadGeometryIDAttributesToUntyped(TGeomObject* geom, TUntypedDataIO& untyped) {
  if (geom)
    TryLoadIDAttributesToUntyped(untyped, geom->LinkedID(), geom->LinkedName());
  else if (!fRestoreGeometryIDs.empty())
    TryLoadIDAttributesToUntyped(untyped, fRestoreGeometryIDs[0], fRestoreGeometryNames[0]);
  else
    TryLoadIDAttributesToUntyped(untyped, -1, "");
}

void TGeomObject::JudgeRestoreGeometry(const std::string& geometryIdentity, bool geometryStandsIn, TLinkMatch earlier,
                                       bool ownFile, bool geometryIdentityGivenAtRead) {
  // Never the object's own: copies of one file drew the same for objects made apart under one ID and
  // name. The link binds as one that stores none.
  if (!fRestoreGeometryIDs.empty() && !fRestoreGeometryNames.empty() &&
      IsDrawnEarlierIdentity(fRestoreObjectIdentity, fRestoreGeometryIdentity, fRestoreGeometryIDs[0],
                             fRestoreGeometryNames[0]))
    fRestoreObjectIdentity.clear();
  fRestoreMatch = JudgedLinkMatch(fRestoreGeometryIdentity, geometryIdentity, geometryStandsIn, earlier, ownFile,
                                  geometryIdentityGivenAtRead);
  fRestoreInOwnFile = ownFile && !geometryStandsIn;
}

bool TGeomObject::FindRestoreGeometry(const TGeomObjectArray& objects, TGeomObject*& geom) {
  fRestoredByIDAndName = fRestoreMisfit = false;
  if (fRestoreGeometryIDs.empty()) return false;
  const TStoredLinkKey link{fRestoreGeometryIDs[0], fRestoreGeometryNames[0], fRestoreObjectIdentity, fRestoreEarlierID,
                            fRestoreEarlierName, LinkedClass()};
  bool byIDAndName = false;
  const int i = IndexOfStoredLink(link, fRestoreMatch, objects, fRestoreInOwnFile, byIDAndName, true);
  if (i < 0) return false;
  TGeomObject* found = objects[std::size_t(i)];
  // In its own file an object whose identity the file dropped takes the link's only once the
  // dependant is judged to lie on it: a wrong one never keeps it.
  const bool takes = fRestoreInOwnFile && byIDAndName && !link.Identity.empty();
  if (takes && !LiesOnLinked(*found)) {
    fRestoreMisfit = true;
    return false;
  }
  if (takes) TakeLinkIdentity(*found, link.Identity);
  fRestoredByIDAndName = fRestoreMatch == TLinkMatch::lmIDAndName && (link.Identity.empty() || byIDAndName);
  geom = found;
  return true;
}

void TGeomObject::LoadLinkIdentitiesToUntyped(const TGeomObject* geom, TUntypedDataIO& untyped) const {
  untyped.WriteNamedData("GeometryIdentity", fRestoreGeometryIdentity);
  // An identity only given at this read is not in the geometry's file: the link stores none, and
  // binds at the next open as it did at this one.
  const std::string none;
  untyped.WriteNamedData("LinkedObjectIdentity",
                         geom ? (geom->IdentityGivenAtRead() ? none : geom->ObjectIdentity()) : fRestoreObjectIdentity);
  // While the identity is only given at this read the link's ID and name are those already.
  const bool earlier = geom ? geom->ReadWithoutIdentity() && !geom->IdentityGivenAtRead() : fRestoreEarlierID >= 0;
  if (!earlier) return;
  untyped.WriteNamedData("LinkedEarlierID", std::int32_t(geom ? geom->EarlierID() : fRestoreEarlierID));
  untyped.WriteNamedData("LinkedEarlierName", geom ? geom->EarlierName() : fRestoreEarlierName);
}

bool TGeomObject::ReadLinkIdentity(const std::string& dataname, TUntypedDataIO& untyped) {
  std::string named = untyped.NameForNotes(fName);
  if (named.empty()) named = ClassName();
  if (dataname == "LinkedEarlierID") {
    fPairKeysRead |= LinkedEarlierIDRead;
    return untyped.TryReadObjectIDByAttribute(fRestoreEarlierID, named, dataname);
  }
  if (dataname == "LinkedEarlierName") {
    fPairKeysRead |= LinkedEarlierNameRead;
    return untyped.TryReadDataByAttribute(fRestoreEarlierName);
  }
  if (dataname != "GeometryIdentity" && dataname != "LinkedObjectIdentity") return false;
  const bool geometry = dataname == "GeometryIdentity";
  return ReadStoredIdentity(untyped, dataname, named, "none (the link binds by ID and name)",
                            geometry ? fRestoreGeometryIdentity : fRestoreObjectIdentity);
}

void TGeomObject::SetRestoreGeometryPair(int index, int id, const std::string& name) {
  if (index < 0) return;
  if (int(fRestoreGeometryIDs.size()) <= index) {
    fRestoreGeometryIDs.resize(std::size_t(index) + 1, -1);
    fRestoreGeometryNames.resize(std::size_t(index) + 1);
  }
  fRestoreGeometryIDs[std::size_t(index)] = id;
  fRestoreGeometryNames[std::size_t(index)] = name;
}

TGeomBasic TGeomObject::GetGeomBasic() const { return GetClassGeomBasic(ClassType()); }

std::string TGeomObject::Information() const {
  std::string s = "ID = " + std::to_string(fID);
  if (fIsGenerated)
    s += std::string(1, CR) + "NOTE : OBJECT IS GENERATED" + CR + "GENERATOR = " +
         GetObjectDisplayTitle(fGenerator, true);
  s += std::string(1, CR) + CR + "LCS" + " : " + (fLCSys ? fLCSys->Information() : std::string()) + CR + CR;
  if (!fOwners.empty()) {
    s += std::string("Owners : ") + CR;
    for (TGeomObject* o : fOwners)
      if (o) s += o->Name() + "(" + std::to_string(o->ID()) + ")" + CR;
    s += CR;
  }
  return s;
}

TStringArray TGeomObject::Details() const { return {fName + " Details : "}; }

// ---------------------------------------------------------------------------------------------
// Free operations on arrays

int IndexOfGeomObject(const TGeomObject* object, const TGeomObjectArray& objects) {
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] == object) return int(i);
  return -1;
}

int IndexOfGeomObjectByIDAndName(int id, const std::string& name, const TGeomObjectArray& objects,
                                 bool followsID) {
  // A name the reader repaired (two objects of one name, a name the rule refuses) is still the name
  // the links stored with the object hold.
  const auto named = [&name](const TGeomObject* o) {
    return o->Name() == name || (!o->NameAsRead().empty() && o->NameAsRead() == name);
  };
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && objects[i]->ID() == id && named(objects[i])) return int(i);
  // Within the geometry that gave the ID a link follows its object by it: an object renamed after the
  // link was stored (by the user while the linking model was not loaded, or by the repair of a name a
  // reader refused) is still the one.
  return followsID ? IndexOfGeomObjectByID(id, objects) : -1;
}

TLinkMatch JudgedLinkMatch(const std::string& linkIdentity, const std::string& geometryIdentity,
                           bool geometryStandsIn, TLinkMatch earlier, bool ownFile, bool geometryIdentityGivenAtRead) {
  if (geometryStandsIn) return TLinkMatch::lmNone;
  if (!ownFile) return TLinkMatch::lmIDAndName;
  if (!linkIdentity.empty() && linkIdentity == geometryIdentity) return TLinkMatch::lmID;
  return linkIdentity.empty() || geometryIdentityGivenAtRead ? earlier : TLinkMatch::lmIDAndName;
}

namespace {

// The object of the ID that the match binds among those the filter lets through; -1 for none.
template <class Filter>
int IndexByMatch(int id, const std::string& name, TLinkMatch match, const TGeomObjectArray& objects,
                 const Filter& filter) {
  if (match == TLinkMatch::lmNone || id < 0) return -1;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const TGeomObject* o = objects[i];
    // An object read without an identity is named by the links of its file as that file stored it.
    if (!o || (o->ReadWithoutIdentity() ? o->EarlierID() : o->ID()) != id || !filter(*o)) continue;
    switch (match) {
      case TLinkMatch::lmID:
        return int(i);
      case TLinkMatch::lmIDAndNameInOwn:
        // The release that kept no highest ID gave a deleted object's ID again: the object its file
        // held under that ID and name (as stored, before any repair).
        if (o->ReadWithoutIdentity() ? o->EarlierName() == name : o->Name() == name) return int(i);
        break;
      default:
        if (o->Name() == name || (!o->NameAsRead().empty() && o->NameAsRead() == name) ||
            (o->ReadWithoutIdentity() && o->EarlierName() == name))
          return int(i);
        break;
    }
  }
  return -1;
}

}  // namespace

int IndexOfLinkedGeomObject(int id, const std::string& name, const std::string& objectIdentity, TLinkMatch match,
                            const TGeomObjectArray& objects, bool readWithoutIdentity) {
  // The object's identity names it alone: its ID and name may since have been given to another
  // (a copy of the problem, a partial save, Compress IDs).
  if (!objectIdentity.empty()) return IndexOfGeomObjectByLinkIdentity(objectIdentity, id, name, objects);
  // A link that stores none binds in its own file only an object read from a file that stored none:
  // never one made since, whose identity is its own.
  if (readWithoutIdentity)
    return IndexByMatch(id, name, match, objects, [](const TGeomObject& o) { return o.ReadWithoutIdentity(); });
  if (match == TLinkMatch::lmNone) return -1;
  return IndexOfGeomObjectByIDAndName(id, name, objects, match == TLinkMatch::lmID);
}

int IndexOfGeomObjectGivenItsIdentityAtRead(int id, const std::string& name, TLinkMatch match,
                                            const TGeomObjectArray& objects, TClass linked) {
  return IndexByMatch(id, name, match, objects, [linked](const TGeomObject& o) {
    return o.IdentityGivenAtRead() && (!linked || o.InheritsFrom(linked));
  });
}

int IndexOfStoredLink(const TStoredLinkKey& link, TLinkMatch match, const TGeomObjectArray& objects, bool ownFile,
                      bool& byIDAndName, bool judgesEvidence) {
  byIDAndName = false;
  if (link.Identity.empty()) return IndexOfLinkedGeomObject(link.ID, link.Name, link.Identity, match, objects, ownFile);
  int i = IndexOfGeomObjectByLinkIdentity(link.Identity, link.ID, link.Name, objects);
  if (i >= 0 || IndexOfGeomObjectByIdentity(link.Identity, objects) >= 0) return i;
  const auto ofClass = [&link](const TGeomObject& o) { return !link.Class || o.InheritsFrom(link.Class); };
  if (!ownFile) {
    // Another problem's geometry (a copy loaded in place of the problem's own) holds none of the
    // identities given here: the link binds as it bound before its identity was stored, by ID and name
    // in the file its object was first read from (else its own), where its caller judges that it lies
    // on what it binds.
    if (!judgesEvidence || match != TLinkMatch::lmIDAndName) return -1;
    if (link.EarlierID >= 0) i = IndexByMatch(link.EarlierID, link.EarlierName, match, objects, ofClass);
    if (i < 0) i = IndexByMatch(link.ID, link.Name, match, objects, ofClass);
    byIDAndName = i >= 0;
    return i;
  }
  // An earlier release that saved the geometry file again, or its own file put back (a backup),
  // dropped the identities it did not know. The ID and name that file stored the object under name it
  // first: Compress IDs or a rename made since gave its ID and name here to others (of any class).
  if (link.EarlierID >= 0 && match != TLinkMatch::lmNone)
    i = IndexOfGeomObjectGivenItsIdentityAtRead(link.EarlierID, link.EarlierName, TLinkMatch::lmIDAndNameInOwn,
                                                objects, link.Class);
  if (i < 0) i = IndexOfGeomObjectGivenItsIdentityAtRead(link.ID, link.Name, match, objects, link.Class);
  byIDAndName = i >= 0;
  return i;
}

void TakeLinkIdentity(TGeomObject& taker, const std::string& identity) {
  taker.SetObjectIdentity(identity);
  taker.SetIdentityGivenAtRead(false);
  taker.SetIdentityTakenFromLink(true);
}

int IndexOfGeomObjectByLinkIdentity(const std::string& identity, int id, const std::string& name,
                                    const TGeomObjectArray& objects) {
  const int found = IndexOfGeomObjectByIdentity(identity, objects, id);
  const auto named = [&](const TGeomObject* o) {
    return o->ID() == id && (o->Name() == name || (!o->NameAsRead().empty() && o->NameAsRead() == name));
  };
  // Two objects stored with one identity (a copied record): the link binds the one of its ID and name.
  int shared = -1;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && !objects[i]->SharedStoredIdentity().empty() && objects[i]->SharedStoredIdentity() == identity) {
      if (named(objects[i])) return int(i);
      shared = int(i);
    }
  if (shared < 0 || found < 0 || named(objects[std::size_t(found)])) return found;
  return -1;
}

int IndexOfGeomObjectByIdentity(const std::string& identity, const TGeomObjectArray& objects, int hintID) {
  if (identity.empty()) return -1;
  const int hinted = IndexOfGeomObjectByID(hintID, objects);
  if (hinted >= 0 && objects[std::size_t(hinted)]->ObjectIdentity() == identity) return hinted;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && objects[i]->ObjectIdentity() == identity) return int(i);
  return -1;
}

int IndexOfGeomObjectByID(int id, const TGeomObjectArray& objects) {
  if (id < 0) return -1;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && objects[i]->ID() == id) return int(i);
  return -1;
}

int IndexOfGeomObjectByName(const std::string& name, const TGeomObjectArray& objects) {
  for (std::size_t i = objects.size(); i-- > 0;)
    if (objects[i] && objects[i]->Name() == name) return int(i);
  return -1;
}

int IndexesOfGeomObjects(const TIntArray& ids, const TStringArray& names, const TGeomObjectArray& objects,
                         TIntArray& indexes) {
  const std::size_t n = std::min(ids.size(), names.size());
  indexes.assign(n, -1);
  int found = 0;
  for (std::size_t i = 0; i < n; ++i) {
    indexes[i] = IndexOfGeomObjectByIDAndName(ids[i], names[i], objects);
    if (indexes[i] >= 0) ++found;
  }
  return found;
}

void AddObjectsTo(const TGeomObjectArray& objects, bool withGenerated, TGeomObjectArray& target) {
  for (TGeomObject* o : objects)
    if (o) o->AddToObjects(withGenerated, target);
}

void AddGeneratedObjects(TGeomObjectArray& objects) {
  const std::size_t n = objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    TGeomObject* o = objects[i];
    if (!o) continue;
    for (int k = 0; k < o->GeneratedObjectsNumber(); ++k)
      if (TGeomObject* g = o->GetGeneratedObjects(k)) g->AddToObjects(true, objects);
  }
}

bool AddObjectsWithNewIDs(TGeomObjectArray& objects, bool withGenerated, TGeomObjectArray& target) {
  const bool ok = TGeomObject::SetNewIDs(objects);
  if (ok) AddObjectsTo(objects, withGenerated, target);
  return ok;
}

int SetObjectsSelected(bool selected, const TGeomObjectArray& objects) {
  for (TGeomObject* o : objects)
    if (o) o->SetSelected(selected);
  return int(objects.size());
}

bool RemoveGeomObject(const TGeomObject* object, TGeomObjectArray& objects) {
  const int i = IndexOfGeomObject(object, objects);
  if (i < 0) return false;
  objects.erase(objects.begin() + i);
  return true;
}

int RemoveGeomObjects(const TGeomObjectArray& toRemove, bool, TGeomObjectArray& objects) {
  int n = 0;
  for (TGeomObject* o : toRemove)
    if (RemoveGeomObject(o, objects)) ++n;
  return n;
}

bool DeleteGeomObject(TGeomObject* object, bool destroy, TGeomObjectArray& objects) {
  if (!object || !object->CanBeDeleted()) return false;
  if (!RemoveGeomObject(object, objects)) return false;
  if (destroy) Free(object);
  return true;
}

int DeleteGeomObjects(const TGeomObjectArray& toDelete, bool destroy, TGeomObjectArray& objects) {
  int n = 0;
  for (TGeomObject* o : toDelete)
    if (DeleteGeomObject(o, destroy, objects)) ++n;
  return n;
}

bool DestroyGeomObjects(TGeomObjectArray& objects, std::string& errors) {
  errors.clear();
  bool ok = true;
  TFinally empty([&objects] { objects.clear(); });
  for (std::size_t i = objects.size(); i-- > 0;) {
    TGeomObject* o = objects[i];
    if (!o) continue;
    objects[i] = nullptr;
    try {
      Free(o);
    } catch (const std::exception& e) {
      errors += std::string(e.what()) + CR;
      ok = false;
    }
  }
  return ok;
}

void OrderBuiltOnFirst(TGeomObjectArray& objects) {
  const std::size_t n = objects.size();
  std::unordered_map<const TGeomObject*, std::size_t> position;
  for (std::size_t i = 0; i < n; ++i)
    if (objects[i]) position.emplace(objects[i], i);
  // owners[i]: where the owners of object i are; pending[i]: the objects that object i is built on
  // that are not placed yet.
  std::vector<std::vector<std::size_t>> owners(n);
  std::vector<std::size_t> pending(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!objects[i]) continue;
    // A generator counts as built on what it generated: a solid holds its generated faces without
    // being listed among their owners.
    TGeomObjectArray above = objects[i]->Owners();
    above.push_back(objects[i]->Generator());
    for (const TGeomObject* owner : above) {
      const auto at = position.find(owner);
      if (at == position.end() || at->second == i) continue;
      owners[i].push_back(at->second);
      ++pending[at->second];
    }
  }
  // Kahn's order, taking the first ready object each time.
  std::set<std::size_t> ready;
  for (std::size_t i = 0; i < n; ++i)
    if (pending[i] == 0) ready.insert(i);
  std::vector<bool> placed(n, false);
  TGeomObjectArray ordered;
  ordered.reserve(n);
  while (!ready.empty()) {
    const std::size_t i = *ready.begin();
    ready.erase(ready.begin());
    placed[i] = true;
    ordered.push_back(objects[i]);
    for (std::size_t w : owners[i])
      if (--pending[w] == 0) ready.insert(w);
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!placed[i]) ordered.push_back(objects[i]);
  objects = std::move(ordered);
}

bool DestroyLinkedGeomObjects(TGeomObjectArray& objects, std::string& errors) {
  // A generator whose read failed still frees what it generated (its reader discards it alone
  // elsewhere): here those objects are in the array, and freed from it.
  for (TGeomObject* o : objects)
    if (o) o->SetDestroyGenerated(false);
  std::stable_partition(objects.begin(), objects.end(), [](const TGeomObject* o) { return o && o->IsGenerated(); });
  OrderBuiltOnFirst(objects);
  return DestroyGeomObjects(objects, errors);
}

TStringArray GetSelectedObjectsDetails(const TGeomObjectArray& objects) {
  TStringArray lines;
  for (TGeomObject* o : objects) {
    if (!o || !o->Selected()) continue;
    lines.emplace_back();
    for (std::string& l : o->Details()) lines.push_back(std::move(l));
    lines.push_back(std::string(50, '-'));
  }
  return lines;
}

void PlotGeomObjects(const TGeomObjectArray& objects, bool withFocused) {
  for (TGeomObject* o : objects)
    if (o) o->Plot();
  if (withFocused) PlotFocusedObjects(objects);
}

void PlotFocusedObjects(const TGeomObjectArray& objects) {
  for (TGeomObject* o : objects)
    if (o && o->Focused()) o->PlotFocused();
}

void PlotBasicObjects(TGeomBasic basic, const TGeomObjectArray& objects, bool withFocused) {
  const TClass cls = basic == TGeomBasic::gbBase ? nullptr : GeomBasicClasses()[std::size_t(basic)];
  if (cls)
    for (TGeomObject* o : objects)
      if (o && o->InheritsFrom(cls)) o->Plot();
  if (withFocused) PlotFocusedObjects(objects);
}

bool IsNonBasicObject(const TGeomObject* object) {
  if (!object) return false;
  return GetClassGeomBasic(object->ClassType()) == TGeomBasic::gbBase;
}

void PlotNonBasicObjects(const TGeomObjectArray& objects) {
  for (TGeomObject* o : objects)
    if (IsNonBasicObject(o)) o->Plot();
}

int CountSelectedObjects(const TGeomObjectArray& objects) {
  int n = 0;
  for (TGeomObject* o : objects)
    if (o && o->Selected()) ++n;
  return n;
}

int CountSelectedBasicObjects(const TGeomObjectArray& objects, TGeomBasic basic) {
  const TClass cls = basic == TGeomBasic::gbBase ? nullptr : GeomBasicClasses()[std::size_t(basic)];
  if (!cls) return 0;
  int n = 0;
  for (TGeomObject* o : objects)
    if (o && o->Selected() && o->InheritsFrom(cls)) ++n;
  return n;
}

bool IsNotGenerated(TObject* object) {
  auto* g = AsClass<TGeomObject>(object);
  return !(g && g->IsGenerated());
}

bool ReadStoredOrdinal(TUntypedDataIO& untyped, int count, std::uint8_t& value) {
  std::int32_t ordinal = 0;
  if (!untyped.TryReadAnyIntByAttribute(ordinal)) return false;
  if (ordinal < 0 || ordinal >= count) return false;
  value = static_cast<std::uint8_t>(ordinal);
  return true;
}

void FocusGeomObject(TGeomObject* object, bool focus) {
  if (object) object->SetFocused(focus);
}

bool CopyGeomObjects(const TGeomObjectArray& objects, TGeomObjectArray& target, int& sourceCount, int& addedCount) {
  // The stored form goes through memory: a fixed file name in the working directory would overwrite
  // a user's file of that name and could be raced by another copy.
  TObjectArray read;
  bool readWhole = false;
  {
    TMemoryDataIO io;
    io.SetName("__geomobjects");
    if (!io.BeginWriting(u'A')) return false;
    const TObjectArray sources(objects.begin(), objects.end());
    if (!TUntypedDataIO::TryLoadObjectsByClass(io, sources, false, nullptr)) return false;
    if (!io.EndWriting()) return false;
    if (!io.BeginReading(u'A', true, false)) return false;
    readWhole = TUntypedDataIO::TryReadObjectsByClass(io, FindGeomObjectClassByName, false, read) &&
                io.EndReading(true, true);
  }
  TGeomObjectArray copies;
  for (TObject* o : read) {
    if (auto* g = AsClass<TGeomObject>(o))
      copies.push_back(g);
    else
      Free(o);
  }
  if (!readWhole) {
    // The copies read so far hold what they generated, and solids their faces.
    AddGeneratedObjects(copies);
    std::string ignored;
    DestroyLinkedGeomObjects(copies, ignored);
    return false;
  }
  sourceCount = int(objects.size());
  TGeomObject::RemoveObjectsOwnersAndRestoreInfo(true, copies);
  AddGeneratedObjects(copies);
  TGeomObject::RestoreObjectsConnections(true, copies);
  try {
    TGeomObject::SetNewIDs(copies);
  } catch (...) {
    // No ID left for them: the copies go, and the target stays as it was.
    std::string ignored;
    DestroyLinkedGeomObjects(copies, ignored);
    throw;
  }
  TGeomObject::SetCopyNames(copies);
  const std::size_t n = target.size();
  AddObjectsTo(copies, false, target);
  addedCount = int(target.size() - n);
  return TGeomObject::RestoreObjectsConnections(false, target);
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TGeomObject)
    .RecordKeys({"Name", "ID", "LocalSystem", "Owners", "Quality", "SignMode", "PColor", "LColor", "FColor",
                 "FocusedColor", "SColor", "Vectored", "Edged", "Directioned", "VectorPlotScale", "Filled", "Lined",
                 "Pointed", "Focused", "Selected", "AngleUnits", "Alpha", "AlphaEnabled", "LineWidth", "NeedReplot",
                 "Generated"})
    .Property("Name", &TGeomObject::Name, &TGeomObject::SetName)
    .Property("ID", &TGeomObject::ID)
    .Property("Selected", &TGeomObject::Selected, &TGeomObject::SetSelected)
    .Property("LineWidth", &TGeomObject::LineWidth, &TGeomObject::SetLineWidth)
        .Range(MinGeomLineWidth, MaxGeomLineWidth, TOutOfRangeOnRead::NearestBound)
    .Property("Alpha", &TGeomObject::Alpha, &TGeomObject::SetAlpha)
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Method("LoadByNames", &TGeomObject::LoadByNames)
    .Method("ReadByNames", &TGeomObject::ReadByNames)
    .Method("Information", &TGeomObject::Information)
    .Method("ReFreshBeforeEditing", &TGeomObject::ReFreshBeforeEditing)
    .Method("HideOldInstance", &TGeomObject::HideOldInstance)
    .Method("ReFreshAfterEditing", &TGeomObject::ReFreshAfterEditing)
    .Method(ReferenceRefusalMethod, &TGeomObject::ReferenceRefusal)
VELTRA_END_CLASS

}  // namespace veltra
