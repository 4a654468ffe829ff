#pragma once
// The one class registry of the program: one factory per class hierarchy (per root class), each
// holding the registered classes below its root. Families register their classes when their layer
// is initialised; loaders turn a stored class name back into a class through it; dialogs list the
// classes of a family. The registry keeps class references only and never creates objects.
//
// A class is found by its name ("TCartesianSystem") or by its caption ("Cartesian System",
// also given as "CartesianSystem"); comparisons are exact and case-sensitive.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

using TClassRegisteredEvent = std::function<void(TClass aClass)>;

class TClassFactory {
 public:
  // A factory for the hierarchy below base; none for a nil base.
  static std::unique_ptr<TClassFactory> Create(TClass base);
  // Unregisters every class, the last registered first, each firing OnClassUnregistered.
  virtual ~TClassFactory();
  TClassFactory(const TClassFactory&) = delete;
  TClassFactory& operator=(const TClassFactory&) = delete;

  // Position of aClass among the registered classes, -1 when absent.
  virtual int IndexOfClass(TClass aClass) const;
  // False for nil, for a class not below BaseClass (BaseClass itself is below) and for a class
  // already registered.
  virtual bool RegisterClass(TClass aClass);
  virtual bool UnRegisterClass(TClass aClass);
  // The first registered class whose name or caption matches; nil when none.
  virtual TClass FindClass(const std::string& aName) const;

  // The registered classes that are base or descend from it, in registration order.
  TClassArray GetDescendants(TClass base) const;
  // nil outside 0 .. ClassCount - 1.
  TClass GetClasses(int index) const;
  int ClassCount() const { return int(fClasses.size()); }
  TClass BaseClass() const { return fBaseClass; }

  const TClassRegisteredEvent& OnClassRegistered() const { return fOnClassRegistered; }
  void SetOnClassRegistered(TClassRegisteredEvent e) { fOnClassRegistered = std::move(e); }
  const TClassRegisteredEvent& OnClassUnregistered() const { return fOnClassUnregistered; }
  void SetOnClassUnregistered(TClassRegisteredEvent e) { fOnClassUnregistered = std::move(e); }

 protected:
  explicit TClassFactory(TClass base) : fBaseClass(base) {}

 private:
  TClassRegisteredEvent fOnClassRegistered;
  TClassRegisteredEvent fOnClassUnregistered;
  TClass fBaseClass = nullptr;
  TClassArray fClasses;
};

using TClassFactories = std::vector<TClassFactory*>;

class TClassAssembly {
 public:
  TClassAssembly() = default;
  virtual ~TClassAssembly() = default;
  TClassAssembly(const TClassAssembly&) = delete;
  TClassAssembly& operator=(const TClassAssembly&) = delete;

  // Position of the factory whose base class is RootClass itself, -1 when none.
  virtual int IndexOfRoot(TClass RootClass) const;
  // Appends a factory (nil is ignored) and hands it the assembly's two events.
  virtual void AddFactory(std::unique_ptr<TClassFactory> factory);
  // Removes and frees the factory at index; an index outside the list does nothing.
  virtual void DeleteFactory(int index);
  // The factories whose base class is aClass or an ancestor of it, in factory order.
  virtual TClassFactories FactoriesOfClass(TClass aClass) const;
  // The factory of the nearest registered root of aClass; nil when none.
  virtual TClassFactory* MostDerivedFactory(TClass aClass) const;

  bool BeginClassHierarchy(TClass RootClass);
  bool RemoveClassHierarchy(TClass RootClass);
  int BeginClassHierarchies(const TClassArray& RootClasses);
  int RemoveClassHierarchies(const TClassArray& RootClasses);
  // Registers aClass in the factory of its nearest registered root only.
  bool RegisterClass(TClass aClass);
  int RegisterClasses(const TClassArray& classes);

  // Any factory, in factory order.
  TClass FindClass(const std::string& aName) const;
  // Only the factory whose base class is Root itself.
  TClass FindClass(TClass Root, const std::string& aName) const;
  // The factories of Root and, ByInheritance, of the roots derived from it.
  TClass FindClass(bool ByInheritance, TClass Root, const std::string& aName) const;
  // FindClass(Root, aName) for each root in turn.
  TClass FindClass(const TClassArray& Roots, const std::string& aName) const;
  TClassFactory* FindFactory(TClass Root) const;
  TClassFactories FindFactories(TClass Base) const;
  TClassArray GetDescendants(TClass base) const;

  int FactoryCount() const { return int(fFactories.size()); }
  const TClassRegisteredEvent& OnClassRegistered() const { return fOnClassRegistered; }
  const TClassRegisteredEvent& OnClassUnregistered() const { return fOnClassUnregistered; }
  // Also handed to every existing factory.
  void SetOnClassRegistered(TClassRegisteredEvent e);
  void SetOnClassUnregistered(TClassRegisteredEvent e);

 private:
  TClassRegisteredEvent fOnClassRegistered;
  TClassRegisteredEvent fOnClassUnregistered;
  std::vector<std::unique_ptr<TClassFactory>> fFactories;
};

// The program's registry, made on first use; every family registers through it.
TClassAssembly& ClassAssembly();

}  // namespace veltra
