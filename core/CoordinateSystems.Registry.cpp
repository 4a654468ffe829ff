/*
 * Keeps the concrete coordinate systems in the class registry under TBaseSystem and makes new ones
 * from it. A type name is first resolved to a class by comparing it with the name each registered
 * class reports, and the class is then checked and asked for an object. Lookups find something
 * only between registration and removal, while the default system is made without consulting the
 * registry.
 */
#include "CoordinateSystems.Registry.h"

#include "ClassTypes.h"

namespace veltra {

void RegisterCoordinateSystems() {
  ClassAssembly().BeginClassHierarchy(TBaseSystem::StaticClass());
  ClassAssembly().RegisterClasses(
      {TCartesianSystem::StaticClass(), TCylindricalSystem::StaticClass(),
       TSphericalSystem::StaticClass(), TToroidalSystem::StaticClass(),
       TOblateSpheroidalSystem::StaticClass(), TProlateSpheroidalSystem::StaticClass()});
}

void UnregisterCoordinateSystems() {
  ClassAssembly().RemoveClassHierarchy(TBaseSystem::StaticClass());
}

void GetSystemTypeNames(TStringArray& Names) {
  Names.clear();
  const TClassFactory* factory = ClassAssembly().FindFactory(TBaseSystem::StaticClass());
  if (!factory) return;
  for (int i = 0; i < factory->ClassCount(); ++i)
    Names.push_back(SystemClassTypeName(factory->GetClasses(i)));
}

TClass FindSystemClass(const std::string& TypeName) {
  const TClassFactory* factory = ClassAssembly().FindFactory(TBaseSystem::StaticClass());
  if (!factory) return nullptr;
  for (int i = 0; i < factory->ClassCount(); ++i)
    if (SystemClassTypeName(factory->GetClasses(i)) == TypeName) return factory->GetClasses(i);
  return nullptr;
}

bool CreateSystemOfClass(TClass SystemClass, TBaseSystem*& System) {
  // The null test must come first, as the two after it use the class. The inheritance test is what
  // makes the static_cast below valid.
  if (!SystemClass || !SystemClass->InheritsFrom(TBaseSystem::StaticClass()) ||
      !SystemClass->CanCreate())
    return false;
  System = static_cast<TBaseSystem*>(SystemClass->Create());
  return true;
}

bool CreateSystemByTypeName(const std::string& TypeName, TBaseSystem*& System) {
  return CreateSystemOfClass(FindSystemClass(TypeName), System);
}

bool CreateSystemOrDefault(const std::string& TypeName, TBaseSystem*& System,
                           std::string& Message) {
  Message.clear();
  if (CreateSystemByTypeName(TypeName, System)) return true;
  // The result is true here too, so a filled Message is the caller's only sign that the requested
  // type was replaced.
  Message = "Could not create LCS by class Name=" + TypeName + "\r" + "System class set to " +
            SystemClassTypeName(DefaultSystemClass());
  System = static_cast<TBaseSystem*>(DefaultSystemClass()->Create());
  return true;
}

TClass FindSystemClassByName(const std::string& ClassName) {
  return ClassAssembly().FindClass(TBaseSystem::StaticClass(), ClassName);
}

}  // namespace veltra
