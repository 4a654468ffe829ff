// A record without a key its writer always writes (a key whose name damage changed is passed over as
// unknown) is refused, in a model file of every kind and in the problem file: read, the record would
// take a default in the value's place, and the next save would write it over the user's.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ModelSetFiles.h"
#include "Physics.h"
#include "RecordKeys.h"

namespace veltra::testing {
namespace {

using test::TBytes;

using RequiredKeys = TModelSetTest;

TEST_F(RequiredKeys, ARecordWithoutAKeyItsWriterAlwaysWritesIsRefusedAndNothingIsWritten) {
  const TModelSet set = WriteModelSet();
  std::vector<std::string> paths = set.Models;
  paths.push_back(set.Problem);
  std::vector<TBytes> files;
  for (const std::string& path : paths) files.push_back(FileBytes(path));
  const std::size_t problem = files.size() - 1;

  const auto openAndSave = [&](std::size_t file, const std::string& path, std::string& errors) {
    return file == problem ? OpenAndSaveProblem(path, set, errors) : OpenAndSaveModel(path, errors);
  };
  for (std::size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(paths[f] + ", as written");
    const std::string path = Path("good.dat");
    PutFileBytes(path, files[f]);
    std::string errors;
    EXPECT_TRUE(openAndSave(f, path, errors)) << errors;
    EXPECT_TRUE(FileBytes(path) == files[f]);
  }

  // Models, their objects, the objects these hold, down to coordinate systems, translators, plot
  // meshes and limits.
  const std::map<TClass, test::TRecordPlace> records = test::FirstRecords(files, {{"Limits", TLimitsIO::StaticClass()}});
  for (const char* cls : {"TGeometryModel", "TBoundaryModel", "TMaterialModel", "TMeasuringModel", "TResultModel",
                          "TLocalPoint", "TStraightLine", "TPlane", "TParametric3DSurface", "TSurfaceElements",
                          "TCartesianSystem", "TTranslator", "TSurfaceBoundaryElements", "TSurfaceMeshParameters",
                          "TSource", "TDetector", "TResult", "TSurfaceResultElems", "TWorkingSpace", "TLimitsIO"})
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.first->ClassName == cls; }))
        << cls;
  const auto refused = [&](std::size_t f, std::size_t first, const std::string& record, const TStringArray& keys) {
    test::ExpectRefusedWithoutEachKey(
        files[f], first, keys, paths[f] + ", the " + record + " record",
        [&](const std::string& path, std::string& errors) { return openAndSave(f, path, errors); }, dir);
  };
  for (const auto& [cls, place] : records) refused(place.File, place.First, cls->ClassName, cls->RecordKeys());
  // The problem's own record, with the messages that name the class of each object key.
  refused(problem, 54, "problem", {"Description", "Translator", "WorkingSpace", "PlotParameters"});
}

}  // namespace
}  // namespace veltra::testing
