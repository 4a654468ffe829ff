// Objects and object arrays in the data store, read back through the class registry.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <thread>
#include <mutex>
#include <utility>
#include <vector>

#include "ClassTypes.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "UntypedTestSupport.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

using test::TByteBuilder;
using test::TBytes;

// A persistent fixture class: "Name" and "Count" are stored; Create gives Count a default that a
// bare instance must not get, and counts the objects created.
class TStoreItem : public TObject {
  VELTRA_CLASS(TStoreItem, TObject)
 public:
  TStoreItem() { ++Alive; }
  ~TStoreItem() override { --Alive; }
  void Create() override {
    fCount = 7;
    ++Created;
  }
  virtual bool LoadByNames(TUntypedDataIO& u) {
    u.WriteNamedData("Name", fName);
    u.WriteNamedData("Count", fCount);
    return true;
  }
  bool ReadByNames(TUntypedDataIO& u) {
    return u.ReadObjectDataByNames([this](const std::string& n, TUntypedDataIO& io) { return ReadByName(n, io); });
  }
  virtual bool ReadByName(const std::string& name, TUntypedDataIO& u) {
    if (name == "Name") return u.TryReadDataByAttribute(fName);
    if (name == "Count") return u.TryReadDataByAttribute(fCount);
    return false;
  }
  static inline int Alive = 0;
  static inline int Created = 0;
  std::string fName;
  std::int32_t fCount = 0;
};

// Adds a nested object under "Child"; reads an object array under "Children" as well.
class TStoreHolder : public TStoreItem {
  VELTRA_CLASS(TStoreHolder, TStoreItem)
 public:
  ~TStoreHolder() override {
    Free(fChild);
    for (TObject* o : fChildren) Free(o);
  }
  bool LoadByNames(TUntypedDataIO& u) override {
    return TStoreItem::LoadByNames(u) && TUntypedDataIO::TryWriteNamedObjectByClass(u, "Child", fChild);
  }
  bool ReadByName(const std::string& name, TUntypedDataIO& u) override {
    if (name == "Child") {
      TObject* read = nullptr;
      const bool ok = TUntypedDataIO::TryReadHeldObjectByClass(u, Lookup, fChild, read);
      if (read != fChild) Free(std::exchange(fChild, read));
      return ok;
    }
    if (name == "Children") return TUntypedDataIO::TryReadObjectNamedArray(u, Lookup, fChildren);
    return TStoreItem::ReadByName(name, u);
  }
  static TClass Lookup(const std::string& name);
  TObject* fChild = nullptr;
  TObjectArray fChildren;
};

// Publishes a writer only.
class TWriteOnly : public TObject {
  VELTRA_CLASS(TWriteOnly, TObject)
 public:
  bool LoadByNames(TUntypedDataIO&) { return true; }
};
class TUnpublished : public TObject {
  VELTRA_CLASS(TUnpublished, TObject)
};

VELTRA_BEGIN_CLASS(TStoreItem)
    .Method("LoadByNames", &TStoreItem::LoadByNames)
    .Method("ReadByNames", &TStoreItem::ReadByNames)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TStoreHolder) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TWriteOnly).Method("LoadByNames", &TWriteOnly::LoadByNames) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TUnpublished) VELTRA_END_CLASS

TClassAssembly& Registry() {
  static TClassAssembly* assembly = [] {
    auto* a = new TClassAssembly;
    a->BeginClassHierarchy(TObject::StaticClass());
    a->RegisterClasses({TStoreItem::StaticClass(), TStoreHolder::StaticClass(), TWriteOnly::StaticClass()});
    return a;
  }();
  return *assembly;
}

TClass TStoreHolder::Lookup(const std::string& name) { return Registry().FindClass(TObject::StaticClass(), name); }

TStoreItem* NewItem(const std::string& name, std::int32_t count) {
  auto* item = NewObject<TStoreItem>();
  item->fName = name;
  item->fCount = count;
  return item;
}

class UntypedObjects : public test::TempDirTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(TStoreItem::Alive, 0) << "objects left without an owner";
    test::TempDirTest::TearDown();
  }
  std::unique_ptr<TUntypedDataFile> OpenFixture(const TBytes& body) {
    TBytes all = TByteBuilder().Header().Bytes();
    all.insert(all.end(), body.begin(), body.end());
    auto io = std::make_unique<TUntypedDataFile>();
    io->SetName(WriteFile("objects.dat", all));
    EXPECT_TRUE(io->BeginReading(u'A', false, true));
    return io;
  }
  static TByteBuilder Record(const char* cls, const char* name, std::int32_t count) {
    TByteBuilder b;
    b.Str(cls).Str("Name").Str(name).Str("Count").Ascii("_D_INT__").Int(count).Str("_ENDOFD_");
    return b;
  }
};

