/*
 * Checks TFCRFunctionData from creation through its setters to its stored form. Non-periodic and
 * periodic families each have a fixed set of offered numbers, a selected subset and a count. The
 * stream tests use one in-memory stream per test, opened with Open(1) to write and with Open(2) to
 * read the same bytes back. Setters correct what they are given, while reading from a stream keeps
 * counts as stored.
 */
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "FCR.FunctionData.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "RegionTestSupport.h"

namespace veltra {
namespace {

using test::Numbers;

// Both ends are included, so Range(1, 6) holds six numbers; a > b gives the empty set.
TFCRFunctionNumbers Range(int a, int b) {
  TFCRFunctionNumbers s;
  for (int i = a; i <= b; ++i) s.Include(TFCRFunctionNumber(i));
  return s;
}

// In the cases checked here NonPeriodic is one less than the number of selected families, so {0,
// 1} gives 1 and the empty set -1. Periodic is the plain number of members.
TEST(FunctionData, CreateSelectsEveryOfferedFamily) {
  std::unique_ptr<TFCRFunctionData> d(TFCRFunctionData::New(Numbers({0, 1}), Range(1, 6)));
  EXPECT_EQ(d->NonPeriodic(), 1);
  EXPECT_EQ(d->Periodic(), 6);
  EXPECT_EQ(d->NonPeriodicNumbers(), Numbers({0, 1}));
  EXPECT_EQ(d->PeriodicNumbers(), Range(1, 6));
  EXPECT_EQ(d->XPeriodic(), (TIntVector{0, 0, 0}));
  EXPECT_EQ(d->XPeriods(), (TVector{1, 1, 1}));
  EXPECT_EQ(d->TimePeriodic(), 10);
  EXPECT_EQ(d->TimePeriod(), 1.0);
}

TEST(FunctionData, WritersKeepOfferedFamiliesAndClampCounts) {
  std::unique_ptr<TFCRFunctionData> d(TFCRFunctionData::New(Numbers({0, 1}), Numbers({2, 3})));
  struct SetCase {
    TFCRFunctionNumbers written;
    TFCRFunctionNumbers stored;
    int nonPeriodic;
  } nonPeriodic[] = {
      {Numbers({0, 5, 63}), Numbers({0}), 0},
      {Numbers({}), Numbers({}), -1},
      {Numbers({1, 0}), Numbers({0, 1}), 1},
  };
  // The rows run in order on one object. The second empties the selection and the third still gets
  // {0, 1}, so the filter is the offered set, not the current selection.
  for (const auto& c : nonPeriodic) {
    d->SetNonPeriodicNumbers(c.written);
    EXPECT_EQ(d->NonPeriodicNumbers(), c.stored);
    EXPECT_EQ(d->NonPeriodic(), c.nonPeriodic);
  }
  d->SetPeriodicNumbers(Numbers({}));
  EXPECT_EQ(d->Periodic(), 0);
  d->SetPeriodicNumbers(Numbers({3, 9}));
  EXPECT_EQ(d->PeriodicNumbers(), Numbers({3}));
  EXPECT_EQ(d->Periodic(), 1);

  // Negative components become 0 one by one, so the 2 between them survives; TimePeriodic has 1 as
  // its lower limit.
  d->SetXPeriodic({-1, 2, -3});
  EXPECT_EQ(d->XPeriodic(), (TIntVector{0, 2, 0}));
  for (int written : {0, -5}) {
    d->SetTimePeriodic(written);
    EXPECT_EQ(d->TimePeriodic(), 1) << written;
  }
  d->SetTimePeriodic(4);
  EXPECT_EQ(d->TimePeriodic(), 4);
}

class FunctionDataStore : public ::testing::Test {
 protected:
  // Writes the object record and reads it back into a bare instance.
  std::unique_ptr<TFCRFunctionData> RoundTrip(TFCRFunctionData& d) {
    fStream.Open(1);
    EXPECT_TRUE(TUntypedDataIO::TryWriteNamedObjectByClass(fStream, "TFuncData", &d));
    fStream.Open(2);
    std::string name;
    // The name item stands before the class name and has to be consumed first, because the object
    // reader starts at the class name.
    EXPECT_TRUE(fStream.TryReadDataByAttribute(name));
    TObject* read = nullptr;
    EXPECT_TRUE(TUntypedDataIO::TryReadObjectByClass(fStream, FindFunctionDataClass, read)) << fStream.Errors();
    return std::unique_ptr<TFCRFunctionData>(AsClass<TFCRFunctionData>(read));
  }
  TMemoryDataIO fStream;
};

TEST_F(FunctionDataStore, KeysInOrder) {
  std::unique_ptr<TFCRFunctionData> d(TFCRFunctionData::New(Numbers({0}), Numbers({1})));
  fStream.Open(1);
  // Despite its name, LoadByNames writes the fields here; FinishObjectData then ends the record.
  d->LoadByNames(fStream);
  fStream.FinishObjectData();
  fStream.Open(2);
  EXPECT_EQ(test::StoredKeys(fStream),
            (std::vector<std::string>{"NonPeriodicFixedNumbers", "NonPeriodicNumbers", "NonPeriodic",
                                      "PeriodicFixedNumbers", "PeriodicNumbers", "Periodic", "XPeriodic",
                                      "XPeriods", "TimePeriodic", "TimePeriod"}));
}

TEST_F(FunctionDataStore, SetsTravelAsTheirRawBits) {
  // {0, 52..62} has the bit pattern of a signalling NaN; {0, 63} the sign bit.
  const TFCRFunctionNumbers sets[] = {Numbers({0, 63}), Numbers({0}) + Range(52, 62), Range(0, 63)};
  // Quieting the signalling NaN on the way would set bit 51 and so add family 51 to the set;
  // comparing Bits() catches that.
  for (const auto& set : sets) {
    std::unique_ptr<TFCRFunctionData> d(TFCRFunctionData::New(set, set));
    auto back = RoundTrip(*d);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->NonPeriodicFixedNumbers().Bits(), set.Bits());
    EXPECT_EQ(back->NonPeriodicNumbers().Bits(), set.Bits());
    EXPECT_EQ(back->PeriodicFixedNumbers().Bits(), set.Bits());
    EXPECT_EQ(back->PeriodicNumbers().Bits(), set.Bits());
    EXPECT_EQ(back->NonPeriodic(), d->NonPeriodic());
    EXPECT_EQ(back->Periodic(), d->Periodic());
  }
  // The item is a Double whose 8 payload bytes are the set, little-endian.
  std::unique_ptr<TFCRFunctionData> d(TFCRFunctionData::New(Numbers({0, 63}), Numbers({})));
  fStream.Open(1);
  d->LoadByNames(fStream);
  const auto& bytes = fStream.Bytes();
  const std::string tag = DataAttributeToString(daDouble);
  // NonPeriodicFixedNumbers is the first key written, so the first Double tag leads to that set.
  // Members 0 and 63 set the lowest and highest bits, giving 0x8000000000000001.
  auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  ASSERT_NE(at, bytes.end());
  std::uint64_t payload = 0;
  std::memcpy(&payload, &*(at + tag.size()), 8);
  EXPECT_EQ(payload, 0x8000000000000001ull);
}

// A reader that recomputed or clamped would give 1 for both patched values: {0, 1} has count 1,
// and the setter raises 0 to 1.
TEST_F(FunctionDataStore, ReadingKeepsCountsAsStored) {
  std::unique_ptr<TFCRFunctionData> d(TFCRFunctionData::New(Numbers({0, 1}), Range(1, 3)));
  d->SetXPeriodic({1, 2, 3});
  d->SetXPeriods({0.5, 2, 3});
  d->SetTimePeriod(2.5);
  // A stored TimePeriodic of 0 and counts that disagree with the sets, put in the stored bytes.
  fStream.Open(1);
  // LoadByNames writes only the fields, so the name and class name go in front by hand. RoundTrip
  // does not fit, because the bytes change between writing and reading.
  fStream.WriteNamedData("TFuncData", std::string("TFCRFunctionData"));
  d->LoadByNames(fStream);
  fStream.FinishObjectData();
  test::PutStoredValue(fStream.Bytes(), "TimePeriodic", test::TBytes{0, 0, 0, 0});
  test::PutStoredValue(fStream.Bytes(), "NonPeriodic", test::TBytes{7, 0, 0, 0});
  fStream.Open(2);
  std::string name;
  ASSERT_TRUE(fStream.TryReadDataByAttribute(name));
  TObject* read = nullptr;
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(fStream, FindFunctionDataClass, read));
  std::unique_ptr<TFCRFunctionData> back(AsClass<TFCRFunctionData>(read));
  EXPECT_EQ(back->TimePeriodic(), 0);
  EXPECT_EQ(back->NonPeriodic(), 7);
  EXPECT_EQ(back->XPeriodic(), (TIntVector{1, 2, 3}));
  EXPECT_EQ(back->XPeriods(), (TVector{0.5, 2, 3}));
  EXPECT_EQ(back->TimePeriod(), 2.5);
  EXPECT_EQ(back->Periodic(), 3);
}

