/*
 * Translates between region classes and the type names users see, reading the class registry anew
 * on each lookup. RegionClassTypeName gives the name of a class; the name search and the menu
 * listing both rest on it, so the two agree on spelling.
 */
#include "FCR.ClassLibrary.h"

#include <memory>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "FCR.Assembly.h"

namespace veltra {

namespace {

// The registry's factories of the region hierarchies, in registry order.
TClassFactories RegionFactories() { return ClassAssembly().FindFactories(TFictitiousRegion::StaticClass()); }

TRegionClass FindByTypeName(const std::string& name) {
  const std::string compact = RemoveSpaces(name);
  const std::string words = CamelCaseToWords(name);
  for (const TClassFactory* factory : RegionFactories())
    for (int i = 0; i < factory->ClassCount(); ++i) {
      TClass cls = factory->GetClasses(i);
      const std::string type = RegionClassTypeName(cls);
      // Without this skip an empty name would match the first class that has no type name.
      if (type.empty()) continue;
      if (type == name || type == compact || type == words) return cls;
    }
  return nullptr;
}

}  // namespace

std::string RegionClassTypeName(TClass cls) {
  if (!cls) return {};
  for (const TRegionRoot& root : RegionRoots())
    if (root.Class == cls) return root.TypeName;
  if (!cls->InheritsFrom(TFictitiousRegion::StaticClass())) return {};
  // The type name is a virtual answer of an instance, so a bare one is made just to be asked; the
  // deleter hands it to Free on every way out.
  std::unique_ptr<TObject, void (*)(TObject*)> bare(cls->NewBare(), Free);
  return bare ? static_cast<TFictitiousRegion*>(bare.get())->TypeName() : std::string();
}

TRegionClass TRegionLibrary::GetFictitiousRegionClass(const std::string& Name) const {
  if (TRegionClass cls = FindByTypeName(Name)) return cls;
  // Only the region hierarchies are asked, so a class of another family is never the answer.
  return FindRegionClass(Name);
}

int TRegionLibrary::GetFCRShortClassNames(TStringArray& types, TStringMatrix& names) const {
  types.clear();
  names.clear();
  int count = 0;
  for (const TClassFactory* factory : RegionFactories()) {
    types.push_back(RegionClassTypeName(factory->BaseClass()));
    TStringArray& row = names.emplace_back();
    for (int i = 0; i < factory->ClassCount(); ++i) {
      TClass cls = factory->GetClasses(i);
      // A family whose classes are all passed over keeps its empty row, so types[i] and names[i]
      // stay paired.
      if (!cls || !cls->InheritsFrom(TFCR::StaticClass())) continue;
      row.push_back(CamelCaseToWords(RegionClassTypeName(cls)));
      ++count;
    }
  }
  return count;
}

VELTRA_BEGIN_CLASS(TRegionLibrary)
VELTRA_END_CLASS

TRegionLibrary& RegionLibrary() {
  static TRegionLibrary library;
  return library;
}

}  // namespace veltra