TEST_F(UntypedObjects, AnObjectIsItsClassNameItsValuesAndTheEndItem) {
  TStoreItem* item = NewItem("a", 3);
  const TBytes body = BodyOf([&](TUntypedDataIO& io) {
    EXPECT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, item));
    EXPECT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, nullptr));
  });
  Free(item);
  EXPECT_EQ(body, TByteBuilder(Record("TStoreItem", "a", 3)).Str("_NOTASSIGNED_").Bytes());

  const int created = TStoreItem::Created;
  auto io = OpenFixture(body);
  TObject* back = nullptr;
  TUnpublished sentinel;
  TObject* none = &sentinel;
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back));
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, none));
  EXPECT_EQ(none, nullptr);
  ASSERT_NE(AsClass<TStoreItem>(back), nullptr);
  EXPECT_EQ(static_cast<TStoreItem*>(back)->fName, "a");
  EXPECT_EQ(static_cast<TStoreItem*>(back)->fCount, 3);
  // Reading makes bare instances: no Create ran.
  EXPECT_EQ(TStoreItem::Created, created);
  EXPECT_EQ(io->Errors(), "");
  Free(back);
}

TEST_F(UntypedObjects, AMissingValueStaysZeroAndNestedObjectsComeBack) {
  // Only "Name" is stored: Count stays 0, not the default Create would give.
  auto io = OpenFixture(TByteBuilder().Str("TStoreItem").Str("Name").Str("x").Str("_ENDOFD_").Bytes());
  TObject* back = nullptr;
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back));
  EXPECT_EQ(static_cast<TStoreItem*>(back)->fCount, 0);
  Free(back);

  auto* holder = NewObject<TStoreHolder>();
  holder->fName = "outer";
  holder->fChild = NewItem("inner", 5);
  const TBytes body = BodyOf([&](TUntypedDataIO& w) { EXPECT_TRUE(TUntypedDataIO::TryWriteObjectByClass(w, holder)); });
  Free(holder);
  auto io2 = OpenFixture(body);
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(*io2, TStoreHolder::Lookup, back));
  auto* h = AsClass<TStoreHolder>(back);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(AsClass<TStoreItem>(h->fChild), nullptr);
  EXPECT_EQ(static_cast<TStoreItem*>(h->fChild)->fName, "inner");
  Free(back);
}

TEST_F(UntypedObjects, UnknownKeysAndClassesGiveTheirMessages) {
  struct Case {
    const char* what;
    TBytes body;
    bool result;
    bool instance;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"unknown key passed over",
       TByteBuilder().Str("TStoreItem").Str("K").Ascii("_D_INT__").Int(1).Str("Count").Ascii("_D_INT__").Int(2)
           .Str("_ENDOFD_").Bytes(),
       true, true, {"Data \"K\" (_D_INT__) read out"}},
      {"unknown Int64 key",
       TByteBuilder().Str("TStoreItem").Str("K").Ascii("_D_I64__").Raw(Int64(1)).Str("_ENDOFD_").Bytes(), true, true,
       {"Data \"K\" (_D_I64__) read out"}},
      // The tag of a known key is consumed, so the value is not passed over: what follows the tag is
      // no item.
      {"known key, wrong tag",
       TByteBuilder().Str("TStoreItem").Str("Count").Ascii("_D_DOUB_").Raw(1.0).Str("_ENDOFD_").Bytes(), false, true,
       {"Wrong Attribute : expected _D_INT__ but found _D_DOUB_ in \"Count\".", "Could not read Named Data \"Count\"."}},
      // The same in a nested record, where the bytes after the wrong tag read as a whole item: only
      // the rule that a reader failing part-way fails the whole read keeps the child from coming back
      // without its count, as a success.
      {"known key of a nested record, wrong tag in front of a valid item",
       TByteBuilder().Str("TStoreHolder").Str("Child").Str("TStoreItem").Str("Count").Ascii("_D_DOUB_")
           .Ascii("_D_INT__").Int(7).Str("_ENDOFD_").Str("Name").Str("outer").Str("_ENDOFD_").Bytes(),
       false, true, {"Wrong Attribute : expected _D_INT__ but found _D_DOUB_ in \"Count\".", "Could not read Named Data \"Count\"."}},
      {"a key twice",
       TByteBuilder().Str("TStoreItem").Str("Count").Ascii("_D_INT__").Int(1).Str("Count").Ascii("_D_INT__").Int(2)
           .Str("_ENDOFD_").Bytes(),
       false, true, {"Key \"Count\" appears twice."}},
      {"an unknown key twice",
       TByteBuilder().Str("TStoreItem").Str("K").Ascii("_D_INT__").Int(1).Str("K").Ascii("_D_INT__").Int(2)
           .Str("_ENDOFD_").Bytes(),
       false, true, {"Data \"K\" (_D_INT__) read out", "Key \"K\" appears twice."}},
      {"unregistered class", TByteBuilder().Str("TFoo").Bytes(), false, false, {"Class not found \"TFoo\""}},
      {"no reader", TByteBuilder().Str("TWriteOnly").Str("_ENDOFD_").Bytes(), false, false,
       {"Read method not found \"ReadByNames\""}},
      {"no class name", TByteBuilder().Ascii("_D_INT__").Int(0).Bytes(), false, false,
       {"Wrong Attribute : expected _D_STR__ but found _D_INT__."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto io = OpenFixture(c.body);
    TObject* back = nullptr;
    EXPECT_EQ(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back), c.result);
    EXPECT_EQ(back != nullptr, c.instance);
    EXPECT_EQ(io->ErrorList(), c.errors);
    Free(back);
  }

  TUntypedDataFile writer;
  writer.SetName(PathOf("w.dat"));
  ASSERT_TRUE(writer.BeginWriting(u'A'));
  TUnpublished unpublished;
  EXPECT_FALSE(TUntypedDataIO::TryWriteObjectByClass(writer, &unpublished));
  EXPECT_EQ(writer.ErrorList(), std::vector<std::string>{"Write method not found \"LoadByNames\""});
}

