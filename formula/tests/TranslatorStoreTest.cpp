// The translator in the typed data store, checked against files built byte by byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "../../core/tests/DamagedModelFiles.h"
#include "../../core/tests/UntypedTestSupport.h"
#include "Analytics.h"

namespace veltra {
namespace {

using test::TByteBuilder;
using test::TBytes;

// Written produces a body, FileWith puts a header and an end around it, and ReadInto reads it
// back. Tests can thus compare bytes in one direction and tables in the other, and can feed bodies
// the translator would not write itself.
struct TranslatorStore : test::TempDirTest {
  // The object body: the translator's items and the end-of-object item.
  TBytes Written(TTranslator& t) {
    // Despite its name, LoadByNames writes the items and ReadByNames reads them. The end-of-object
    // item is not part of what LoadByNames writes, so it is added here.
    return BodyOf([&](TUntypedDataIO& io) {
      EXPECT_TRUE(t.LoadByNames(io));
      io.WriteData(std::string(EndOfObjectData));
    });
  }
  // A file with a header for the float type given and the body.
  std::string FileWith(const TBytes& body, std::string_view floats = "F64") {
    // The header names the width of the floats that follow, so it must agree with the bytes in the
    // body: F64 goes with values appended as double.
    TByteBuilder b;
    b.Header("X64", floats);
    TBytes bytes = b.Bytes();
    bytes.insert(bytes.end(), body.begin(), body.end());
    TByteBuilder end;
    end.End();
    bytes.insert(bytes.end(), end.Bytes().begin(), end.Bytes().end());
    return WriteFile("fixture.dat", bytes);
  }
  // Reads a body into a bare translator; the stream's errors go to errors.
  bool ReadInto(TTranslator& t, const TBytes& body, std::string& errors, std::string_view floats = "F64") {
    // The result of ReadByNames is returned and not asserted, since tests with damaged bodies
    // expect false. Only the opening of the file must succeed in every test.
    TUntypedDataFile io;
    io.SetName(FileWith(body, floats));
    EXPECT_TRUE(io.BeginReading(u'A', false, true)) << io.Errors();
    bool ok = t.ReadByNames(io);
    errors = io.Errors();
    return ok;
  }
  // The object is made without a call of Create, so what a test finds in it afterwards must come
  // from reading. The caller owns it.
  static std::unique_ptr<TTranslator> Bare() {
    return std::unique_ptr<TTranslator>(static_cast<TTranslator*>(TTranslator::StaticClass()->NewBare()));
  }
};

// The numbers are last indexes, not sizes: -1 stands for an empty table and 0 for one entry. Tests
// that compare whole bodies depend on this order of the keys.
TByteBuilder& Counts(TByteBuilder& b, int var, int arr, int matr, int str) {
  return b.Str("MaxVar").Ascii("_D_INT__").Int(var).Str("MaxArr").Ascii("_D_INT__").Int(arr)
      .Str("MaxMatr").Ascii("_D_INT__").Int(matr).Str("MaxStr").Ascii("_D_INT__").Int(str);
}
// The number inside a block is a count of entries, so an empty list has 0 here where its Max key
// has -1.
TByteBuilder& EmptyBlock(TByteBuilder& b, const char* name) {
  return b.Str(name).Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Ascii("_D_DYNARRAYEND__");
}

// Writing the translator that was read must give the same bytes again, which also catches a field
// that is read but stored differently.
TEST_F(TranslatorStore, EmptyTranslatorWritesFourCountsAndFourEmptyLists) {
  TByteBuilder expected;
  Counts(expected, -1, -1, -1, -1);
  for (const char* name : {"Variables", "Arrays", "Matrices", "Strings"}) EmptyBlock(expected, name);
  expected.Str(EndOfObjectData);

  TTranslator t;
  t.Create();
  const TBytes first = Written(t);
  EXPECT_EQ(first, expected.Bytes());

  auto back = Bare();
  std::string errors;
  EXPECT_TRUE(ReadInto(*back, first, errors)) << errors;
  EXPECT_TRUE(back->Variables().empty());
  EXPECT_EQ(back->MaxVar(), -1);
  EXPECT_EQ(back->MaxArr(), -1);
  EXPECT_EQ(back->MaxMatr(), -1);
  EXPECT_EQ(back->MaxStr(), -1);
  EXPECT_EQ(Written(*back), first);
}

// Each table gets one entry, so every Max key is 0 while every block counts 1. The expected bytes
// are built by hand, because a round trip alone would not notice a change made to the writer and
// the reader together.
TEST_F(TranslatorStore, TablesRoundTripWithTheirTags) {
  TTranslator t;
  t.Create();
  t.AddVariable("x", "0.5");
  t.AddArray("A", "3");
  t.SetArrayValues("A", 0, {1.0, 2.0, 3.0});
  t.AddMatrix("M", "1", "2");
  t.AddString("s", "");

  TByteBuilder expected;
  Counts(expected, 0, 0, 0, 0);
  expected.Str("Variables").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1);
  expected.Str("x").Ascii("_D_FLOA_").Raw(0.5).Ascii("_D_DYNARRAYEND__");
  expected.Str("Arrays").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1);
  // The array stores its last index 2 and then its length 3 ahead of the values. The two are
  // separate items and can disagree in a file.
  expected.Str("A").Ascii("_D_INT__").Int(2).Ascii("_D_ARR__").Int(3).Raw(1.0).Raw(2.0).Raw(3.0);
  expected.Ascii("_D_DYNARRAYEND__");
  expected.Str("Matrices").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1);
  // A matrix of one row and two columns has the last indexes 0 and 1, then the sizes 1 and 2, then
  // its two values, still zero.
  expected.Str("M").Ascii("_D_INT__").Int(0).Ascii("_D_INT__").Int(1).Ascii("_D_MATR_").Int(1).Int(2).Raw(0.0).Raw(0.0);
  expected.Ascii("_D_DYNARRAYEND__");
  expected.Str("Strings").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1);
  expected.Str("s").Str("").Ascii("_D_DYNARRAYEND__");
  expected.Str(EndOfObjectData);
  const TBytes body = Written(t);
  EXPECT_EQ(body, expected.Bytes());

  auto back = Bare();
  std::string errors;
  ASSERT_TRUE(ReadInto(*back, body, errors)) << errors;
  ASSERT_EQ(back->Variables().size(), 1u);
  EXPECT_EQ(back->Variables()[0].Name, "x");
  EXPECT_EQ(back->Variables()[0].Value, 0.5);
  ASSERT_EQ(back->Arrays().size(), 1u);
  EXPECT_EQ(back->Arrays()[0].mi1, 2);
  EXPECT_EQ(back->Arrays()[0].A, (TArray{1, 2, 3}));
  EXPECT_EQ(back->Matrices()[0].mi2, 1);
  ASSERT_EQ(back->Strings().size(), 1u);
  EXPECT_EQ(back->Strings()[0].Value, "");
  EXPECT_EQ(Written(*back), body);
}

