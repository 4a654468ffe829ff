#include "Geometry.Solids.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "BaseWrappers.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "Geometry.Lines.h"
#include "Geometry.Utils.h"
#include "IO.Untyped.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

// ---------------------------------------------------------------------------------------------
// TBaseSolid

void TBaseSolid::Create() {
  TGeomObject::Create();
  SetFilled(true);
  SetLined(false);
  SetPointed(false);
  SetFColor({0.4f, 0.4f, 0.5f});
  SetName(std::string(GeomBasicNames[std::size_t(TGeomBasic::gbSolid)]) + std::to_string(ID()));
  SetSignMode(TSignMode::smNone);
}

void TBaseSolid::BeforeDestruction() {
  for (TBaseSurface* s : fSurfaces)
    if (s) s->DeleteOwner(this);
  fSurfaces.clear();
  TGeomObject::BeforeDestruction();
}

TBaseSurface* TBaseSolid::GetSurfaces(int index) const {
  if (index < 0 || index >= SurfaceNumber()) return nullptr;
  return fSurfaces[std::size_t(index)];
}

int TBaseSolid::SelectSurfaces(bool selection) {
  int changed = 0;
  for (TBaseSurface* s : fSurfaces)
    if (s && s->Selected() != selection) {
      s->SetSelected(selection);
      ++changed;
    }
  return changed;
}

bool TBaseSolid::AssignOwnership() {
  bool assigned = false;
  for (TBaseSurface* s : fSurfaces)
    if (s) {
      s->AddOwner(this);
      assigned = true;
    }
  return assigned;
}

void TBaseSolid::SetQuality(TGraphicsQuality value) {
  TGeomObject::SetQuality(value);
  for (TBaseSurface* s : fSurfaces) {
    if (!s) continue;
    s->SetQuality(value);
    for (int i = 0; i < s->LinesNumber(); ++i)
      if (TGeomObject* line = s->GetLines(i)) line->SetQuality(value);
  }
  ReFreshGeometry();
}

void TBaseSolid::CalculateSurfaceArea() {
  fSurfaceArea = 0;
  for (const TBaseSurface* s : fSurfaces)
    if (s) fSurfaceArea += s->SurfaceArea();
}

void TBaseSolid::CalculateVolume() {
  // Divergence theorem with the field x / 3: the sum over the elements of A (c . n), component by
  // component, then the three components added. Signed: inward normals give a negative volume.
  TVector total = ZeroVector;
  for (const TBaseSurface* s : fSurfaces) {
    if (!s) continue;
    const TVectorArray centres = s->GetElementNodes();
    const TVectorArray normals = s->GetElementNormals();
    const TArray areas = s->ElementSurfaces();
    const std::size_t n = std::min({centres.size(), normals.size(), areas.size()});
    for (std::size_t i = 0; i < n; ++i)
      total = VectorSum(total, ScaledVector(VectorComponentProduct(centres[i], normals[i]), areas[i]));
  }
  fVolume = VectorComponentSum(total) / 3;
}

void TBaseSolid::CalculateCenter() {
  fCenter = ZeroVector;
  if (fSurfaceArea == 0) return;
  for (const TBaseSurface* s : fSurfaces)
    if (s) fCenter = VectorSum(fCenter, ScaledVector(s->Center(), s->SurfaceArea() / fSurfaceArea));
}

void TBaseSolid::ReFreshGeometry() {
  TGeomObject::ReFreshGeometry();
  CalculateSurfaceArea();
  CalculateVolume();
  CalculateCenter();
}

void TBaseSolid::RemoveReference(TGeomObject* object) {
  // A surface given twice is let go of in every place.
  if (!object || std::erase(fSurfaces, object) == 0) return;
  ReFreshGeometry();
}

