/*
 * Groups class references by root class so that a stored name can be turned back into a class. A
 * registration goes from the assembly to the factory of the nearest root, which checks it, appends
 * it and then fires its event; lookups walk the factories in the order they were added. A root
 * therefore has to be begun before the classes below it are registered, otherwise no factory takes
 * them and RegisterClass returns false. The assembly owns its factories and gives them copies of
 * its two events.
 */
#include "ClassTypes.h"

#include <algorithm>

#include "ClassUtils.h"

namespace veltra {

namespace {

// A nil on either side gives false, so callers can pass nil roots and classes without a check of
// their own.
bool DescendsFrom(TClass aClass, TClass ancestor) { return aClass && ancestor && aClass->InheritsFrom(ancestor); }

}  // namespace

std::unique_ptr<TClassFactory> TClassFactory::Create(TClass base) {
  if (!base) return nullptr;
  // The constructor is protected, which std::make_unique could not reach; this static member can.
  return std::unique_ptr<TClassFactory>(new TClassFactory(base));
}

// The last entry is taken each time, so the loop shrinks the list by one per call and ends. During
// destruction the call reaches this class's own UnRegisterClass, even when the object was of a
// derived factory that overrides it.
TClassFactory::~TClassFactory() {
  while (!fClasses.empty()) UnRegisterClass(fClasses.back());
}

int TClassFactory::IndexOfClass(TClass aClass) const {
  const auto it = std::find(fClasses.begin(), fClasses.end(), aClass);
  return it == fClasses.end() ? -1 : int(it - fClasses.begin());
}

bool TClassFactory::RegisterClass(TClass aClass) {
  if (!DescendsFrom(aClass, fBaseClass) || IndexOfClass(aClass) >= 0) return false;
  // Appended before the event fires, so a handler that looks the class up already finds it.
  fClasses.push_back(aClass);
  if (fOnClassRegistered) fOnClassRegistered(aClass);
  return true;
}

bool TClassFactory::UnRegisterClass(TClass aClass) {
  const int index = aClass ? IndexOfClass(aClass) : -1;
  if (index < 0) return false;
  // Erased before the event fires, so a handler sees the list without the class.
  fClasses.erase(fClasses.begin() + index);
  if (fOnClassUnregistered) fOnClassUnregistered(aClass);
  return true;
}

TClass TClassFactory::FindClass(const std::string& aName) const { return FindClassByName(aName, fClasses, true); }

TClassArray TClassFactory::GetDescendants(TClass base) const {
  TClassArray result;
  for (TClass c : fClasses)
    if (DescendsFrom(c, base)) result.push_back(c);
  return result;
}

TClass TClassFactory::GetClasses(int index) const {
  return (index >= 0 && index < ClassCount()) ? fClasses[std::size_t(index)] : nullptr;
}

// ---------------------------------------------------------------------------------------------

int TClassAssembly::IndexOfRoot(TClass RootClass) const {
  for (std::size_t i = 0; i < fFactories.size(); ++i)
    if (fFactories[i]->BaseClass() == RootClass) return int(i);
  return -1;
}

void TClassAssembly::AddFactory(std::unique_ptr<TClassFactory> factory) {
  if (!factory) return;
  // Events the factory brought along are replaced, and classes it already holds are not announced.
  factory->SetOnClassRegistered(fOnClassRegistered);
  factory->SetOnClassUnregistered(fOnClassUnregistered);
  fFactories.push_back(std::move(factory));
}

void TClassAssembly::DeleteFactory(int index) {
  if (index < 0 || index >= FactoryCount()) return;
  // Out of the list first, so that the events of its unregistering see the assembly without it.
  std::unique_ptr<TClassFactory> factory = std::move(fFactories[std::size_t(index)]);
  // The slot erased here is already empty; the factory itself is destroyed when the function
  // returns, and its destructor fires the unregister events.
  fFactories.erase(fFactories.begin() + index);
}

TClassFactories TClassAssembly::FactoriesOfClass(TClass aClass) const {
  TClassFactories result;
  for (const auto& f : fFactories)
    if (DescendsFrom(aClass, f->BaseClass())) result.push_back(f.get());
  return result;
}

TClassFactory* TClassAssembly::MostDerivedFactory(TClass aClass) const {
  const TClassFactories candidates = FactoriesOfClass(aClass);
  for (TClassFactory* i : candidates) {
    // With root B below root A, a class under B has both factories as candidates: A is passed over
    // because B descends from it, and B is returned. Two factories of the same root would rule
    // each other out, which is why BeginClassHierarchy refuses a root that is already present.
    const bool hasMoreDerived = std::any_of(candidates.begin(), candidates.end(), [&](TClassFactory* j) {
      return j != i && DescendsFrom(j->BaseClass(), i->BaseClass());
    });
    if (!hasMoreDerived) return i;
  }
  return nullptr;
}

bool TClassAssembly::BeginClassHierarchy(TClass RootClass) {
  // Classes registered earlier under an ancestor's factory stay there; a nearer root begun later
  // receives only the registrations that follow.
  if (!RootClass || IndexOfRoot(RootClass) >= 0) return false;
  AddFactory(TClassFactory::Create(RootClass));
  return true;
}

bool TClassAssembly::RemoveClassHierarchy(TClass RootClass) {
  const int index = RootClass ? IndexOfRoot(RootClass) : -1;
  if (index < 0) return false;
  DeleteFactory(index);
  return true;
}

int TClassAssembly::BeginClassHierarchies(const TClassArray& RootClasses) {
  return int(std::count_if(RootClasses.begin(), RootClasses.end(), [this](TClass c) { return BeginClassHierarchy(c); }));
}

int TClassAssembly::RemoveClassHierarchies(const TClassArray& RootClasses) {
  return int(std::count_if(RootClasses.begin(), RootClasses.end(), [this](TClass c) { return RemoveClassHierarchy(c); }));
}

bool TClassAssembly::RegisterClass(TClass aClass) {
  TClassFactory* factory = MostDerivedFactory(aClass);
  return factory && factory->RegisterClass(aClass);
}

int TClassAssembly::RegisterClasses(const TClassArray& classes) {
  // Counts the classes accepted; one without a root above it, or one registered before, adds
  // nothing.
  return int(std::count_if(classes.begin(), classes.end(), [this](TClass c) { return RegisterClass(c); }));
}

TClass TClassAssembly::FindClass(const std::string& aName) const {
  for (const auto& f : fFactories)
    if (TClass c = f->FindClass(aName)) return c;
  return nullptr;
}

TClass TClassAssembly::FindClass(TClass Root, const std::string& aName) const {
  const TClassFactory* factory = FindFactory(Root);
  return factory ? factory->FindClass(aName) : nullptr;
}

TClass TClassAssembly::FindClass(bool ByInheritance, TClass Root, const std::string& aName) const {
  for (const auto& f : fFactories) {
    // With ByInheritance set, Root itself need not have a factory: roots derived from it are
    // enough.
    const bool asked = f->BaseClass() == Root || (ByInheritance && DescendsFrom(f->BaseClass(), Root));
    if (!asked) continue;
    if (TClass c = f->FindClass(aName)) return c;
  }
  return nullptr;
}

TClass TClassAssembly::FindClass(const TClassArray& Roots, const std::string& aName) const {
  // The order of Roots, not that of the factories, decides which class wins when two hierarchies
  // know the same name.
  for (TClass root : Roots)
    if (TClass c = FindClass(root, aName)) return c;
  return nullptr;
}

TClassFactory* TClassAssembly::FindFactory(TClass Root) const {
  const int index = IndexOfRoot(Root);
  return index < 0 ? nullptr : fFactories[std::size_t(index)].get();
}

TClassFactories TClassAssembly::FindFactories(TClass Base) const {
  TClassFactories result;
  for (const auto& f : fFactories)
    if (DescendsFrom(f->BaseClass(), Base)) result.push_back(f.get());
  return result;
}

TClassArray TClassAssembly::GetDescendants(TClass base) const {
  TClassArray result;
  for (const auto& f : fFactories) {
    const TClassArray part = f->GetDescendants(base);
    result.insert(result.end(), part.begin(), part.end());
  }
  return result;
}

void TClassAssembly::SetOnClassRegistered(TClassRegisteredEvent e) {
  // Kept as well as handed on, because AddFactory gives it to factories that come later.
  fOnClassRegistered = std::move(e);
  for (const auto& f : fFactories) f->SetOnClassRegistered(fOnClassRegistered);
}

void TClassAssembly::SetOnClassUnregistered(TClassRegisteredEvent e) {
  fOnClassUnregistered = std::move(e);
  for (const auto& f : fFactories) f->SetOnClassUnregistered(fOnClassUnregistered);
}

TClassAssembly& ClassAssembly() {
  // A local static is constructed on the first call, so registrations made by static initialisers
  // of other files find it ready.
  static TClassAssembly assembly;
  return assembly;
}

}  // namespace veltra
