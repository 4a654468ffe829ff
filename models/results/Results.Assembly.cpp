#include "Results.Assembly.h"

#include "ClassTypes.h"
#include "Results.Base.h"
#include "Results.Data.h"
#include "Results.Elems.h"

namespace veltra {

namespace {

struct TResultFamily {
  TClass Root;
  TClassArray Classes;
};

// The families in the order their hierarchies are begun.
std::vector<TResultFamily> ResultFamilies() {
  return {
      {TResultData::StaticClass(),
       {TResultData::GetClassForValueKind(mvScalar), TResultData::GetClassForValueKind(mvVector),
        TResultData::GetClassForValueKind(mvTenzor)}},
      {TBaseResultElems::StaticClass(),
       {TLineResultElems::StaticClass(), TSurfaceResultElems::StaticClass(), TSolidResultElems::StaticClass()}},
      {TBaseResult::StaticClass(), {TResult::StaticClass()}},
  };
}

TClass FindInFamily(TClass root, const std::string& name) { return ClassAssembly().FindClass(root, name); }

}  // namespace

void RegisterResultClasses() {
  TClassAssembly& assembly = ClassAssembly();
  for (const TResultFamily& family : ResultFamilies()) {
    if (assembly.IndexOfRoot(family.Root) >= 0) continue;
    assembly.BeginClassHierarchy(family.Root);
    assembly.RegisterClasses(family.Classes);
  }
}

void UnregisterResultClasses() {
  ClassAssembly().RemoveClassHierarchy(TBaseResultElems::StaticClass());
  ClassAssembly().RemoveClassHierarchy(TBaseResult::StaticClass());
}

TClass FindResultDataClass(const std::string& name) { return FindInFamily(TResultData::StaticClass(), name); }
TClass FindResultElemsClass(const std::string& name) { return FindInFamily(TBaseResultElems::StaticClass(), name); }
TClass FindResultClass(const std::string& name) { return FindInFamily(TBaseResult::StaticClass(), name); }

}  // namespace veltra
