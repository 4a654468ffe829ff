/*
 * Checks a class assembly, which keeps a factory for each begun root class, and the factories that
 * hold the registered classes. Each test makes its own assembly, begins hierarchies and then
 * registers classes, in that order, because a class is accepted only under a root that is the
 * class itself or an ancestor. The fixtures form one small tree under TRegRoot and one class
 * outside it. Lookups, positions and event order are then compared with the order of registration.
 */
#include "ClassTypes.h"

#include <gtest/gtest.h>

// A class of its own namespace may share a name with the system's classes: the tests of the class
// registry need a class named as the coordinate systems' Cartesian class.
namespace veltra::class_types_test {
namespace {

class TRegRoot : public TObject {
  VELTRA_CLASS(TRegRoot, TObject)
};
class TRegMid : public TRegRoot {
  VELTRA_CLASS(TRegMid, TRegRoot)
};
class TRegLeaf : public TRegMid {
  VELTRA_CLASS(TRegLeaf, TRegMid)
};
class TCartesianSystem : public TRegRoot {
  VELTRA_CLASS(TCartesianSystem, TRegRoot)
};
// Derives straight from TObject, so a hierarchy begun with TRegRoot must refuse it.
class TRegOutsider : public TObject {
  VELTRA_CLASS(TRegOutsider, TObject)
};

VELTRA_BEGIN_CLASS(TRegRoot) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TRegMid) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TRegLeaf) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TCartesianSystem) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TRegOutsider) VELTRA_END_CLASS

TClass Root() { return TRegRoot::StaticClass(); }
TClass Mid() { return TRegMid::StaticClass(); }
TClass Leaf() { return TRegLeaf::StaticClass(); }
TClass Cartesian() { return TCartesianSystem::StaticClass(); }
TClass Outsider() { return TRegOutsider::StaticClass(); }

TEST(ClassTypes, AHierarchyIsBegunOnceAndTakesOnlyItsOwnClasses) {
  TClassAssembly assembly;
  EXPECT_TRUE(assembly.BeginClassHierarchy(Root()));
  EXPECT_FALSE(assembly.BeginClassHierarchy(Root()));
  EXPECT_FALSE(assembly.BeginClassHierarchy(nullptr));
  EXPECT_EQ(assembly.FactoryCount(), 1);

  EXPECT_TRUE(assembly.RegisterClass(Root()));  // the root belongs to its own hierarchy
  EXPECT_FALSE(assembly.RegisterClass(Outsider()));
  EXPECT_FALSE(assembly.RegisterClass(nullptr));
  EXPECT_TRUE(assembly.RegisterClass(Cartesian()));
  EXPECT_FALSE(assembly.RegisterClass(Cartesian()));
  // Two of the four are taken: Outsider has no root here and the second Mid is a duplicate.
  EXPECT_EQ(assembly.RegisterClasses({Mid(), Leaf(), Outsider(), Mid()}), 2);
  // The result includes the class asked for, and leaves out Root and Cartesian, which do not
  // derive from it.
  EXPECT_EQ(assembly.GetDescendants(Mid()), (TClassArray{Mid(), Leaf()}));
  EXPECT_EQ(TClassFactory::Create(nullptr), nullptr);
}

