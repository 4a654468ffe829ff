/*
 * Checks the registry of region classes from three sides: which classes stand under which root and
 * in what order, which strings lead to a class, and whether a stored region can be made again from
 * its class name. The suite fills the registry once before its first test, and the tests share it
 * without changing what it holds, so none depends on another having run. The total of 22 classes
 * is the sum of the five families, 1 + 3 + 9 + 3 + 6, so a class added to one family changes the
 * expected lists and the totals together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassTypes.h"
#include "CoordinateSystems.Registry.h"
#include "FCR.Assembly.h"
#include "FCR.Cartesian.h"
#include "FCR.ClassLibrary.h"
#include "FCR.Cylindrical.h"
#include "FCR.Spherical.h"
#include "FCR.Spheroidal.h"
#include "FCR.Toroidal.h"
#include "Geometry.Assembly.h"
#include "Geometry.Solids.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "RegionTestSupport.h"
#include "TargetSolids.h"

namespace veltra {
namespace {

class RegionRegistry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    // The lookups need the geometry classes too: a solid's class must be known to the assembly and
    // still not be found as a region.
    RegisterGeometryClasses();
    RegisterRegionClasses();
  }
  // Only the region classes are taken out again; this suite leaves the coordinate systems and the
  // geometry classes registered.
  static void TearDownTestSuite() { UnregisterRegionClasses(); }
};

TEST_F(RegionRegistry, FiveRootsAndTheirClassesInOrder) {
  const TClassFactories factories = ClassAssembly().FindFactories(TFictitiousRegion::StaticClass());
  struct Root {
    TClass root;
    std::vector<TClass> classes;
  } expected[] = {
      {TCartesianRegion::StaticClass(), {TLayer::StaticClass()}},
      {TSphericalRegion::StaticClass(),
       {TGeneralSphere::StaticClass(), TSolidSphere::StaticClass(), THollowSphere::StaticClass()}},
      {TCylindricalRegion::StaticClass(),
       {TGeneralCylinder::StaticClass(), TLongCylinder::StaticClass(), TShortCylinder::StaticClass(),
        TSolidCylinder::StaticClass(), TLongSolidCylinder::StaticClass(), TShortSolidCylinder::StaticClass(),
        THollowCylinder::StaticClass(), TLongHollowCylinder::StaticClass(), TShortHollowCylinder::StaticClass()}},
      {TToroidalRegion::StaticClass(),
       {TTorus::StaticClass(), TSolidTorus::StaticClass(), THollowTorus::StaticClass()}},
      // The intermediate oblate and prolate classes are not registered.
      {TSpheroidalRegion::StaticClass(),
       {TOblateSpheroid::StaticClass(), TSolidOblateSpheroid::StaticClass(), THollowOblateSpheroid::StaticClass(),
        TProlateSpheroid::StaticClass(), TSolidProlateSpheroid::StaticClass(),
        THollowProlateSpheroid::StaticClass()}}};
  // Fatal on a mismatch, because the loop indexes expected by the factory's position and would
  // otherwise run past its end.
  ASSERT_EQ(factories.size(), std::size(expected));
  for (std::size_t f = 0; f < factories.size(); ++f) {
    // Roots and classes are compared by position, so a changed registration order fails even when
    // the same classes are present.
    EXPECT_EQ(factories[f]->BaseClass(), expected[f].root) << f;
    ASSERT_EQ(factories[f]->ClassCount(), int(expected[f].classes.size())) << f;
    for (int i = 0; i < factories[f]->ClassCount(); ++i)
      EXPECT_EQ(factories[f]->GetClasses(i), expected[f].classes[std::size_t(i)]) << f << " " << i;
  }
  // Registering again adds nothing.
  RegisterRegionClasses();
  EXPECT_EQ(ClassAssembly().FindFactories(TFictitiousRegion::StaticClass()).size(), 5u);
  // The five roots are not counted among the descendants; with them the number would be 27.
  EXPECT_EQ(ClassAssembly().GetDescendants(TFictitiousRegion::StaticClass()).size(), 22u);
}

TEST_F(RegionRegistry, ClassLookups) {
  // Blanks and the leading T do not matter, but the case of letters does: "SolidSphere", "Solid
  // Sphere" and "TSolidSphere" give one class, "solidsphere" gives nil.
  struct Case {
    const char* name;
    TClass byTypeOrClass;  // GetFictitiousRegionClass
    TClass byClassName;    // FindRegionClass: the class name or its caption ("Solid Sphere")
  } cases[] = {
      {"Sphere", TGeneralSphere::StaticClass(), nullptr},  // the caption is "General Sphere"
      {"SolidSphere", TSolidSphere::StaticClass(), TSolidSphere::StaticClass()},
      {"Solid Sphere", TSolidSphere::StaticClass(), TSolidSphere::StaticClass()},
      {"TSolidSphere", TSolidSphere::StaticClass(), TSolidSphere::StaticClass()},
      {"solidsphere", nullptr, nullptr},
      {"SOLIDSPHERE", nullptr, nullptr},
      {"HollowProlateSpheroid", THollowProlateSpheroid::StaticClass(), THollowProlateSpheroid::StaticClass()},
      {"Hollow Prolate Spheroid", THollowProlateSpheroid::StaticClass(), THollowProlateSpheroid::StaticClass()},
      {"TTorus", TTorus::StaticClass(), TTorus::StaticClass()},
      {"Layer", TLayer::StaticClass(), TLayer::StaticClass()},
      {"ShortHollowCylinder", TShortHollowCylinder::StaticClass(), TShortHollowCylinder::StaticClass()},
      // Classes that are not registered regions, and classes of other families.
      {"TOblateSpheroidalRegion", nullptr, nullptr},
      {"OblateSpheroidal", nullptr, nullptr},
      {"Spheroidal", nullptr, nullptr},
      {"TSphericalRegion", nullptr, nullptr},
      {"TSolidBody", nullptr, nullptr},
      {"TCartesianSystem", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegionLibrary().GetFictitiousRegionClass(c.name), c.byTypeOrClass) << '"' << c.name << '"';
    EXPECT_EQ(FindRegionClass(c.name), c.byClassName) << '"' << c.name << '"';
  }
  // Without this the nil expected for "TSolidBody" would prove nothing, since an unregistered
  // class is not found either.
  ASSERT_NE(ClassAssembly().FindClass("TSolidBody"), nullptr) << "the geometry classes are registered";
}

TEST_F(RegionRegistry, EveryRegisteredClassIsFoundByItsOwnTypeName) {
  for (TClass cls : RegionClassesInOrder()) {
    // The type name is asked of an object, so one of each class is created and freed at the end of
    // its turn. The cast relies on the list holding region classes only.
    std::unique_ptr<TFictitiousRegion> r(static_cast<TFictitiousRegion*>(cls->Create()));
    EXPECT_EQ(RegionLibrary().GetFictitiousRegionClass(r->TypeName()), cls) << cls->ClassName;
    // The name obtained from the class alone must agree with the one its object gives.
    EXPECT_EQ(RegionClassTypeName(cls), r->TypeName());
  }
}

TEST_F(RegionRegistry, ShortClassNamesByFamily) {
  // Both arrays start with old content to show that the call replaces it instead of appending.
  TStringArray types{"stale"};
  TStringMatrix names{{"stale"}, {"rows"}};
  // The result counts the names of all families together, not the rows.
  EXPECT_EQ(RegionLibrary().GetFCRShortClassNames(types, names), 22);
  EXPECT_EQ(types, (TStringArray{"Cartesian", "Spherical", "Cylindrical", "Toroidal", "Spheroidal"}));
  // Row i holds the classes of types[i], in the order of registration. The general sphere is plain
  // "Sphere" here, unlike its caption.
  const TStringMatrix expected{
      {"Layer"},
      {"Sphere", "Solid Sphere", "Hollow Sphere"},
      {"Cylinder", "Long Cylinder", "Short Cylinder", "Solid Cylinder", "Long Solid Cylinder",
       "Short Solid Cylinder", "Hollow Cylinder", "Long Hollow Cylinder", "Short Hollow Cylinder"},
      {"Torus", "Solid Torus", "Hollow Torus"},
      {"Oblate Spheroid", "Solid Oblate Spheroid", "Hollow Oblate Spheroid", "Prolate Spheroid",
       "Solid Prolate Spheroid", "Hollow Prolate Spheroid"}};
  EXPECT_EQ(names, expected);
}

TEST_F(RegionRegistry, AStoredTorusIsReadBackThroughTheClassFinder) {
  test::TBoxSolid box({1.5, -0.5, 0.25}, {2.5, 0.5, 1.25});
  std::unique_ptr<TTorus> torus(NewObject<TTorus>());
  torus->SetTarget(box.solid);
  torus->SetQuality(rqCoarse);
  torus->SetLCSAlpha(1.25);
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, torus.get()));
  // The same buffer is opened again for reading, which starts at its beginning; the second read
  // below needs the same step.
  io.Open(2);
  TObject* read = nullptr;
  // The reader passes the stored class name to the finder, which decides what object is created.
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(io, FindRegionClass, read)) << io.Errors();
  // Takes ownership at once, so the object is freed even when a later assertion leaves the test.
  std::unique_ptr<TObject> owned(read);
  auto* back = dynamic_cast<TTorus*>(read);
  ASSERT_NE(back, nullptr);
  // These are last indices, so -1 stands for an empty basis: -1 + 1 = 0 functions.
  EXPECT_EQ(back->TN(), -1);
  EXPECT_EQ(back->UN(), -1);
  EXPECT_EQ(back->TauMin(), torus->TauMin());
  EXPECT_EQ(back->TauMax(), torus->TauMax());
  EXPECT_EQ(back->LCSAlpha(), 1.25);
  // Fatal, because the next line takes element 31, the last of the 32.
  ASSERT_EQ(back->AdvancedPlotElements().size(), 32u);
  EXPECT_EQ(back->AdvancedPlotElements()[31]->LocalNodes(), torus->AdvancedPlotElements()[31]->LocalNodes());
  EXPECT_EQ(back->Details(), TStringArray{"Region details :"});

  // A name no region hierarchy knows fails the read.
  io.Open(2);
  TObject* none = nullptr;
  // Only the torus's name is altered and others pass unchanged, so the failure comes from that one
  // unknown class.
  EXPECT_FALSE(TUntypedDataIO::TryReadObjectByClass(
      io, [](const std::string& n) { return FindRegionClass(n == "TTorus" ? "TTorusX" : n); }, none));
  // A failed read leaves the caller no object to free.
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace veltra