// A newer file may add a key of any kind the store writes. A reader that does not know it passes
// over the whole value however it is built, warns once, and reads the keys after it in step.
TEST_F(UntypedObjects, AnUnknownKeyOfEveryKindTheStoreWritesIsPassedOver) {
  // A nested object is told from a string value by its class name: one of the program's registry,
  // or one of the classes the store writes inside records besides them.
  ASSERT_TRUE(ClassAssembly().BeginClassHierarchy(TStoreItem::StaticClass()));
  ClassAssembly().RegisterClasses({TStoreItem::StaticClass()});
  RegisterStoredClasses({TStoreHolder::StaticClass()});
  RegisterClasslessRecordKeys("Quantity", "MinTime");
  struct Cleanup {
    ~Cleanup() { ClassAssembly().RemoveClassHierarchy(TStoreItem::StaticClass()); }
  } cleanup;
  const auto doubles = [](int n) {
    TByteBuilder b;
    for (int i = 0; i < n; ++i) b.Raw(double(i));
    return b.Bytes();
  };
  const struct {
    const char* what;
    TBytes value;
    const char* tag;
  } passed[] = {
      {"an Int64", TByteBuilder().Ascii("_D_I64__").Raw(Int64(1) << 40).Bytes(), "_D_I64__"},
      {"an Int64 array", TByteBuilder().Ascii("_D_I64A_").Int(2).Raw(Int64(-1)).Raw(Int64(5)).Bytes(), "_D_I64A_"},
      {"a tensor matrix", TByteBuilder().Ascii("_D_MTNZ_").Int(1).Int(1).Append(doubles(9)).Bytes(), "_D_MTNZ_"},
      {"an RGB matrix", TByteBuilder().Ascii("_D_MRGB_").Int(1).Int(1).Raw(1.0f).Raw(0.5f).Raw(0.0f).Bytes(), "_D_MRGB_"},
      {"a Boolean matrix", TByteBuilder().Ascii("_D_MBOO_").Int(2).Int(2).Hex({1, 0}).Int(0).Bytes(), "_D_MBOO_"},
      {"a framed list of items",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2).Str("a").Ascii("_D_FLOA_").Raw(1.0)
           .Str("b").Ascii("_D_FLOA_").Raw(2.0).Ascii("_D_DYNARRAYEND__").Bytes(),
       "_D_DYNARRAYBEGI_"},
      {"an object array with lists inside",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2).Str("TStoreHolder").Str("Children")
           .Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_")
           .Str("_NOTASSIGNED_").Ascii("_D_DYNARRAYEND__").Bytes(),
       "_D_DYNARRAYBEGI_"},
      // Its keys are those of the outer record: passed over as keys of the outer record, they would
      // appear twice, or end it early at the inner end item.
      {"a nested object",
       TByteBuilder().Str("TStoreHolder").Str("Name").Str("inner").Str("Child").Str("TStoreItem").Str("Count")
           .Ascii("_D_INT__").Int(3).Str("_ENDOFD_").Str("Count").Ascii("_D_INT__").Int(4).Str("_ENDOFD_").Bytes(),
       "_D_STR__"},
      {"an absent object", TByteBuilder().Str("_NOTASSIGNED_").Bytes(), "_D_STR__"},
      {"a string", TByteBuilder().Str("plain").Bytes(), "_D_STR__"},
      // A link is the name of an object and its ID: two items of one value, the name a class's
      // name or not.
      {"a link", TByteBuilder().Str("Point 1").Ascii("_D_INT__").Int(5).Bytes(), "_D_STR__"},
      {"a link to an object named as a class", TByteBuilder().Str("TStoreHolder").Ascii("_D_INT__").Int(0).Bytes(),
       "_D_STR__"},
      {"a value of several items: a string, a number and a list",
       TByteBuilder().Str("Span").Ascii("_D_FLOA_").Raw(0.5).Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0)
           .Ascii("_D_DYNARRAYEND__").Bytes(),
       "_D_STR__"},
      {"two lists", TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Ascii("_D_DYNARRAYEND__")
           .Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1).Str("_NOTASSIGNED_").Ascii("_D_DYNARRAYEND__").Bytes(),
       "_D_DYNARRAYBEGI_"},
      // Only the record's own second key after the name and the number makes them its start.
      {"a link to an object named as the first key of a record stored without its class name",
       TByteBuilder().Str("Quantity").Ascii("_D_INT__").Int(5).Bytes(), "_D_STR__"},
      {"an object array with absent entries and a list of links",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(3).Str("_NOTASSIGNED_").Str("TStoreHolder")
           .Str("Name").Str("x").Str("_ENDOFD_").Str("_NOTASSIGNED_").Ascii("_D_DYNARRAYEND__")
           .Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2).Str("Point 1").Ascii("_D_INT__").Int(5).Str("")
           .Ascii("_D_INT__").Int(-1).Ascii("_D_DYNARRAYEND__").Bytes(),
       "_D_DYNARRAYBEGI_"},
      {"a framed list of strings in pairs",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2).Str("a").Str("x").Str("b").Str("y")
           .Ascii("_D_DYNARRAYEND__").Bytes(),
       "_D_DYNARRAYBEGI_"},
      {"a record stored without its class name, known by its first two keys",
       TByteBuilder().Str("Quantity").Ascii("_D_INT__").Int(1).Str("MinTime").Ascii("_D_FLOA_").Raw(0.5)
           .Str("Count").Ascii("_D_INT__").Int(9).Str("_ENDOFD_").Bytes(),
       "_D_STR__"},
      {"a nested object of a class outside the registry",
       TByteBuilder().Str("TStoreHolder").Str("Name").Str("inner").Str("Child").Str("_NOTASSIGNED_").Str("Owner")
           .Str("Point 1").Ascii("_D_INT__").Int(5).Str("_ENDOFD_").Bytes(),
       "_D_STR__"},
  };
  // Before the record's other keys, and as its last key.
  for (bool last : {false, true}) {
    for (const auto& c : passed) {
      SCOPED_TRACE(std::string(c.what) + (last ? ", last" : ", first"));
      TByteBuilder record;
      record.Str("TStoreItem");
      if (!last) record.Str("K").Append(c.value);
      record.Str("Count").Ascii("_D_INT__").Int(2).Str("Name").Str("n");
      if (last) record.Str("K").Append(c.value);
      auto io = OpenFixture(record.Str("_ENDOFD_").End().Bytes());
      TObject* back = nullptr;
      EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back));
      auto* item = AsClass<TStoreItem>(back);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->fCount, 2);
      EXPECT_EQ(item->fName, "n");
      EXPECT_TRUE(io->EndReading(true, true));
      EXPECT_EQ(io->ErrorList(), std::vector<std::string>{"Data \"K\" (" + std::string(c.tag) + ") read out"});
      Free(back);
    }
  }
  {
    // A string that names a class, with the end item after it, is a string: an object holds values.
    SCOPED_TRACE("a string naming a class, last");
    auto io = OpenFixture(TByteBuilder().Str("TStoreItem").Str("Count").Ascii("_D_INT__").Int(2).Str("K")
                              .Str("TStoreHolder").Str("_ENDOFD_").End().Bytes());
    TObject* back = nullptr;
    EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back));
    ASSERT_NE(AsClass<TStoreItem>(back), nullptr);
    EXPECT_EQ(static_cast<TStoreItem*>(back)->fCount, 2);
    EXPECT_TRUE(io->EndReading(true, true));
    EXPECT_EQ(io->ErrorList(), std::vector<std::string>{"Data \"K\" (_D_STR__) read out"});
    Free(back);
  }

  // A value that cannot be passed over whole, or whose end cannot be told for certain, refuses the
  // record; so does a value taken for another kind, which leaves the file out of step (the read of
  // the record or of the file's end fails).
  const struct {
    const char* what;
    TBytes value;
    bool refusedByThePassOver;
  } refused[] = {
      {"an unknown tag inside a list",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1).Ascii("_D_QXYZ_").Ascii("_D_DYNARRAYEND__").Bytes(),
       true},
      {"a list with a damaged end", TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Ascii("_D_DYNARRAYENDX_").Bytes(),
       true},
      {"a list with a negative count",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(-1).Ascii("_D_DYNARRAYEND__").Bytes(), true},
      {"a list of the largest count and no element",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(std::numeric_limits<std::int32_t>::max())
           .Ascii("_D_DYNARRAYEND__").Bytes(),
       true},
      // Each element a name and a number: the count must match the elements the list holds.
      {"a list announcing two elements and holding one",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2).Str("a").Ascii("_D_FLOA_").Raw(1.0)
           .Ascii("_D_DYNARRAYEND__").Bytes(),
       true},
      {"a list announcing three elements and holding two",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(3).Str("a").Ascii("_D_FLOA_").Raw(1.0)
           .Str("b").Ascii("_D_FLOA_").Raw(2.0).Ascii("_D_DYNARRAYEND__").Bytes(),
       true},
      {"a list announcing no element and holding one",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Str("_NOTASSIGNED_")
           .Ascii("_D_DYNARRAYEND__").Bytes(),
       true},
      {"an object list announcing three objects and holding two",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(3).Str("TStoreHolder").Str("Name").Str("x")
           .Str("_ENDOFD_").Str("_NOTASSIGNED_").Ascii("_D_DYNARRAYEND__").Bytes(),
       true},
      {"a list inside a list with a count the stream cannot hold",
       TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1).Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__")
           .Int(1 << 30).Ascii("_D_DYNARRAYEND__").Ascii("_D_DYNARRAYEND__").Bytes(),
       true},
      // Read as a link: its end item then ends the record around it early.
      {"a nested object whose key is no string",
       TByteBuilder().Str("TStoreItem").Ascii("_D_INT__").Int(1).Str("_ENDOFD_").Bytes(), false},
      {"a record stored without its class name whose first key is none the store writes so",
       TByteBuilder().Str("Amount").Ascii("_D_INT__").Int(1).Str("MinTime").Ascii("_D_FLOA_").Raw(0.5)
           .Str("Count").Ascii("_D_INT__").Int(9).Str("_ENDOFD_").Bytes(),
       false},
      {"a nested object of a class this program does not know",
       TByteBuilder().Str("TNewer").Str("Name").Str("x").Str("_ENDOFD_").Bytes(), false},
      {"a string naming a class before another key", TByteBuilder().Str("TStoreItem").Bytes(), false},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    auto io = OpenFixture(TByteBuilder().Str("TStoreItem").Str("K").Append(c.value).Str("Count").Ascii("_D_INT__")
                              .Int(2).Str("_ENDOFD_").End().Bytes());
    // As every file of the program is read: whole, up to its end marker.
    io->RequireWholeFile();
    TObject* back = nullptr;
    const bool record = TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back);
    EXPECT_FALSE(io->EndReading(true, true));
    if (c.refusedByThePassOver) {
      EXPECT_FALSE(record);
      ASSERT_FALSE(io->ErrorList().empty());
      EXPECT_EQ(io->ErrorList().back(), "Could not read Named Data \"K\".");
    }
    Free(back);
  }
}

