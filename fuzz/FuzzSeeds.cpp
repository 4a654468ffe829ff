// Writes the seed corpora of the fuzz targets: formula texts of every form the language has (the
// cases the formula tests read), and data files holding every value kind, framed lists and the
// geometry objects, written by the store itself under the item names the reader target expects.
//
//   fuzz_seeds <formula corpus folder> <data-store corpus folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Analytics.Language.h"
#include "ClassTypes.h"
#include "Geometry.Assembly.h"
#include "Geometry.h"
#include "FuzzSupport.h"
#include "IO.Untyped.h"

namespace {

using namespace veltra;
namespace fs = std::filesystem;

// Fills two folders with starting inputs: one file for each formula text, and store files with
// sample values, single geometry objects and object lists. Before each value the store files carry
// an item name, by which the reader target chooses its reading routine, so names and value kinds
// must stay in step with that reader. main sets up the language and the geometry classes first,
// then writes the texts, the values, the objects and the lists. A failed store file does not stop
// the run; it is remembered and makes the exit code 1.
const char* const FormulaSeeds[] = {
    "2*x-sin(y)", "-x+1", "a/b*c", "x/4*2", "A[2.5]", "M[1][2]", "M[0.5][1.5]", "A[A[1]-10]", "fact(5.9)",
    "frac(-2.5)", "round(2.5)", "sign(-0)", "and(0.999:1)", "or(1:0)", "xor(2:3)", "not(0.5)",
    "less(x:1)", "more(x:1)", "equal(nan:nan)", "inequal(nan:1)", "delta(z)", "Heaviside(y)",
    "pow(0:0)", "pow(-8:1/3)", "pow(2:-2)", "(2)^(10)", "((x)^(2))^(x)", "(sin(x))^(2)", "1/0", "ln(-1)",
    "arctanh(1)", "sinh(1e-13)", "cosh(x)*tanh(y)", "arcsin(x)+arccos(x)+arctan(x)", "log(1000)",
    "exp(2*x)", "BesselJ(0.5:x)", "BesselJ0(x)+BesselY1(t)+BesselK(1:t)", "LegendrePn(2.9:x)",
    "LegendrePnm(3:1:x)", "DLegendrePnm(3:2:x)", "LegendrePnmDSqrt(2:0:x)", "D2LegendrePn(4:x)",
    "SPECNONE(1:2:3)", "BOOLNONE(1:1)", "NONE(5)", "E1*Pi+true-false", "1.5E+3*x-2e-3", "x*x*x/y/t",
    "((x))", "sin(x)^(2)", "(x)(y)", "x*", "*x", "x + 1", "BesselJ(1:2:3)", "sinx", "(x", "x)", "[x",
    "abs(x)*trunc(y)", "sin(abs(x))", "f(x)", "1/00*x", "x*1e200*1e200", "m[i+1][2]",
};

void WriteText(const fs::path& file, const std::string& text) {
  // Binary mode keeps the bytes as they are; text mode on Windows would turn a line feed into two
  // characters.
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// A value of each kind with something in it; the kinds not listed here are written empty.
template <class T>
T Sample() {
  return T{};
}
// These specializations must stand before main, where the macro first uses them; one declared
// after its first use is ill-formed. In this text the t ends the hex escape, while a digit or a
// letter from a to f would be read as part of it.
template <> std::string Sample() { return "\xCE\xA9text"; }
template <> std::int32_t Sample() { return -7; }
template <> double Sample() { return 1.25; }
template <> TVector Sample() { return {1, 2, 3}; }
template <> TTenzor Sample() { return UnitTenzor; }
template <> TArray Sample() { return {1.5, -2.5}; }
template <> TIntArray Sample() { return {1, 2, 3}; }
// The rows differ in length and one is empty, so the stored form has to carry a length for each
// row.
template <> TMatrix Sample() { return {{1, 2}, {}, {3}}; }
template <> TIntMatrix Sample() { return {{1, 2, 3}, {4}}; }
template <> TBoolArray Sample() { return {true, false}; }
template <> TStringVector Sample() { return {"x", "y*2", "sin(z)"}; }
template <> TStringTenzor Sample() { return EmptyStringTenzor; }
template <> TVectorArray Sample() { return {{1, 2, 3}, {4, 5, 6}}; }
template <> TRGBArray Sample() { return {{1, 0, 0}}; }
template <> TTenzorArray Sample() { return {UnitTenzor}; }
template <> TBlockMatrix Sample() { return {{{{1}}, {}}, {}}; }
template <> TVectorMatrixArray Sample() { return {{{{1, 2, 3}}}}; }
template <> Extended80 Sample() { return DoubleToExtended80(2); }

bool WriteFile(const fs::path& file, const TLoadMethod& write) {
  TUntypedDataFile io;
  io.SetName(file.string());
  if (!io.BeginWriting(u'A')) return false;
  const bool ok = write(io);
  // EndWriting stands first so that the file is also finished when the write function has failed.
  return io.EndWriting() && ok;
}

void Release(TObject* object) {
  // The flag has to be set before Free, since the object is gone afterwards.
  if (auto* g = AsClass<TGeomObject>(object)) g->SetDestroyGenerated(true);
  Free(object);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds <formula corpus folder> <data-store corpus folder>\n");
    return 2;
  }
  InitializeAnalytics();
  RegisterGeometryClasses();
  const fs::path formulas = argv[1], store = argv[2];
  fs::create_directories(formulas);
  fs::create_directories(store);

  int n = 0;
  for (const char* text : FormulaSeeds) WriteText(formulas / ("seed" + std::to_string(n++)), text);

  bool ok = WriteFile(store / "values.dat", [](TUntypedDataIO& io) {
// The kind's own name becomes the item name. The reader target builds its comparisons from the
// same list of kinds, so a new kind reaches both sides together.
#define VELTRA_FUZZ_WRITE_KIND(T, kind) io.WriteNamedData(#kind, Sample<T>());
    VELTRA_UNTYPED_VALUE_KINDS(VELTRA_FUZZ_WRITE_KIND)
#undef VELTRA_FUZZ_WRITE_KIND
    io.WriteNamedData(fuzz::AnyIntName, std::int32_t{42});
    // 2 to the power 40 does not fit into 32 bits, so this value needs the wide form. The shift
    // starts from an Int64 because shifting a 32-bit int that far is undefined.
    io.WriteNamedDataInt64(fuzz::Int64Name, Int64{1} << 40);
    io.WriteNamedDataFloat(fuzz::FloatName, 0.1);
    io.WriteNamedDataInt64Array(fuzz::Int64ArrayName, TInt64Array{-1, Int64{1} << 50});
    io.WriteData(std::string(fuzz::ListName));
    // The count must equal the number of values written before the end mark, as the reader takes
    // exactly that many and then expects the end.
    io.BeginDynamicArrayWriting(2);
    io.WriteDataFloat(1.5);
    io.WriteDataFloat(-2.5);
    io.EndDynamicArrayWriting();
    return true;
  });

  // Every geometry class on its own, then a few in the two list forms.
  const std::string classes[] = {
      "TLocalPoint", "TGlobalPoint", "TPointAtLine", "TLineElements", "TSurfaceElements", "TWorkingSpace",
      "TStraightLine", "TStraitLine", "TCustomParametric3DCurve", "TParametric3DCurve", "TLineOnSurface",
      "TPlane", "TCylindricalSurface", "TSphericalSurface", "TExtrudedSurface", "TTwoLineSurface",
      "TFourLineSurface", "TCustomParametric3DSurface", "TParametric3DSurface", "TSolidBody",
      "TParametricParallelepiped", "TParametricCylinder", "TParametricCylindricalSector",
      "TParametricSphericalSector", "TNativeSphericalSector", "TNativeCylinderWithHoleSymmetric",
      "TParametricSolid", "TParametricBlock"};
  TObjectArray some;
  for (const std::string& name : classes) {
    TClass c = FindGeomObjectClassByName(name);
    // A class that is unknown or cannot be created is reported and skipped, so the other seeds are
    // still written.
    if (!c || !c->CanCreate()) {
      std::fprintf(stderr, "fuzz_seeds: no geometry class %s\n", name.c_str());
      ok = false;
      continue;
    }
    TObject* object = c->Create();
    // WriteFile stands left of && so that it runs even when ok is already false; the other way
    // round, one failure would skip the remaining files.
    ok = WriteFile(store / (name + ".dat"), [&](TUntypedDataIO& io) {
           return TUntypedDataIO::TryWriteNamedObjectByClass(io, fuzz::ObjectName, object);
         }) && ok;
    // The first three objects are kept for the list file and released at the end of main. The
    // others are released at once.
    if (some.size() < 3) some.push_back(object);
    else Release(object);
  }
  ok = WriteFile(store / "lists.dat", [&](TUntypedDataIO& io) {
         io.WriteData(std::string(fuzz::ObjectsName));
         // The first result is stored, so the named array is written even when the plain list has
         // failed.
         const bool all = TUntypedDataIO::TryLoadObjectsByClass(io, some, false, nullptr);
         return TUntypedDataIO::TryLoadObjectNamedArray(io, fuzz::NamedArrayName, some) && all;
       }) && ok;
  for (TObject* object : some) Release(object);
  return ok ? 0 : 1;
}
