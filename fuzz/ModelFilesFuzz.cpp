// Model files and problem files from anywhere, read through the calls with which the programs open
// them: a model file of any kind (materials, geometry, boundary, results, measuring, fictitious
// regions; the file names its class) by the model load, then, when it was read, its connections
// restored as a problem does for geometry and the model saved and freed; any other file as the
// problem file of a gamma problem. A damaged file must end as a refused read with the store's
// messages: no crash, no undefined behaviour (an ID counter that overflows, say), no leak, no hang.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Boundary.h"
#include "ClassTypes.h"
#include "FCR.h"
#include "Geometry.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "ModelFilesSupport.h"
#include "Models.Geometry.h"
#include "Viziv.Problem.h"

namespace {

using namespace veltra;
namespace fs = std::filesystem;

// A folder of the process's own for the files read and written; it goes after each input (libFuzzer
// ends its run without the handlers of atexit).
const fs::path& Folder() {
  static const fs::path folder = fs::temp_directory_path() / ("veltra_fuzz_models_" + std::to_string(::getpid()));
  return folder;
}

// Every input starts from the ID counters of a fresh session: what an earlier input left in them
// (an ID at the top of the range, say) must not decide how this one reads.
void ResetIDCounters() {
  TGeomObject::ResetCurrentID();
  TBaseBoundaryElements::ResetCurrentID();
  TSource::ResetCurrentID();
  TDetector::ResetCurrentID();
  TFictitiousRegion::ResetCurrentID();
}

bool WriteInput(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

void ReadModelFile(const std::string& path) {
  TBaseModel* model = nullptr;
  std::string error;
  if (!TBaseModel::LoadModelFromFile(path, model, error)) return;
  if (auto* geometry = AsClass<TGeometryModel>(model); geometry && geometry->NeedRestoreConnections())
    geometry->RestoreConnections(false, error);
  // What was read is written again (owners, restore data, generated objects) and freed.
  const std::string saved = (Folder() / "saved.mdl").string();
  if (!TBaseModel::UnLoadModel(true, true, saved, model, error)) TBaseModel::DestroyModel(model, error);
}

void ReadProblemFile(const std::uint8_t* data, std::size_t size) {
  auto* problem = new TGammaProblem;
  problem->Create(fuzz::ProblemName, Folder().string());
  if (WriteInput(problem->GetFileName(), data, size)) problem->ReadProblemData();
  Free(problem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialized = (fuzz::InitializeModelFileReading(), true);
  (void)initialized;
  ResetIDCounters();
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  if (fuzz::IsModelFile(data, size)) {
    const fs::path path = Folder() / "input.mdl";
    if (WriteInput(path, data, size)) ReadModelFile(path.string());
  } else {
    ReadProblemFile(data, size);
  }
  fs::remove_all(Folder(), ec);
  return 0;
}