// A list passed over whose parts do not make the elements its count announces is told in words of
// its own: the file did not end early (its list's end was there), its count lies.
TEST_F(UntypedObjects, AListWhosePartsMissTheirCountIsToldSoAndNotAsAnEarlyEnd) {
  const struct {
    std::int32_t count;
    TBytes elements;
  } cases[] = {
      {2, TByteBuilder().Str("a").Ascii("_D_FLOA_").Raw(1.0).Bytes()},
      {3, TByteBuilder().Str("a").Ascii("_D_FLOA_").Raw(1.0).Str("b").Ascii("_D_FLOA_").Raw(2.0).Bytes()},
      {0, TByteBuilder().Str("_NOTASSIGNED_").Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    auto io = OpenFixture(TByteBuilder().Str("TStoreItem").Str("K").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__")
                              .Int(c.count).Append(c.elements).Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_").End().Bytes());
    io->RequireWholeFile();
    TObject* back = nullptr;
    EXPECT_FALSE(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back));
    Free(back);
    ASSERT_FALSE(io->ErrorList().empty());
    const std::string told = "The parts of a list do not make the " + std::to_string(c.count) + " elements it counts.";
    EXPECT_EQ(io->ErrorList().front(), told);
    EXPECT_EQ(FirstReadError("0 " + io->ErrorList().front() + "\r"), told);
  }
}

TEST_F(UntypedObjects, ObjectsNestDownToTheLimitAndNoDeeper) {
  // Holders inside holders, every other one inside a one-entry object array; the innermost nil.
  const auto nested = [](int levels) {
    const auto inArray = [](int level) { return level % 2 == 1; };
    TByteBuilder b;
    for (int i = 0; i < levels; ++i) {
      b.Str("TStoreHolder").Str(inArray(i) ? "Children" : "Child");
      if (inArray(i)) b.Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1);
    }
    b.Str("_NOTASSIGNED_");
    for (int i = levels - 1; i >= 0; --i) {
      if (inArray(i)) b.Ascii("_D_DYNARRAYEND__");
      b.Str("_ENDOFD_");
    }
    return b.End().Bytes();
  };
  const std::string tooDeep = "Objects nested deeper than 1000 levels at \"TStoreHolder\".";
  const struct {
    int levels;
    bool result;
    TStringArray errors;
  } cases[] = {{MaxObjectNesting, true, {}}, {MaxObjectNesting + 1, false, {tooDeep}}, {20000, false, {tooDeep}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    auto io = OpenFixture(nested(c.levels));
    TObject* back = nullptr;
    EXPECT_EQ(TUntypedDataIO::TryReadObjectByClass(*io, TStoreHolder::Lookup, back), c.result);
    // Nothing after the refusal is read, and the end of the file is not accepted either.
    EXPECT_EQ(io->EndReading(true, true), c.result);
    EXPECT_EQ(io->ErrorList(), c.errors);
    Free(back);
  }

  // Writing stops at the same depth, and a save that meets it leaves no file.
  const auto chain = [](int levels) {
    TStoreHolder* top = nullptr;
    for (int i = 0; i < levels; ++i) {
      auto* h = NewObject<TStoreHolder>();
      h->fChild = top;
      top = h;
    }
    return top;
  };
  for (const auto& c : cases) {
    if (c.levels > MaxObjectNesting + 1) continue;
    SCOPED_TRACE(c.levels);
    TStoreHolder* top = chain(c.levels);
    std::string errors;
    const std::string path = PathOf("deep.dat");
    EXPECT_EQ(WriteUntypedDataFile(path, u'A', [&](TUntypedDataIO& io) { return TUntypedDataIO::TryWriteObjectByClass(io, top); },
                                   errors, true), c.result);
    EXPECT_EQ(std::filesystem::exists(path), c.result);
    if (!c.result) {
      EXPECT_EQ(errors, "0 " + tooDeep + "\r");
    }
    // A writer that ignores the refusal still gets a failed save.
    EXPECT_EQ(WriteUntypedDataFile(PathOf("lax.dat"), u'A', [&](TUntypedDataIO& io) {
      TUntypedDataIO::TryWriteObjectByClass(io, top);
      return true;
    }, errors, true), c.result);
    Free(top);
    std::filesystem::remove(path);
  }
}

TEST_F(UntypedObjects, ObjectArraysRoundTripWithNilEntries) {
  EXPECT_EQ(BodyOf([](TUntypedDataIO& io) { EXPECT_TRUE(TUntypedDataIO::TryLoadObjectNamedArray(io, "Items", {})); }),
            TByteBuilder().Str("Items").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Ascii("_D_DYNARRAYEND__").Bytes());

  TObjectArray items{NewItem("a", 1), nullptr, NewItem("c", 3)};
  const TBytes body = BodyOf([&](TUntypedDataIO& io) { EXPECT_TRUE(TUntypedDataIO::TryLoadObjectNamedArray(io, "Items", items)); });
  for (TObject* o : items) Free(o);
  auto io = OpenFixture(body);
  std::string name;
  TObjectArray back{nullptr};
  EXPECT_TRUE(io->TryReadDataByAttribute(name));
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectNamedArray(*io, TStoreHolder::Lookup, back));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1], nullptr);
  EXPECT_EQ(static_cast<TStoreItem*>(back[2])->fName, "c");
  for (TObject* o : back) Free(o);
}

