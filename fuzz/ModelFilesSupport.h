#pragma once
// What the model-file target and the seed writer share: the class families with which every model
// file and the problem file are read (as the programs register them), and how a file is told to be
// a model file.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Analytics.Language.h"
#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "CoordinateSystems.Registry.h"
#include "Geometry.Assembly.h"
#include "Measuring.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Results.Assembly.h"
#include "Viziv.Assembly.h"
#include "Viziv.Problem.h"

namespace veltra::fuzz {

inline void RegisterModelFileClasses() {
  InitializeAnalytics();
  RegisterCoordinateSystems();
  RegisterGeometryClasses();
  RegisterModelClasses();
  RegisterGeometryModelClasses();
  RegisterMaterialClasses();
  RegisterBoundaryClasses();
  RegisterBoundaryModelClasses();
  RegisterConditionsClasses();
  RegisterResultClasses();
  RegisterResultModelClass();
  RegisterMeasuringClasses();
  RegisterMeasuringModelClasses();
  RegisterGammaSolverClasses();
  RegisterGammaProblemClasses();
  RegisterFictitiousModelClasses();
}

// The name of the problem whose file the target reads.
inline constexpr const char* ProblemName = "Fuzz";

// A model file begins its body with the named object "Model" (the problem file with its own keys):
// the string item of that name is looked for among the first bytes.
inline bool IsModelFile(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t item[] = {'_', 'D', '_', 'S', 'T', 'R', '_', '_', 5, 0, 0, 0,
                                      'M', 0,   'o', 0,   'd', 0,   'e', 0,   'l', 0};
  const std::uint8_t* end = data + std::min<std::size_t>(size, 128);
  return std::search(data, end, std::begin(item), std::end(item)) != end;
}

}  // namespace veltra::fuzz