TEST(ClassTypes, AClassIsRegisteredInTheFactoryOfItsNearestRoot) {
  TClassAssembly assembly;
  EXPECT_EQ(assembly.BeginClassHierarchies({Root(), Mid(), Root()}), 2);
  EXPECT_TRUE(assembly.RegisterClass(Leaf()));
  EXPECT_TRUE(assembly.RegisterClass(Cartesian()));
  // Leaf descends from both roots, and the nearer one, Mid, receives it. Both factories still
  // count as factories of the class, but each holds just one registered class.
  EXPECT_EQ(assembly.MostDerivedFactory(Leaf()), assembly.FindFactory(Mid()));
  EXPECT_EQ(assembly.FactoriesOfClass(Leaf()).size(), 2u);
  EXPECT_EQ(assembly.FindFactory(Root())->ClassCount(), 1);
  EXPECT_EQ(assembly.FindFactory(Mid())->ClassCount(), 1);

  struct Lookup {
    const char* what;
    TClass found;
    TClass expected;
  };
  // The lookups run while this table is built, after both registrations. The Boolean argument
  // decides whether factories of derived roots are searched too: Leaf sits in Mid's factory, so
  // Root finds it with true and not with false.
  const Lookup lookups[] = {
      {"only the root's own factory", assembly.FindClass(Root(), "TRegLeaf"), nullptr},
      {"by inheritance", assembly.FindClass(true, Root(), "TRegLeaf"), Leaf()},
      {"not by inheritance", assembly.FindClass(false, Root(), "TRegLeaf"), nullptr},
      {"any factory", assembly.FindClass("TRegLeaf"), Leaf()},
      {"roots in turn", assembly.FindClass(TClassArray{Root(), Mid()}, "TRegLeaf"), Leaf()},
      {"no such root", assembly.FindClass(Outsider(), "TRegLeaf"), nullptr},
      {"class name", assembly.FindClass(Root(), "TCartesianSystem"), Cartesian()},
      {"caption", assembly.FindClass(Root(), "Cartesian System"), Cartesian()},
      {"name without prefix", assembly.FindClass("CartesianSystem"), Cartesian()},
      {"lower case", assembly.FindClass("cartesian system"), nullptr},
      {"unknown", assembly.FindClass("TNothing"), nullptr},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(l.found, l.expected) << l.what;
  EXPECT_EQ(assembly.FindFactories(Root()).size(), 2u);
}

TEST(ClassTypes, RemovingAHierarchyUnregistersItsClassesLastFirst) {
  // Declared first: the assembly's end still fires the events.
  std::vector<std::string> registered, unregistered;
  TClassAssembly assembly;
  assembly.BeginClassHierarchy(Root());
  // Events reach the factories that exist and those begun later.
  assembly.SetOnClassRegistered([&](TClass c) { registered.push_back(c->ClassName); });
  assembly.SetOnClassUnregistered([&](TClass c) { unregistered.push_back(c->ClassName); });
  assembly.BeginClassHierarchy(Outsider());
  assembly.RegisterClasses({Root(), Cartesian(), Mid(), Outsider()});
  EXPECT_EQ(registered, (std::vector<std::string>{"TRegRoot", "TCartesianSystem", "TRegMid", "TRegOutsider"}));

  TClassFactory* factory = assembly.FindFactory(Root());
  EXPECT_EQ(factory->GetClasses(-1), nullptr);
  EXPECT_EQ(factory->GetClasses(factory->ClassCount()), nullptr);
  EXPECT_EQ(factory->GetClasses(1), Cartesian());
  EXPECT_EQ(factory->IndexOfClass(Mid()), 2);

  // Removing index 1 closes the gap, so Mid moves from 2 to 1.
  EXPECT_TRUE(factory->UnRegisterClass(Cartesian()));
  EXPECT_FALSE(factory->UnRegisterClass(Cartesian()));
  EXPECT_EQ(factory->GetClasses(1), Mid());
  // Drops the event for Cartesian, so that the list below holds only what removing the hierarchy
  // fires.
  unregistered.clear();
  EXPECT_TRUE(assembly.RemoveClassHierarchy(Root()));
  EXPECT_FALSE(assembly.RemoveClassHierarchy(Root()));
  // Root and Mid were left in that order, so they are unregistered in reverse.
  EXPECT_EQ(unregistered, (std::vector<std::string>{"TRegMid", "TRegRoot"}));
  EXPECT_EQ(assembly.FactoryCount(), 1);
  EXPECT_EQ(assembly.FindClass("TRegRoot"), nullptr);
  // One factory is left, at index 0; an index beyond it is ignored.
  assembly.DeleteFactory(5);
  EXPECT_EQ(assembly.FactoryCount(), 1);
}

}  // namespace
}  // namespace veltra::class_types_test