// A record read back in place into the object that wrote it gives back the objects it holds as
// they stand (others may hold them too); one of another class is made anew, as a file read makes
// every one.
TEST_F(UntypedObjects, ARecordReadBackInPlaceKeepsTheObjectsItHolds) {
  auto* holder = NewObject<TStoreHolder>();
  holder->fChild = NewItem("inner", 5);
  std::vector<std::uint8_t> stored;
  ASSERT_TRUE(WriteStoredForm(holder, stored));
  TObject* const child = holder->fChild;
  static_cast<TStoreItem*>(child)->fCount = 9;
  ASSERT_TRUE(ReadStoredFormInto(stored, *holder));
  EXPECT_EQ(holder->fChild, child);
  EXPECT_EQ(static_cast<TStoreItem*>(child)->fCount, 5);

  // The child replaced by one of another class: the record's child comes back as a new one.
  Free(std::exchange(holder->fChild, NewObject<TStoreHolder>()));
  ASSERT_TRUE(ReadStoredFormInto(stored, *holder));
  ASSERT_EQ(holder->fChild->ClassType(), TStoreItem::StaticClass());
  EXPECT_EQ(static_cast<TStoreItem*>(holder->fChild)->fName, "inner");
  Free(holder);

  // An array is read into as many objects, a nil entry into none.
  TObjectArray items{NewItem("a", 1), nullptr, NewItem("c", 3)};
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TUntypedDataIO::TryLoadObjectsByClass(io, items, false, nullptr));
  static_cast<TStoreItem*>(items[2])->fCount = 30;
  const struct {
    TObjectArray into;
    bool result;
  } cases[] = {{items, true}, {{items[0], items[2]}, false}, {{items[0], items[2], items[1]}, false}};
  for (const auto& c : cases) {
    io.Open(2);
    EXPECT_EQ(TUntypedDataIO::TryReadObjectsByClassInto(io, c.into), c.result);
  }
  EXPECT_EQ(static_cast<TStoreItem*>(items[2])->fCount, 3);
  for (TObject* o : items) Free(o);
}

