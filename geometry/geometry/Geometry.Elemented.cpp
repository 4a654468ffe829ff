#include "Geometry.Elemented.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "BaseWrappers.h"
#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Mesh.h"
#include "ObjectNames.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

// ---------------------------------------------------------------------------------------------
// TElementedObject

void TElementedObject::Create() {
  CreatePlotElements();
  if (fPlotElems) fPlotElems->SetGenerator(this);
  TGeomObject::Create();
  if (fPlotElems) fPlotElems->SetFocusedColor(FocusedColor());
}

void TElementedObject::Create(const TBaseSystem* sys) {
  Create();
  // A nil system keeps the default one, as for every geometry object: an elemented object without
  // a system could convert none of its nodes.
  if (sys) SetLocalSystemUnjudged(sys);
}

void TElementedObject::BeforeDestruction() {
  FreeAndNil(fPlotElems);
  TGeomObject::BeforeDestruction();
}

void TElementedObject::CreateDefaultSystem() {
  FreeAndNil(fLCSys);
  fLCSys = NewDefaultSystem();
  if (fPlotElems) {
    // The mesh keeps a system of its own; it is still empty, so nothing is converted.
    TBaseSystem* fresh = NewDefaultSystem();
    fPlotElems->AssignLocalSystem(fresh);
    Free(fresh);
  }
}

void TElementedObject::EnsurePlotElements() {
  if (fPlotElems) return;
  CreatePlotElements();
  if (!fPlotElems) return;
  fPlotElems->SetGenerator(this);
  fPlotElems->SetLocalSystemUnjudged(fLCSys);
}

TVector TElementedObject::Center() const { return fPlotElems ? fPlotElems->Center() : ZeroVector; }

void TElementedObject::PlotObject(bool useAlpha) {
  if (fPlotElems) fPlotElems->PlotObject(useAlpha);
  DrawSign();
}

void TElementedObject::ReFreshGeometry() {
  TGeomObject::ReFreshGeometry();
  EnsurePlotElements();
  GeneratePlotElements();
  UpdateMeasures();
  ReFreshOwners();
}

#define VELTRA_PASS_ON(Writer, Type)                     \
  void TElementedObject::Writer(Type value) {            \
    TGeomObject::Writer(value);                          \
    if (fPlotElems) fPlotElems->Writer(value);           \
  }
VELTRA_PASS_ON(SetBlockColor, bool)
VELTRA_PASS_ON(SetFilled, bool)
VELTRA_PASS_ON(SetLined, bool)
VELTRA_PASS_ON(SetPointed, bool)
VELTRA_PASS_ON(SetVectored, bool)
VELTRA_PASS_ON(SetVectorPlotScale, float)
VELTRA_PASS_ON(SetAlpha, float)
VELTRA_PASS_ON(SetAlphaEnabled, bool)
VELTRA_PASS_ON(SetSelected, bool)
VELTRA_PASS_ON(SetLineWidth, float)
VELTRA_PASS_ON(SetPColor, const TRGB&)
VELTRA_PASS_ON(SetLColor, const TRGB&)
VELTRA_PASS_ON(SetFColor, const TRGB&)
VELTRA_PASS_ON(SetAngleUnits, TAngleUnit)
VELTRA_PASS_ON(ReservedHook, bool)
VELTRA_PASS_ON(SetEdged, bool)
#undef VELTRA_PASS_ON

void TElementedObject::SetFocused(bool value) {
  // The highlight is the mesh's: the object only keeps the flag.
  fFocused = value;
  if (fPlotElems) fPlotElems->SetFocused(value);
}

void TElementedObject::SetFocusedColor(const TRGB& value) {
  fFocusedColor = value;
  if (fPlotElems) fPlotElems->SetFocusedColor(value);
}

void TElementedObject::SetQuality(TGraphicsQuality value) {
  TGeomObject::SetQuality(value);
  if (fPlotElems) fPlotElems->SetQuality(value);
  EnsurePlotElements();
  GeneratePlotElements();
}

void TElementedObject::SetLocalSystemUnjudged(const TBaseSystem* value) {
  CopyLocalSystem(value);
  if (fPlotElems) fPlotElems->SetLocalSystemUnjudged(fLCSys);
  ReFreshGeometry();
  UpdateMeasures();
}

