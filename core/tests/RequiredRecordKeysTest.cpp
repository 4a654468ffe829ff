// A class names the keys its writer always writes; a record of the class without one of them is
// refused whole, naming the class, the object (when the record named it) and the key. A subclass
// requires its ancestors' keys as well as its own; keys come in any order, and unknown keys pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IO.Untyped.h"
#include "Reflection.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

class TRequiredKeysBase : public TPersistent {
  VELTRA_CLASS(TRequiredKeysBase, TPersistent)

 public:
  bool ReadByNames(TUntypedDataIO& untyped) {
    return untyped.ReadObjectDataByNames(
        [this](const std::string& name, TUntypedDataIO& io) {
          if (name == "Name") return io.TryReadDataByAttribute(Name);
          std::int32_t value = 0;
          return (name == "A" || name == "B") && io.TryReadDataByAttribute(value);
        },
        *this, Name);
  }
  std::string Name;
};

class TRequiredKeysLeaf : public TRequiredKeysBase {
  VELTRA_CLASS(TRequiredKeysLeaf, TRequiredKeysBase)
};

}  // namespace

VELTRA_BEGIN_CLASS(TRequiredKeysBase)
    .RecordKeys({"Name", "A"})
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TRequiredKeysLeaf)
    .RecordKeys({"B"})
VELTRA_END_CLASS

namespace {

class RequiredRecordKeys : public test::TempDirTest {};

TEST_F(RequiredRecordKeys, ARecordWithoutAKeyOfItsClassOrOfAnAncestorIsRefusedNamingClassObjectAndKey) {
  struct TCase {
    const char* what;
    bool leaf;
    std::vector<std::string> keys;
    std::string error;  // empty: the record reads
  };
  const TCase cases[] = {
      {"every key", true, {"Name", "A", "B"}, ""},
      {"every key, in another order, and an unknown one", true, {"B", "Unknown", "A", "Name"}, ""},
      {"the base needs no key of the leaf", false, {"Name", "A"}, ""},
      {"without the leaf's own key", true, {"Name", "A"}, "The TRequiredKeysLeaf record \"P1\" holds no \"B\"."},
      {"without the ancestor's key", true, {"Name", "B"}, "The TRequiredKeysLeaf record \"P1\" holds no \"A\"."},
      {"without a name", true, {"A", "B"}, "The TRequiredKeysLeaf record holds no \"Name\"."},
      {"a base without its key", false, {"Name"}, "The TRequiredKeysBase record \"P1\" holds no \"A\"."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TByteBuilder record;
    for (const std::string& key : c.keys) {
      record.Str(key);
      if (key == "Name")
        record.Str("P1");
      else
        record.Ascii("_D_INT__").Int(1);
    }
    record.Str("_ENDOFD_").Str("After");
    TRequiredKeysLeaf leaf;
    TRequiredKeysBase base;
    TRequiredKeysBase& object = c.leaf ? leaf : base;
    TUntypedDataFile in;
    in.SetName(WriteFile("record.bin", record.Bytes()));
    ASSERT_TRUE(in.OpenToRead());
    EXPECT_EQ(object.ReadByNames(in), c.error.empty()) << in.Errors();
    if (c.error.empty()) {
      // The stream stays in step: the item after the record is read as it stands.
      std::string after;
      EXPECT_TRUE(in.TryReadDataByAttribute(after));
      EXPECT_EQ(after, "After");
    } else {
      EXPECT_EQ(in.ErrorList().back(), c.error);
      EXPECT_TRUE(in.ReadFailed());
    }
  }
}

}  // namespace
}  // namespace veltra