TEST_F(UntypedObjects, AFailedEntryOfAnArrayIsFreedAndTheRestStayNil) {
  const TBytes body = TByteBuilder()
                          .Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(3)
                          .Append(Record("TStoreItem", "ok", 1).Bytes())
                          .Str("TStoreItem").Str("Count").Ascii("_D_I64__").Raw(Int64(5)).Str("_ENDOFD_")
                          .Append(Record("TStoreItem", "never", 1).Bytes())
                          .Ascii("_D_DYNARRAYEND__")
                          .Bytes();
  for (bool showprogress : {false, true}) {
    SCOPED_TRACE(showprogress);
    auto io = OpenFixture(body);
    TObjectArray back;
    if (showprogress) {
      EXPECT_FALSE(TUntypedDataIO::TryReadObjectsByClass(*io, TStoreHolder::Lookup, false, back));
    } else {
      EXPECT_FALSE(TUntypedDataIO::TryReadObjectNamedArray(*io, TStoreHolder::Lookup, back));
    }
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(static_cast<TStoreItem*>(back[0])->fName, "ok");
    EXPECT_EQ(back[1], nullptr);
    EXPECT_EQ(back[2], nullptr);
    EXPECT_EQ(TStoreItem::Alive, 1);  // the failed instance was freed
    for (TObject* o : back) Free(o);
  }
  // A damaged count fails the array before anything is made.
  auto io = OpenFixture(TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(-2).Bytes());
  TObjectArray back;
  EXPECT_FALSE(TUntypedDataIO::TryReadObjectsByClass(*io, TStoreHolder::Lookup, false, back));
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(io->ErrorList().back(), "Could not find Dynamic array Begin.");
}