// The body breaks off at the value of the second of three variables. Reading reports false but
// does not empty the table, so a caller that ignores the result works with partly filled entries.
TEST_F(TranslatorStore, BrokenBlockKeepsWhatWasReadAndReportsFalse) {
  TByteBuilder b;
  Counts(b, 2, -1, -1, -1);
  b.Str("Variables").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(3);
  b.Str("a").Ascii("_D_FLOA_").Raw(1.5);
  b.Str("b").Ascii("_D_INT__").Int(7);  // a wrong tag where the value should be
  auto t = Bare();
  std::string errors;
  EXPECT_FALSE(ReadInto(*t, b.Bytes(), errors));
  EXPECT_FALSE(errors.empty());
  // The table has its full size before the entries are read, so the entries never reached are
  // present with an empty name and the value 0.
  ASSERT_EQ(t->Variables().size(), 3u);
  EXPECT_EQ(t->Variables()[0].Name, "a");
  EXPECT_EQ(t->Variables()[0].Value, 1.5);
  EXPECT_EQ(t->Variables()[2].Name, "");
  EXPECT_EQ(t->Variables()[2].Value, 0);
}

// The body ends right after the count, so two billion entries cannot follow. The count has to be
// refused before the table is sized by it; a negative one is refused as well. The last body has a
// plain integer where the block should begin.
TEST_F(TranslatorStore, AbsurdCountsAndMissingMarkersFailWithoutAllocating) {
  TByteBuilder huge;
  huge.Str("Arrays").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2000000000);
  auto t = Bare();
  std::string errors;
  EXPECT_FALSE(ReadInto(*t, huge.Bytes(), errors));
  EXPECT_TRUE(t->Arrays().empty());

  TByteBuilder negative;
  negative.Str("Strings").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(-3);
  EXPECT_FALSE(ReadInto(*t, negative.Bytes(), errors));
  EXPECT_TRUE(t->Strings().empty());

  TByteBuilder noMarker;
  noMarker.Str("Matrices").Ascii("_D_INT__").Int(0);
  EXPECT_FALSE(ReadInto(*t, noMarker.Bytes(), errors));
  EXPECT_FALSE(errors.empty());
}

