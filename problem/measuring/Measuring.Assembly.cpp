/*
 * Puts TObjective with its source and detector classes into the class registry, removes them and
 * looks classes up by name. The radiation captions are filled and cleared along with the
 * hierarchy.
 */
#include "Measuring.Assembly.h"

#include "ClassTypes.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"

namespace veltra {

void RegisterMeasuringClasses() {
  TClassAssembly& assembly = ClassAssembly();
  if (assembly.IndexOfRoot(TObjective::StaticClass()) < 0) {
    assembly.BeginClassHierarchy(TObjective::StaticClass());
    assembly.RegisterClass(TSource::StaticClass());
    assembly.RegisterClass(TDetector::StaticClass());
  }
  // Runs on a repeated call too, unlike the block above.
  FillRadiationTypeCaptions();
}

void UnregisterMeasuringClasses() {
  ClassAssembly().RemoveClassHierarchy(TObjective::StaticClass());
  ClearRadiationTypeCaptions();
}

TClass FindMeasuringClass(const std::string& name) {
  return ClassAssembly().FindClass(TObjective::StaticClass(), name);
}

}  // namespace veltra