// The sets are stored as Double, so an Int32 item is refused: the read returns false, records an
// error and leaves the set empty.
TEST_F(FunctionDataStore, ASetStoredAsAnotherKindIsRefused) {
  auto d = std::make_unique<TFCRFunctionData>();
  fStream.Open(1);
  fStream.WriteData(std::int32_t(5));
  fStream.Open(2);
  EXPECT_FALSE(d->ReadByName("NonPeriodicNumbers", fStream));
  EXPECT_TRUE(d->NonPeriodicNumbers().Empty());
  EXPECT_FALSE(fStream.ErrorList().empty());
  EXPECT_FALSE(d->ReadByName("Unknown", fStream));
}

TEST(FunctionData, ClassFinderKnowsOnlyItsOwnName) {
  EXPECT_EQ(FindFunctionDataClass("TFCRFunctionData"), TFCRFunctionData::StaticClass());
  for (const char* name : {"tfcrfunctiondata", "TFCRFunctionDataX", "TPersistent", ""})
    EXPECT_EQ(FindFunctionDataClass(name), nullptr) << name;
}

TEST(FunctionData, ClassOfAFamilyIsSixBytesInOrder) {
  const TParityFunctionClass parity[3] = {pfEven, pfOdd, pfGeneral};
  const TFCRFunctionClass c = MakeFCRFunctionClass(mfSingular, sf3D, tfTransient, parity);
  // bit_cast compiles only when both types have the same size, so this also fixes the struct at
  // six bytes. The parities are passed last but lie first.
  const auto bytes = std::bit_cast<std::array<std::uint8_t, 6>>(c);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{pfEven, pfOdd, pfGeneral, mfSingular, sf3D, tfTransient}));
}

}  // namespace
}  // namespace veltra