// The reader has to step over the value of an unknown key too, or the next key would be read from
// the wrong place. 0.25 is a power of two and exact in every width, so the converted value can be
// compared for equality.
TEST_F(TranslatorStore, UnknownKeysAreSkippedAndOtherFloatWidthsConverted) {
  for (std::string_view floats : {"F32", "F80"}) {
    TByteBuilder b;
    b.Str("Unknown").Ascii("_D_INT__").Int(5);
    Counts(b, 0, -1, -1, -1);
    b.Str("Variables").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1).Str("x").Ascii("_D_FLOA_");
    if (floats == "F32") {
      b.Raw(0.25f);
    } else {
      // The lowest byte comes first. The last two give the exponent 0x3FFD, which is 16381, and
      // less the bias 16383 that is -2. The eight bytes before them hold the significand 1.0, so
      // the value is 2^-2.
      b.Hex({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFD, 0x3F});  // 0.25 as a 10-byte float
    }
    b.Ascii("_D_DYNARRAYEND__");
    for (const char* list : {"Arrays", "Matrices", "Strings"}) EmptyBlock(b, list);
    b.Str(EndOfObjectData);
    auto t = Bare();
    std::string errors;
    EXPECT_TRUE(ReadInto(*t, b.Bytes(), errors, floats)) << floats << errors;
    ASSERT_EQ(t->Variables().size(), 1u) << floats;
    EXPECT_EQ(t->Variables()[0].Value, 0.25) << floats;
  }
}

// Reading accepts the mismatch and keeps mi1 as stored, so access to the items must be limited by
// the length of A and not by mi1.
TEST_F(TranslatorStore, InconsistentStoredCountsStayInsideTheStorage) {
  // mi1 says 9 for an array of 3.
  TByteBuilder b;
  Counts(b, 1, 0, -1, -1);
  b.Str("Variables").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2);
  b.Str("a").Ascii("_D_FLOA_").Raw(1.0).Str("b").Ascii("_D_FLOA_").Raw(2.0).Ascii("_D_DYNARRAYEND__");
  b.Str("Arrays").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1);
  b.Str("a2").Ascii("_D_INT__").Int(9).Ascii("_D_ARR__").Int(3).Raw(1.0).Raw(2.0).Raw(3.0);
  b.Ascii("_D_DYNARRAYEND__");
  for (const char* list : {"Matrices", "Strings"}) EmptyBlock(b, list);
  b.Str(EndOfObjectData);
  auto t = Bare();
  std::string errors;
  ASSERT_TRUE(ReadInto(*t, b.Bytes(), errors)) << errors;
  EXPECT_EQ(t->Arrays()[0].mi1, 9);
  // Two variables were read, so number 5 names none of them.
  EXPECT_FALSE(t->DeleteVariable(5));
  EXPECT_EQ(t->LastError(), "Error of Variable number (5).");
  // Index 8 is within the stored last index 9 but past the three values present. Text and compiled
  // formula both answer NaN instead of raising.
  EXPECT_TRUE(std::isnan(t->CalculateValue("a2[8]")));
  TFormula f;
  ASSERT_TRUE(t->MakeTheFormula("a2[8]", f));
  EXPECT_TRUE(std::isnan(t->CalculateValue(f)));
  // Writing starts at place 1: 7 and 8 fill places 1 and 2, while 9 and 10 find no room and are
  // dropped. The array does not grow, and the call still reports success.
  EXPECT_TRUE(t->SetArrayValues("a2", 1, {7.0, 8.0, 9.0, 10.0}));
  EXPECT_EQ(t->Arrays()[0].A, (TArray{1, 7, 8}));
  EXPECT_FALSE(t->Assign("a2[5] = 1"));
}

