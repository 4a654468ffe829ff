// A key this program does not know, in a model file of every kind and in the problem file, is passed
// over whole whatever the store wrote under it: the file opens as the file without the key, and its
// first save is that file byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ModelSetFiles.h"
#include "UnknownKeys.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;
using test::TBytes;

using UnknownKeys = TModelSetTest;

TEST_F(UnknownKeys, AnUnknownKeyOfAnyValueTheStoreWritesLeavesEveryFileAsItWas) {
  const TModelSet set = WriteModelSet();
  const std::vector<std::string>& models = set.Models;
  const std::string& problemFile = set.Problem;

  std::vector<TBytes> files;
  for (const std::string& m : models) files.push_back(FileBytes(m));
  files.push_back(FileBytes(problemFile));
  // A geometry object read alone frees its generated objects only when told to (in a model, the
  // model owns them).
  auto records = test::NestedObjectRecords(files, dir, [](TObject* object) {
    if (auto* geom = AsClass<TGeomObject>(object)) geom->SetDestroyGenerated(true);
    Free(object);
  });
  // A whole model is a record of the classes above, each of which is put in on its own.
  std::erase_if(records, [](const auto& record) { return FindModelClass(record.first) != nullptr; });
  // Coordinate systems, translators, plot meshes, plot parameters, mesh parameters, conditions,
  // result data and element sets among them.
  for (const char* cls : {"TCartesianSystem", "TTranslator", "TProblemPlotParameters", "TSurfaceElements"})
    EXPECT_TRUE(records.count(cls)) << cls;
  const std::vector<test::TUnknownValue> unknown = test::UnknownValues(records);

  const auto expectKept = [&](const TBytes& good, std::size_t at, const std::function<bool(const std::string&, std::string&)>& openAndSave) {
    for (const test::TUnknownValue& value : unknown) {
      const bool beforeAKey = at != test::RecordEnd(good);
      if (beforeAKey && !value.BeforeAKey) continue;
      SCOPED_TRACE(value.What + (beforeAKey ? ", before a key" : ", as the last key"));
      const std::string path = Path("k.dat");
      PutFileBytes(path, test::WithUnknownKey(good, at, value.Bytes));
      std::string errors;
      EXPECT_TRUE(openAndSave(path, errors)) << errors;
      EXPECT_NE(errors.find("Data \"K\" ("), std::string::npos) << errors;
      EXPECT_TRUE(FileBytes(path) == good);
    }
  };
  for (std::size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(models[i]);
    const TBytes& good = files[i];
    for (const std::size_t at : {test::ModelRecordStart(good), test::RecordEnd(good)})
      expectKept(good, at, OpenAndSaveModel);
  }
  {
    SCOPED_TRACE("the problem file");
    const TBytes good = files.back();
    // The problem's record, and the record of its translator, the first value in it.
    const TBytes translator = test::TByteBuilder().Str("Translator").Str("TTranslator").Bytes();
    const std::size_t inTranslator = test::FindBytes(good, translator) + translator.size();
    ASSERT_LT(inTranslator, good.size());
    for (const std::size_t at : {std::size_t(54), inTranslator, test::RecordEnd(good)})
      expectKept(good, at,
                 [&](const std::string& path, std::string& errors) { return OpenAndSaveProblem(path, set, errors); });
  }
}

}  // namespace
}  // namespace veltra::testing
