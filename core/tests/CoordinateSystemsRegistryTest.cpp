/*
 * Checks the lookup of coordinate system classes by type name and by class name, the creation of
 * systems from these names, and the trip of a system through a file under its class name. The
 * registry is shared by the whole process, so the fixtures fill it before each of their tests and
 * empty it afterwards. The last test uses no fixture and empties the registry itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ClassTypes.h"
#include "CoordinateSystems.Registry.h"
#include "IO.Untyped.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

class CoordinateSystemsRegistry : public ::testing::Test {
 protected:
  void SetUp() override { RegisterCoordinateSystems(); }
  void TearDown() override { UnregisterCoordinateSystems(); }
};

TEST_F(CoordinateSystemsRegistry, ListsTheTypeNamesInRegistrationOrder) {
  // The "old" entry shows that the list is replaced, not appended to.
  TStringArray names{"old"};
  GetSystemTypeNames(names);
  EXPECT_EQ(names, (TStringArray{"Cartesian", "Cylindrical", "Spherical", "Toroidal",
                                 "Oblate Spheroidal", "Prolate Spheroidal"}));
  RegisterCoordinateSystems();  // a second registration changes nothing
  GetSystemTypeNames(names);
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(CoordinateSystemsRegistry, FindsClassesByTypeNameAndByClassName) {
  // Type names are matched with their case: "Spherical" is registered, "spherical" finds nothing.
  EXPECT_EQ(FindSystemClass("spherical"), nullptr);
  EXPECT_EQ(FindSystemClass("Prolate Spheroidal"), TProlateSpheroidalSystem::StaticClass());
  EXPECT_EQ(FindSystemClassByName("TToroidalSystem"), TToroidalSystem::StaticClass());
  EXPECT_EQ(FindCoordinateSystemClass("TCylindricalSystem"), TCylindricalSystem::StaticClass());
  EXPECT_EQ(FindSystemClassByName("TParametricSystem"), nullptr);  // abstract, not registered
  EXPECT_EQ(FindSystemClassByName("TPersistent"), nullptr);
}

TEST_F(CoordinateSystemsRegistry, CreatesSystemsWithTheDefaultsOfTheirClass) {
  TBaseSystem* system = nullptr;
  EXPECT_FALSE(CreateSystemOfClass(nullptr, system));
  EXPECT_EQ(system, nullptr);
  ASSERT_TRUE(CreateSystemByTypeName("Toroidal", system));
  // The caller owns the created system; taking it over at once frees it even if an ASSERT below
  // ends the test.
  std::unique_ptr<TBaseSystem> owned(system);
  ASSERT_EQ(system->ClassType(), TToroidalSystem::StaticClass());
  EXPECT_EQ(static_cast<TToroidalSystem*>(system)->Parameters(), OnesVector);
  EXPECT_EQ(system->Scale(), OnesVector);
  EXPECT_EQ(system->Units(), auDegree);
  TBaseSystem* none = nullptr;
  // This call has no fallback: an unknown name gives false and leaves the pointer null.
  EXPECT_FALSE(CreateSystemByTypeName("Polar", none));
  EXPECT_EQ(none, nullptr);
}

TEST_F(CoordinateSystemsRegistry, UnknownTypeNamesFallBackToCartesianWithAMessage) {
  TBaseSystem* system = nullptr;
  std::string message = "old";
  // The result is true even though the name is unknown, so the message is what tells a caller that
  // a Cartesian system took its place.
  EXPECT_TRUE(CreateSystemOrDefault("Polar", system, message));
  std::unique_ptr<TBaseSystem> owned(system);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->ClassType(), TCartesianSystem::StaticClass());
  EXPECT_EQ(message, "Could not create LCS by class Name=Polar\rSystem class set to Cartesian");

  TBaseSystem* spherical = nullptr;
  EXPECT_TRUE(CreateSystemOrDefault("Spherical", spherical, message));
  std::unique_ptr<TBaseSystem> owned2(spherical);
  // Success clears the message left by the call before.
  EXPECT_EQ(message, "");
  EXPECT_EQ(spherical->ClassType(), TSphericalSystem::StaticClass());
  EXPECT_EQ(DefaultSystemClass(), TCartesianSystem::StaticClass());
}

class CoordinateSystemsByClass : public test::TempDirTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so its directory outlives the
    // registration.
    test::TempDirTest::SetUp();
    RegisterCoordinateSystems();
  }
  void TearDown() override {
    UnregisterCoordinateSystems();
    test::TempDirTest::TearDown();
  }
};

// The road of a system stored inside another object: by class name, read back into a bare
// instance of the class that the registry finds.
TEST_F(CoordinateSystemsByClass, StoredByClassNameAndReadBack) {
  std::unique_ptr<TProlateSpheroidalSystem> sys(NewObject<TProlateSpheroidalSystem>());
  sys->SetAlpha(3);
  sys->SetEulerAngles({0, 45, 0});
  // Alpha, angles and translation all differ from their defaults, so a value that was not read
  // would show up in the comparisons.
  sys->Move({1, 1, 1});
  const std::string path = PathOf("lcs.bin");
  {
    TUntypedDataFile out;
    out.SetName(path);
    ASSERT_TRUE(out.OpenToWrite());
    EXPECT_TRUE(TUntypedDataIO::TryWriteObjectByClass(out, sys.get()));
    out.Close();
  }
  TUntypedDataFile in;
  in.SetName(path);
  ASSERT_TRUE(in.OpenToRead());
  TObject* object = nullptr;
  // The finder turns the stored class name into a class, so reading back works only while that
  // class is registered.
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(in, FindSystemClassByName, object));
  std::unique_ptr<TObject> owned(object);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->ClassType(), TProlateSpheroidalSystem::StaticClass());
  auto* back = static_cast<TProlateSpheroidalSystem*>(object);
  EXPECT_EQ(back->Information(), sys->Information());
  EXPECT_EQ(back->Parameters(), sys->Parameters());
  // Compared as numbers as well, because the vectors in the information text carry just five
  // digits.
  EXPECT_EQ(back->Rotation(), sys->Rotation());
  EXPECT_TRUE(in.ErrorList().empty()) << in.Errors();
}

TEST(CoordinateSystemsRegistryAbsent, GivesNothingWithoutTheHierarchy) {
  // Clearing here makes the result independent of the order in which tests run.
  UnregisterCoordinateSystems();
  TStringArray names{"old"};
  GetSystemTypeNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(FindSystemClass("Cartesian"), nullptr);
}

}  // namespace
}  // namespace veltra