// A stored last index sizes its table: one below -1 (an empty table) or past the table read refuses
// the translator, naming the key.
TEST_F(TranslatorStore, AStoredLastIndexOutsideItsTableIsRefusedNamingTheKey) {
  TTranslator t;
  t.Create();
  t.AddVariable("x", "1");
  t.AddVariable("y", "2");
  t.AddArray("A", "3");
  t.AddMatrix("M", "2", "2");
  t.AddString("s", "text");
  const TBytes good = Written(t);
  // Two variables give the last index 1, from which the range -1..1 in the cases follows; the
  // other tables have one entry each and allow -1..0.
  ASSERT_EQ(t.MaxVar(), 1);
  const struct {
    const char* key;
    std::int32_t value;
    const char* range;  // nullptr: the translator reads
  } cases[] = {
      {"MaxVar", 1, nullptr},   {"MaxVar", -1, nullptr},      {"MaxVar", 2, "-1..1"},
      {"MaxVar", -2, "-1..1"},  {"MaxArr", 1, "-1..0"},       {"MaxMatr", std::numeric_limits<std::int32_t>::max(), "-1..0"},
      {"MaxStr", -5, "-1..0"},  {"MaxStr", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    // Each case changes one number in a fresh copy of a good body, so a refusal can come only from
    // that number. The largest 32-bit value is among them because adding 1 to turn it into a size
    // would overflow.
    TBytes body = good;
    test::PutStoredValue(body, c.key, TByteBuilder().Int(c.value).Bytes());
    auto back = Bare();
    std::string errors;
    // A last index below the true one is accepted, as with MaxVar -1 for two variables.
    EXPECT_EQ(ReadInto(*back, body, errors), c.range == nullptr) << errors;
    if (c.range) {
      const std::string refusal = "Value " + std::to_string(c.value) + " of \"" + c.key + "\" is out of range (" +
                                  c.range + ").";
      EXPECT_NE(errors.find(refusal), std::string::npos) << errors;
    }
  }
}

// A whole record is the class name followed by the same bytes that Written gives, so the
// end-of-object item is written here by the record writer itself.
TEST_F(TranslatorStore, WholeObjectRecordThroughTheClassResolver) {
  TTranslator t;
  t.Create();
  t.AddVariable("x", "Pi/3");
  const TBytes body = BodyOf([&](TUntypedDataIO& io) { EXPECT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, &t)); });
  TByteBuilder head;
  head.Str("TTranslator");
  // std::equal reads as many bytes from body as head has, so the length must be known to suffice
  // first.
  ASSERT_GE(body.size(), head.Bytes().size());
  EXPECT_TRUE(std::equal(head.Bytes().begin(), head.Bytes().end(), body.begin()));
  EXPECT_EQ(TBytes(body.begin() + head.Bytes().size(), body.end()), Written(t));

  TUntypedDataFile io;
  io.SetName(FileWith(body));
  ASSERT_TRUE(io.BeginReading(u'A', false, true));
  TObject* object = nullptr;
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(io, FindTranslatorClass, object)) << io.Errors();
  // Ownership is taken at once, so the object is freed even if a later ASSERT leaves the test.
  std::unique_ptr<TObject> owned(object);
  auto* back = dynamic_cast<TTranslator*>(object);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetVariableValues("x"), t.GetVariableValues("x"));

  // Any other stored class name is refused in that place.
  TByteBuilder other;
  other.Str("TTranslatorX").Str(EndOfObjectData);
  TUntypedDataFile in;
  in.SetName(FileWith(other.Bytes()));
  ASSERT_TRUE(in.BeginReading(u'A', false, true));
  object = nullptr;
  EXPECT_FALSE(TUntypedDataIO::TryReadObjectByClass(in, FindTranslatorClass, object));
  // A refused record leaves the pointer null, so the caller has nothing to free.
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(in.Errors().empty());
}

// The class name must match exactly, in case and in length.
TEST(TranslatorClass, ResolverAndAttribute) {
  EXPECT_EQ(FindTranslatorClass("TTranslator"), TTranslator::StaticClass());
  EXPECT_EQ(FindTranslatorClass("ttranslator"), nullptr);
  EXPECT_EQ(FindTranslatorClass("TTranslatorX"), nullptr);
  EXPECT_EQ(FindTranslatorClass(""), nullptr);
  EXPECT_EQ(TTranslator::DataAttributeString(), "_D_TRANSLATOR___");
  // The markers around a list, such as _D_DYNARRAYBEGI_, are 16 characters long as well.
  EXPECT_EQ(TTranslator::DataAttributeString().size(), 16u);
  // Both methods must be found by their names as text, so renaming them in C++ alone is not
  // enough.
  EXPECT_NE(TTranslator::StaticClass()->FindMethod("LoadByNames"), nullptr);
  EXPECT_NE(TTranslator::StaticClass()->FindMethod("ReadByNames"), nullptr);
}

}  // namespace
}  // namespace veltra
