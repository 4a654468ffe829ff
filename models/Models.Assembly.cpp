/*
 * Begins, removes and searches the model family in the shared class registry, always under the
 * root TBaseModel.
 */
#include "Models.Assembly.h"

#include "ClassTypes.h"
#include "Models.h"

namespace veltra {

void RegisterModelClasses() {
  TClassAssembly& assembly = ClassAssembly();
  // A negative index means the root is absent, so repeated calls begin it once.
  if (assembly.IndexOfRoot(TBaseModel::StaticClass()) < 0) assembly.BeginClassHierarchy(TBaseModel::StaticClass());
}

void UnregisterModelClasses() { ClassAssembly().RemoveClassHierarchy(TBaseModel::StaticClass()); }

TClass FindModelClass(const std::string& name) { return ClassAssembly().FindClass(TBaseModel::StaticClass(), name); }

}  // namespace veltra