TEST_F(UntypedObjects, AFilterIsAskedTwicePerObjectAndOnlyAcceptedOnesAreWritten) {
  TObjectArray items{NewItem("a", 1), NewItem("b", 2), NewItem("c", 3)};
  std::map<TObject*, int> asked;
  const TObjectConfirmFunction confirm = [&](TObject* o) {
    ++asked[o];
    return static_cast<TStoreItem*>(o)->fName != "a";
  };
  const TBytes body = BodyOf([&](TUntypedDataIO& io) { EXPECT_TRUE(TUntypedDataIO::TryLoadObjectsByClass(io, items, false, confirm)); });
  for (TObject* o : items) EXPECT_EQ(asked[o], 2);
  EXPECT_EQ(body, TByteBuilder()
                      .Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2)
                      .Append(Record("TStoreItem", "b", 2).Bytes())
                      .Append(Record("TStoreItem", "c", 3).Bytes())
                      .Ascii("_D_DYNARRAYEND__")
                      .Bytes());
  for (TObject* o : items) Free(o);
}

// Stands in for the progress window and records what the display thread does with it.
struct TFakeProgressWindow {
  std::mutex lock;
  std::vector<std::string> titles;
  std::vector<std::string> labels;
  int closed = 0;
  TWindowHooks Hooks() {
    TWindowHooks h;
    h.ShowProgressWindow = [this](const std::string& title) {
      std::lock_guard<std::mutex> g(lock);
      titles.push_back(title);
      TProgressWindow w;
      w.SetProgress = [this](int, const std::string& label) {
        std::lock_guard<std::mutex> g2(lock);
        if (labels.empty() || labels.back() != label) labels.push_back(label);
      };
      w.Close = [this] {
        std::lock_guard<std::mutex> g2(lock);
        ++closed;
      };
      return w;
    };
    return h;
  }
};

// Writes slowly: the job is still at 0 % when the window's delay has passed. It holds on until the
// window has shown its first percentage (the display thread runs at the lowest priority and may be
// late on a loaded machine), with a time limit so that a missing window fails the test, not hangs it.
std::function<bool()> SlowItemMayGoOn;