TBoundingBox TBaseSolid::CalculateBoundingBox() const {
  TBoundingBox box = UndefinedBoundingBox;
  for (const TBaseSurface* s : fSurfaces)
    if (s) box = box + s->CalculateBoundingBox();
  return box;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TBaseSolid::Plot() {
  _FocusedPlot = false;
  TGeomObject::Plot();
}

void TBaseSolid::PlotFocused() {
  _FocusedPlot = true;
  TGeomObject::PlotFocused();
}

void TBaseSolid::PlotObject(bool) {
  PlotFaces();
  PlotEdges();
  DrawSign();
}

void TBaseSolid::PlotEdges() {
  if (!Lined()) return;
  for (TBaseSurface* s : fSurfaces)
    if (s) s->PlotLines(LColor(), LineWidth(), _FocusedPlot);
}

void TBaseSolid::PlotFaces() {
  if (!Filled() && !_FocusedPlot) return;
  const bool focused = _FocusedPlot;
  for (TBaseSurface* s : fSurfaces) {
    if (!s) continue;
    const bool filled = s->Filled(), lined = s->Lined(), edged = s->Edged();
    const float alpha = s->Alpha();
    // The stored colour, not the selection colour the reader gives a selected face.
    const TRGB colour = focused ? s->FocusedColor() : s->StoredFColor();
    TFinally restore([&] {
      s->SetFilled(filled);
      s->SetLined(lined);
      s->SetEdged(edged);
      s->SetAlpha(alpha);
      if (focused)
        s->SetFocusedColor(colour);
      else
        s->SetFColor(colour);
    });
    s->SetFilled(!focused);
    s->SetLined(false);
    s->SetEdged(focused);
    s->SetAlpha(Alpha());
    if (focused) {
      s->SetFocusedColor(FocusedColor());
      s->PlotFocused();
    } else {
      s->SetFColor(FColor());
      s->Plot();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Persistence and information

std::string TBaseSolid::Information() const {
  std::string s = TGeomObject::Information() + "Material Name = " + fMaterialName + CR + "Volume = " +
                  FloatToStr(fVolume) + CR + "Surface Area = " + FloatToStr(fSurfaceArea) + CR +
                  "Surface Number = " + std::to_string(SurfaceNumber());
  if (SurfaceNumber() > 0) {
    s += std::string(1, CR) + "Surfaces : ";
    for (TBaseSurface* surface : fSurfaces) s += std::string(1, CR) + GetObjectDisplayTitle(surface, true);
  }
  return s;
}

bool TBaseSolid::LoadByNames(TUntypedDataIO& untyped) {
  if (!TGeomObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("SurfacesArea", fSurfaceArea);
  untyped.WriteNamedDataFloat("Volume", fVolume);
  untyped.WriteNamedData("Center", fCenter);
  untyped.WriteNamedData("MaterialName", fMaterialName);
  return true;
}

bool TBaseSolid::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  if (dataname == "SurfacesArea") return untyped.TryReadDataByAttributeFloat(fSurfaceArea);
  if (dataname == "Volume") return untyped.TryReadDataByAttributeFloat(fVolume);
  if (dataname == "Center") return untyped.TryReadDataByAttribute(fCenter);
  if (dataname == "MaterialName") return untyped.TryReadDataByAttribute(fMaterialName);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TSolidBody

void TSolidBody::Create(const TSurfaceArray& sources) {
  TBaseSolid::Create();
  fSurfaces = sources;
  AssignOwnership();
  ReFreshGeometry();
}

bool TSolidBody::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBaseSolid::RestoreGeometryConnections(objects)) return false;
  const std::size_t n = std::min(RestoreGeometryIDs().size(), RestoreGeometryNames().size());
  bool result = true;
  fSurfaces.assign(n, nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    const int k = IndexOfGeomObjectByIDAndName(RestoreGeometryIDs()[i], RestoreGeometryNames()[i], objects);
    TBaseSurface* surface = k >= 0 ? AsClass<TBaseSurface>(objects[std::size_t(k)]) : nullptr;
    if (!surface) {
      result = false;
      continue;
    }
    fSurfaces[i] = surface;
    SetRestoreGeometryPair(int(i), -1, "");
  }
  AssignOwnership();
  return result;
}

bool TSolidBody::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseSolid::LoadByNames(untyped)) return false;
  const TGeomObjectArray surfaces(fSurfaces.begin(), fSurfaces.end());
  return untyped.WriteNamedDataByMethod(
      "Surfaces", [&](TUntypedDataIO& io) {
        LoadIDAttributesArrayToUntyped(surfaces, io);
        return true;
      });
}

bool TSolidBody::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseSolid::ReadByName(dataname, untyped)) return true;
  if (dataname != "Surfaces") return false;
  TIntArray ids;
  TStringArray names;
  if (!ReadIDAttributesArrayFromUntyped(untyped, ids, names)) return false;
  ClearRestoreGeometryInfo();
  for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i) SetRestoreGeometryPair(int(i), ids[i], names[i]);
  fNeedRestoreConnections = true;
  return true;
}

VELTRA_BEGIN_CLASS(TBaseSolid)
    .Property("SignMode", &TBaseSolid::SignMode, &TBaseSolid::SetSignMode)
    .Property("Lined", &TBaseSolid::Lined, &TBaseSolid::SetLined)
    .Property("Filled", &TBaseSolid::Filled, &TBaseSolid::SetFilled)
    .Property("Quality", &TBaseSolid::Quality, &TBaseSolid::SetQuality)
    .Property("LineColor", &TBaseSolid::LineColor, &TBaseSolid::SetLineColor).CallerFreesValue()
    .Property("FilledColor", &TBaseSolid::FilledColor, &TBaseSolid::SetFilledColor).CallerFreesValue()
    .Property("SurfaceNumber", &TBaseSolid::SurfaceNumber)
    .Property("SurfaceArea", &TBaseSolid::SurfaceArea)
    .Property("Volume", &TBaseSolid::Volume)
    .Property("MaterialName", &TBaseSolid::MaterialName, &TBaseSolid::SetMaterialName)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSolidBody) VELTRA_END_CLASS

