/*
 * Lists and finds boundary classes by type name within one basic kind. The name comes from an
 * instance, so each class asked about is built bare, questioned and released.
 */
#include "Boundary.ClassLibrary.h"

#include <memory>

#include "ClassTypes.h"

namespace veltra {

std::string BoundaryClassTypeName(TClass cls) {
  if (!cls) return {};
  std::unique_ptr<TObject, void (*)(TObject*)> bare(cls->NewBare(), Free);
  auto* set = AsClass<TBaseBoundaryElements>(bare.get());
  if (!set) return {};
  // A class whose TypeName is abstract counts as nameless, which keeps it out of the list of
  // names.
  try {
    return set->TypeName();
  } catch (const EAbstractError&) {
    return {};
  }
}

TStringArray TBoundaryLibrary::GetBoundaryTypeNames(TBoundaryBasic basic) const {
  TStringArray names;
  TClassFactory* factory = ClassAssembly().FindFactory(BoundaryBasicClass()[basic]);
  if (!factory) return names;
  for (int i = 0; i < factory->ClassCount(); ++i) {
    const std::string name = BoundaryClassTypeName(factory->GetClasses(i));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

TBoundaryClass TBoundaryLibrary::GetBoundaryClass(TBoundaryBasic basic, const std::string& TypeName) const {
  TClassFactory* factory = ClassAssembly().FindFactory(BoundaryBasicClass()[basic]);
  if (!factory) return nullptr;
  // Factory order decides: if two classes share a name, the first is returned.
  for (int i = 0; i < factory->ClassCount(); ++i)
    if (BoundaryClassTypeName(factory->GetClasses(i)) == TypeName) return factory->GetClasses(i);
  return nullptr;
}

TBoundaryLibrary& BoundaryLibrary() {
  // Built on the first call and shared by all callers afterwards.
  static TBoundaryLibrary library;
  return library;
}

VELTRA_BEGIN_CLASS(TBoundaryLibrary)
VELTRA_END_CLASS

}  // namespace veltra