TBoundingBox TElementedObject::CalculateBoundingBox() const {
  return fPlotElems ? fPlotElems->CalculateBoundingBox() : UndefinedBoundingBox;
}

TStringArray TElementedObject::Details() const {
  TStringArray d = TGeomObject::Details();
  if (fPlotElems) {
    d.emplace_back();
    for (std::string& s : fPlotElems->Details()) d.push_back(std::move(s));
  }
  return d;
}

bool TElementedObject::LoadByNames(TUntypedDataIO& untyped) {
  if (!TGeomObject::LoadByNames(untyped)) return false;
  return TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "PlotElems", fPlotElems);
}

bool TElementedObject::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  if (dataname == "PlotElems") {
    TObject* read = nullptr;
    const bool ok = TUntypedDataIO::TryReadHeldObjectByClass(untyped, FindGeomObjectClassByName, fPlotElems, read);
    if (read && read == fPlotElems) return ok;
    if (read && !read->InheritsFrom(TPlotElements::StaticClass())) FreeAndNil(read);
    FreeAndNil(fPlotElems);
    fPlotElems = static_cast<TPlotElements*>(read);
    if (fPlotElems) fPlotElems->SetGenerator(this);
    return ok;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TWorkingSpace

void TWorkingSpace::Create() {
  fMin = {0, 0, 0};
  fMax = {1, 1, 1};
  fDivision = {10, 10, 10};
  TElementedObject::Create();
  SetName("WorkingSpace" + std::to_string(ID()));
  SetFilled(false);
  SetLined(true);
  SetPointed(false);
  GeneratePlotElements();
}

void TWorkingSpace::SetName(const std::string& value) {
  RequireObjectName(value, NameKind(), {});
  TElementedObject::SetName(value);
}

void TWorkingSpace::SetMin(int k, TFloat value) {
  RequireDeclared(*this, "X" + std::to_string(k) + "Min", value);
  fMin[std::size_t(k - 1)] = value;
  GeneratePlotElements();
}

void TWorkingSpace::SetMax(int k, TFloat value) {
  RequireDeclared(*this, "X" + std::to_string(k) + "Max", value);
  fMax[std::size_t(k - 1)] = value;
  GeneratePlotElements();
}

namespace {

// The most cells the three planes of the space may have together. The space is only drawn, and each
// cell costs some two hundred bytes and its share of every rebuild (some ten microseconds): forty
// thousand cells (a space of 100 x 100 x 100 has 30 000) are some 8 MB and a fraction of a second,
// more than a drawing can show. (Division 1 = 1 000 000 beside two of 10 would be 2 * 10^7 cells:
// gigabytes, and the program would stop answering.)
constexpr std::int64_t MaxWorkingSpaceCells = 40000;

// The cells of a plane of divisions a and b: none when either is below 1 (only an older file holds such).
std::int64_t PlaneCells(std::int64_t a, std::int64_t b) { return a < 1 || b < 1 ? 0 : a * b; }

// The largest division k may take beside the other two: the cells of all three planes stay within
// the budget (which also keeps each plane's nodes numbered by Integers).
std::int64_t LargestSpaceDivision(const TIntVector& divisions, std::size_t k) {
  const std::int64_t a = divisions[(k + 1) % 3], b = divisions[(k + 2) % 3];
  const std::int64_t beside = std::max<std::int64_t>(a, 0) + std::max<std::int64_t>(b, 0);
  if (beside == 0) return std::numeric_limits<std::int32_t>::max();
  const std::int64_t left = std::max<std::int64_t>(MaxWorkingSpaceCells - PlaneCells(a, b), 0);
  return std::min(left / beside, LargestGridDivision(std::max(a, b)));
}

}  // namespace

void TWorkingSpace::SetDivision(int k, int value) {
  const std::size_t i = std::size_t(k - 1);
  const std::int64_t largest = LargestSpaceDivision(fDivision, i);
  // A division below 1 would leave its planes out, and the space, drawn as nothing, out of sight.
  if (value < 1 || value > largest)
    throw ERangeError(ValueOutOfRangeText(value, "Division" + std::to_string(k), 1, largest));
  const int before = fDivision[i];
  fDivision[i] = value;
  try {
    GeneratePlotElements();
  } catch (...) {
    // The division and the mesh stay as they were: the row shows, and a save writes, what the space
    // still is, not the value that failed.
    fDivision[i] = before;
    GeneratePlotElements();
    throw;
  }
}

void TWorkingSpace::CreatePlotElements() { fPlotElems = NewGeomObject<TSurfaceElements>(4); }

void TWorkingSpace::GeneratePlotElements() {
  EnsurePlotElements();
  BuildWorkingSpaceMesh(fMin, fMax, fDivision, fPlotElems);
}

void TWorkingSpace::BuildWorkingSpaceMesh(const TVector& min, const TVector& max, const TIntVector& divisions,
                                          TPlotElements* elements) {
  if (!elements) return;
  elements->Clear();
  struct Plane {
    int a, b, fixed;  // components 1..3
    TVector normal;
  };
  const Plane planes[] = {{1, 2, 3, {0, 0, 1}}, {1, 3, 2, {0, 1, 0}}, {2, 3, 1, {1, 0, 0}}};
  for (const Plane& p : planes) {
    const int na = divisions[std::size_t(p.a - 1)];
    const int nb = divisions[std::size_t(p.b - 1)];
    // A plane without cells (a division of 0 or below, as a user may type) is not drawn: it would
    // give nodes without elements, or no nodes, and its normals would not match them.
    if (na < 1 || nb < 1) continue;
    TVectorArray nodes;
    PlaneGridPoints(min[std::size_t(p.a - 1)], max[std::size_t(p.a - 1)], min[std::size_t(p.b - 1)],
                    max[std::size_t(p.b - 1)], 0, p.a, p.b, p.fixed, na, nb, nodes);
    TIntMatrix quads;
    QuadGridElements(na, nb, quads);
    AddLocalNodesAndNormals(elements, nodes, quads, TVectorArray(nodes.size(), p.normal));
  }
}

bool TWorkingSpace::LoadByNames(TUntypedDataIO& untyped) {
  if (!TElementedObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("Min", fMin);
  untyped.WriteNamedData("Max", fMax);
  untyped.WriteNamedData("Division", fDivision);
  return true;
}

bool TWorkingSpace::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TElementedObject::ReadByName(dataname, untyped)) return true;
  if (dataname == "Min") return untyped.TryReadDataByAttribute(fMin);
  if (dataname == "Max") return untyped.TryReadDataByAttribute(fMax);
  if (dataname == "Division") return untyped.TryReadDataByAttribute(fDivision);
  return false;
}