class TSlowItem : public TStoreItem {
  VELTRA_CLASS(TSlowItem, TStoreItem)
 public:
  bool LoadByNames(TUntypedDataIO& u) override {
    if (fName == "slow") {
      std::this_thread::sleep_for(std::chrono::milliseconds(650));
      for (int i = 0; i < 2000 && SlowItemMayGoOn && !SlowItemMayGoOn(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return TStoreItem::LoadByNames(u);
  }
};
VELTRA_BEGIN_CLASS(TSlowItem) VELTRA_END_CLASS

TEST_F(UntypedObjects, ProgressOfASlowSaveRunsOverTheAcceptedObjects) {
  TFakeProgressWindow window;
  TScopedWindowHooks hooks(window.Hooks());
  SlowItemMayGoOn = [&window] {
    std::lock_guard<std::mutex> g(window.lock);
    return !window.labels.empty();
  };
  TObjectArray items;
  items.push_back(NewObject<TSlowItem>());
  static_cast<TSlowItem*>(items[0])->fName = "skipped";
  items.push_back(NewObject<TSlowItem>());
  static_cast<TSlowItem*>(items[1])->fName = "slow";
  for (int i = 0; i < 3; ++i) items.push_back(NewItem("fast", i));
  const TObjectConfirmFunction confirm = [](TObject* o) { return static_cast<TStoreItem*>(o)->fName != "skipped"; };
  BodyOf([&](TUntypedDataIO& io) { EXPECT_TRUE(TUntypedDataIO::TryLoadObjectsByClass(io, items, true, confirm)); });
  SlowItemMayGoOn = nullptr;
  for (TObject* o : items) Free(o);
  EXPECT_EQ(window.titles, std::vector<std::string>{"Saving Objects"});
  EXPECT_EQ(window.closed, 1);
  // Four accepted objects: every percentage shown is a quarter step.
  ASSERT_FALSE(window.labels.empty());
  for (const std::string& label : window.labels)
    EXPECT_TRUE(label == "(0% done)" || label == "(25% done)" || label == "(50% done)" || label == "(75% done)" ||
                label == "(100% done)")
        << label;
}

// A read or a write of an object array is one step of the store: every event it serves (for its
// progress window, the display thread's ending included) comes inside the step, where the windows
// serve no input of the user, and none comes outside it. Steps belong to their thread.
TEST_F(UntypedObjects, TheEventsAnObjectArrayServesComeInsideAStoreStep) {
  std::mutex lock;
  int served = 0, outside = 0, ended = 0, endedInside = 0;
  // As in the program, a call the display thread makes on the GUI thread waits there until the
  // GUI thread serves its events: the calls are queued and run by ProcessMessages on this thread.
  const std::thread::id gui = std::this_thread::get_id();
  std::deque<std::function<void()>> calls;
  std::condition_variable callDone;
  int callsDone = 0;
  TWindowHooks hooks = WindowHooks();
  hooks.ProgressShowDelay = 1;  // the window shows at once, however quick the store
  hooks.RunOnGuiThread = [&](const std::function<void()>& call) {
    if (std::this_thread::get_id() == gui) return call();
    std::unique_lock<std::mutex> g(lock);
    calls.push_back(call);
    const int ticket = callsDone + int(calls.size());
    callDone.wait(g, [&] { return callsDone >= ticket; });
  };
  hooks.ProcessMessages = [&] {
    // A store slower than the window's delay: the display thread shows its window meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::unique_lock<std::mutex> g(lock);
    ++served;
    if (!ModelStoreStepRunning()) ++outside;
    while (!calls.empty()) {
      const std::function<void()> call = std::move(calls.front());
      calls.pop_front();
      g.unlock();
      call();
      g.lock();
      ++callsDone;
      callDone.notify_all();
    }
  };
  // The windows serve the input held back when the outermost step has ended.
  hooks.StoreStepEnded = [&] {
    ++ended;
    if (ModelStoreStepRunning()) ++endedInside;
  };
  TScopedWindowHooks scoped(hooks);
  TObjectArray items{NewItem("a", 1), NewItem("b", 2)};
  EXPECT_FALSE(ModelStoreStepRunning());
  const TBytes body =
      BodyOf([&](TUntypedDataIO& io) { EXPECT_TRUE(TUntypedDataIO::TryLoadObjectsByClass(io, items, true, nullptr)); });
  auto io = OpenFixture(body);
  TObjectArray back;
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectsByClass(*io, TStoreHolder::Lookup, true, back));
  EXPECT_EQ(back.size(), 2u);
  EXPECT_GE(served, 4) << "each object of the read and the write serves events";
  EXPECT_EQ(outside, 0);
  EXPECT_FALSE(ModelStoreStepRunning()) << "the steps ended with their arrays";
  EXPECT_EQ(ended, 2) << "the write and the read each told their end";
  {
    const TModelStoreStep outer;
    {
      const TModelStoreStep inner;
      EXPECT_TRUE(ModelStoreStepRunning());
      bool elsewhere = true;
      std::thread([&elsewhere] { elsewhere = ModelStoreStepRunning(); }).join();
      EXPECT_FALSE(elsewhere) << "another thread is in no step";
    }
    EXPECT_EQ(ended, 2) << "the outer step still runs";
  }
  EXPECT_FALSE(ModelStoreStepRunning());
  EXPECT_EQ(ended, 3);
  EXPECT_EQ(endedInside, 0) << "an end was told while the step still ran";
  for (TObject* o : items) Free(o);
  for (TObject* o : back) Free(o);
}

TEST_F(UntypedObjects, AQuickArrayWithProgressWaitsForTheDelayAndShowsNoWindow) {
  TFakeProgressWindow window;
  TScopedWindowHooks hooks(window.Hooks());
  const auto start = std::chrono::steady_clock::now();
  const TBytes body = BodyOf([&](TUntypedDataIO& io) { EXPECT_TRUE(TUntypedDataIO::TryLoadObjectsByClass(io, {}, true, nullptr)); });
  auto io = OpenFixture(body);
  TObjectArray back;
  EXPECT_TRUE(TUntypedDataIO::TryReadObjectsByClass(*io, TStoreHolder::Lookup, true, back));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_TRUE(window.titles.empty());
}

}  // namespace
}  // namespace veltra