// ---------------------------------------------------------------------------------------------
// Centroid of the enclosed volume

namespace {

// The signed volume and its first moment about the origin of the sums.
struct TVolumeMoments {
  TFloat Volume = 0;
  TVector Moment = ZeroVector;
  TVector Area = ZeroVector;  // the sum of the oriented areas: none for a closed surface
  TFloat UnsignedArea = 0;
};

// +1 when the surface's normal turns like du x dv of its map, -1 when against it, 0 when the
// surface has no area to tell by. The normal (inversion included) is what the solid's volume is
// oriented by; the map's own turn is read from differences of its points, which every kind of
// surface gives alike, rather than from the tangents each kind reports in its own way.
TFloat MapOrientation(const TBaseSurface& surface) {
  constexpr int k = 8;
  constexpr TFloat h = 0.25 / k;
  TFloat agreement = 0;
  for (int a = 0; a < k; ++a)
    for (int b = 0; b < k; ++b) {
      const TFloat u = (a + 0.5) / k, v = (b + 0.5) / k;
      TVector point, tangent1, tangent2, normal;
      surface.GeometryAt(u, v, point, tangent1, tangent2, normal, false);
      const TVector du = VectorDifference(surface.PointAt(u + h, v), surface.PointAt(u - h, v));
      const TVector dv = VectorDifference(surface.PointAt(u, v + h), surface.PointAt(u, v - h));
      const TVector turn = VectorProduct(du, dv);
      const TFloat size = VectorNorm(normal) * VectorNorm(turn);
      if (size > 0) agreement += ScalarProduct(normal, turn) / size;
    }
  return agreement > 0 ? 1 : agreement < 0 ? -1 : 0;
}

// Adds the tetrahedra from origin to the triangles of an n x n grid over the surface's parameter
// square, each cell cut along its diagonal, turned by orientation.
void AddSurfaceMoments(const TBaseSurface& surface, int n, TFloat orientation, const TVector& origin,
                       TVolumeMoments& sums) {
  const std::size_t row = std::size_t(n) + 1;
  TVectorArray points(row * row);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      points[std::size_t(i) * row + std::size_t(j)] =
          VectorDifference(surface.PointAt(TFloat(i) / n, TFloat(j) / n), origin);
  const auto add = [&](const TVector& a, const TVector& b, const TVector& c) {
    const TFloat v = orientation * ScalarProduct(a, VectorProduct(b, c)) / 6;
    const TVector area = ScaledVector(VectorProduct(VectorDifference(b, a), VectorDifference(c, a)), orientation / 2);
    sums.Volume += v;
    sums.Area = VectorSum(sums.Area, area);
    sums.UnsignedArea += VectorNorm(area);
    sums.Moment = VectorSum(sums.Moment, ScaledVector(VectorSum(VectorSum(a, b), c), v / 4));
  };
  for (std::size_t i = 0; i < std::size_t(n); ++i)
    for (std::size_t j = 0; j < std::size_t(n); ++j) {
      const TVector& p00 = points[i * row + j];
      const TVector& p10 = points[(i + 1) * row + j];
      const TVector& p11 = points[(i + 1) * row + j + 1];
      const TVector& p01 = points[i * row + j + 1];
      add(p00, p10, p11);
      add(p00, p11, p01);
    }
}

bool IsFinite(const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

TVector VolumeCentroid(const TBaseSolid& solid) {
  // The polyhedron's error falls as the square of the grid step on each smooth face; two grids,
  // one twice as fine, cancel that term.
  constexpr int coarse = 32;
  const TVector origin = IsFinite(solid.Center()) ? solid.Center() : ZeroVector;
  TVolumeMoments sums[2];
  try {
    for (const TBaseSurface* s : solid.SurfaceList()) {
      if (!s) continue;
      const TFloat orientation = MapOrientation(*s);
      if (orientation == 0) continue;
      AddSurfaceMoments(*s, coarse, orientation, origin, sums[0]);
      AddSurfaceMoments(*s, 2 * coarse, orientation, origin, sums[1]);
    }
  } catch (const std::exception&) {
    // A face that cannot be evaluated everywhere gives no centroid; the centre still stands.
    return solid.Center();
  }
  const TFloat volume = (4 * sums[1].Volume - sums[0].Volume) / 3;
  TVector moment;
  for (std::size_t k = 0; k < 3; ++k) moment[k] = (4 * sums[1].Moment[k] - sums[0].Moment[k]) / 3;
  // Faces that leave a hole (their oriented areas do not cancel) or enclose nothing have no
  // centroid of their own.
  if (!(VectorNorm(sums[1].Area) <= 1e-3 * sums[1].UnsignedArea) ||
      !(std::fabs(volume) > 1e-9 * std::pow(sums[1].UnsignedArea, 1.5)))
    return solid.Center();
  const TVector centroid = VectorSum(origin, ScaledVector(moment, 1 / volume));
  return IsFinite(centroid) ? centroid : solid.Center();
}

}  // namespace veltra
