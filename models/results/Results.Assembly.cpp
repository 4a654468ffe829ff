/*
 * Keeps one table of result families, each a root class with its member classes, and uses it to
 * fill the class registry. Registration walks the table and begins a hierarchy for each root the
 * registry lacks; the lookups then search the hierarchy of a single root. Registration therefore
 * has to run before a result file is read.
 */
#include "Results.Assembly.h"

#include "ClassTypes.h"
#include "Physics.h"
#include "Results.Base.h"
#include "Results.Data.h"
#include "Results.Elems.h"
#include "Results.Trajectories.h"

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
      {TTrajectoryAttribute::StaticClass(), {TParticleTrajectoryAttribute::StaticClass()}},
      {TNodeAttribute::StaticClass(), {TParticleNodeAttribute::StaticClass()}},
      {TTrajectoryData::StaticClass(),
       {TScalarTrajectoryData::StaticClass(), TVectorTrajectoryData::StaticClass(),
        TTenzorTrajectoryData::StaticClass()}},
      // The plot list is the root of its own hierarchy and its one member.
      {TTrajectoryPlotList::StaticClass(), {TTrajectoryPlotList::StaticClass()}},
      {TBaseResult::StaticClass(),
       {TResult::StaticClass(), TTrajectories::StaticClass(), TParticleTrajectories::StaticClass()}},
  };
}

TClass FindInFamily(TClass root, const std::string& name) { return ClassAssembly().FindClass(root, name); }

}  // namespace

void RegisterResultClasses() {
  TLimitsIO::RegisterStoredRecord();
  TClassAssembly& assembly = ClassAssembly();
  for (const TResultFamily& family : ResultFamilies()) {
    // The check is made root by root: after UnregisterResultClasses a new registration begins the
    // two removed hierarchies again and passes over those still there.
    if (assembly.IndexOfRoot(family.Root) >= 0) continue;
    assembly.BeginClassHierarchy(family.Root);
    // The call names no root, so the classes join the hierarchy begun just before; the two calls
    // belong together in this order.
    assembly.RegisterClasses(family.Classes);
  }
}

void UnregisterResultClasses() {
  ClassAssembly().RemoveClassHierarchy(TBaseResultElems::StaticClass());
  // The sets and the results go together; the families of values, attributes and trajectory data
  // keep their roots, so registering again skips them.
  ClassAssembly().RemoveClassHierarchy(TBaseResult::StaticClass());
}

TClass FindResultDataClass(const std::string& name) { return FindInFamily(TResultData::StaticClass(), name); }
TClass FindResultElemsClass(const std::string& name) { return FindInFamily(TBaseResultElems::StaticClass(), name); }
TClass FindTrajectoryAttributeClass(const std::string& name) {
  return FindInFamily(TTrajectoryAttribute::StaticClass(), name);
}
TClass FindNodeAttributeClass(const std::string& name) { return FindInFamily(TNodeAttribute::StaticClass(), name); }
TClass FindTrajectoryDataClass(const std::string& name) { return FindInFamily(TTrajectoryData::StaticClass(), name); }
TClass FindTrajectoryPlotListClass(const std::string& name) {
  return FindInFamily(TTrajectoryPlotList::StaticClass(), name);
}
TClass FindResultClass(const std::string& name) { return FindInFamily(TBaseResult::StaticClass(), name); }

}  // namespace veltra