bool TWorkingSpace::ReadByNames(TUntypedDataIO& untyped) {
  if (!TElementedObject::ReadByNames(untyped)) return false;
  // A name an older release took (empty, two lines, too long) opens repaired by the rule, named.
  if (const std::string name = RepairedObjectName(fName, "WorkingSpace" + std::to_string(ID()), {}); name != fName) {
    untyped.NoteRepair(NameRepairText(fName, name));
    fName = name;
  }
  // The space is only drawn: an opacity, a line width or an extent an older release took outside
  // its range (or as no number) opens at the nearest bound, or at the default for no number, named.
  const auto judge = [&](const std::string& property, auto& value, TFloat fallback) {
    RepairStoredNonFinite(untyped, *this, property, fName, value, fallback);
    return StoredValueInDeclaredRange(untyped, *this, property, fName, value);
  };
  const TVector min = fMin, max = fMax;
  const float alpha = fAlpha, width = fLineWidth;
  // Every value is judged, in order, each naming its own repair.
  const bool alphaTaken = judge("Alpha", fAlpha, 1);
  bool judged = judge("LineWidth", fLineWidth, 1) && alphaTaken;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string axis = "X" + std::to_string(k + 1);
    const bool minTaken = judge(axis + "Min", fMin[k], 0);
    judged = judge(axis + "Max", fMax[k], 1) && minTaken && judged;
  }
  if (!judged) return false;
  if (fAlpha != alpha) TElementedObject::SetAlpha(fAlpha);
  if (fLineWidth != width) TElementedObject::SetLineWidth(fLineWidth);
  // Each two divisions make a plane of the mesh, rebuilt whenever the space changes. An older release
  // took a division below 1, which left its planes out: it opens at 1, named. It also took divisions whose mesh
  // stalls the program (and wrote it, gigabytes): one beyond what the cells may cost opens at the
  // largest that fits beside the others, named, and the mesh is made again from it. The largest such
  // division is brought down first, so that the sound ones beside it stay; a smaller one only leaves
  // the others more room, so each is brought down once at most.
  bool repaired = false;
  for (std::size_t k = 0; k < 3; ++k) {
    if (fDivision[k] >= 1) continue;
    untyped.NoteRepair(RepairText("Division" + std::to_string(k + 1), fName, std::to_string(fDivision[k]), "1"));
    fDivision[k] = 1;
    repaired = true;
  }
  for (;;) {
    std::size_t worst = 3;
    for (std::size_t k = 0; k < 3; ++k)
      if (fDivision[k] > LargestSpaceDivision(fDivision, k) && (worst == 3 || fDivision[k] > fDivision[worst]))
        worst = k;
    if (worst == 3) break;
    const std::int64_t largest = LargestSpaceDivision(fDivision, worst);
    untyped.NoteRepair(RepairText("Division" + std::to_string(worst + 1), fName, std::to_string(fDivision[worst]),
                                  std::to_string(largest)));
    fDivision[worst] = std::int32_t(largest);
    repaired = true;
  }
  if (repaired || fMin != min || fMax != max) GeneratePlotElements();
  return true;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TElementedObject)
    .RecordKeys({"PlotElems"})
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TWorkingSpace)
    .RecordKeys({"Min", "Max", "Division"})
    .Property("LocalSystem", [](TWorkingSpace& o) { return LocalSystemCopy(o); },
              [](TWorkingSpace& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("Lined", &TWorkingSpace::Lined, &TWorkingSpace::SetLined)
    .Property("LineColor", &TWorkingSpace::LineColor, &TWorkingSpace::SetLineColor).CallerFreesValue()
    .Property("Filled", &TWorkingSpace::Filled, &TWorkingSpace::SetFilled)
    .Property("FilledColor", &TWorkingSpace::FilledColor, &TWorkingSpace::SetFilledColor).CallerFreesValue()
    // The space is only drawn: what an older release took outside these opens at the nearest bound.
    .Property("LineWidth", [](TWorkingSpace& w) { return w.LineWidth(); },
              [](TWorkingSpace& w, float v) { w.SetLineWidth(v); })
        .Range(MinGeomLineWidth, MaxGeomLineWidth, TOutOfRangeOnRead::NearestBound)
    .Property("Alpha", [](TWorkingSpace& w) { return w.Alpha(); }, [](TWorkingSpace& w, float v) { w.SetAlpha(v); })
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("X1Min", [](TWorkingSpace& w) { return w.GetMin(1); }, [](TWorkingSpace& w, TFloat v) { w.SetMin(1, v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("X2Min", [](TWorkingSpace& w) { return w.GetMin(2); }, [](TWorkingSpace& w, TFloat v) { w.SetMin(2, v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("X3Min", [](TWorkingSpace& w) { return w.GetMin(3); }, [](TWorkingSpace& w, TFloat v) { w.SetMin(3, v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("X1Max", [](TWorkingSpace& w) { return w.GetMax(1); }, [](TWorkingSpace& w, TFloat v) { w.SetMax(1, v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("X2Max", [](TWorkingSpace& w) { return w.GetMax(2); }, [](TWorkingSpace& w, TFloat v) { w.SetMax(2, v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("X3Max", [](TWorkingSpace& w) { return w.GetMax(3); }, [](TWorkingSpace& w, TFloat v) { w.SetMax(3, v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("Division1", [](TWorkingSpace& w) { return w.GetDivision(1); }, [](TWorkingSpace& w, int v) { w.SetDivision(1, v); })
    .Property("Division2", [](TWorkingSpace& w) { return w.GetDivision(2); }, [](TWorkingSpace& w, int v) { w.SetDivision(2, v); })
    .Property("Division3", [](TWorkingSpace& w) { return w.GetDivision(3); }, [](TWorkingSpace& w, int v) { w.SetDivision(3, v); })
VELTRA_END_CLASS

}  // namespace veltra
