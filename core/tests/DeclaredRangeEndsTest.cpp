// A declared range may leave its bounds out (a modulus above 0, a ratio strictly between two
// values) or have none above: the setter takes one ulp inside and refuses the bound itself, naming
// the range in words, and the reader of a refusing range refuses the same values.

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "IO.StoredLimits.h"
#include "Reflection.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

// As an upper bound it means no upper end: the refusal then names the lower side alone ("above 0",
// "at least 0"). Infinity itself is still refused, as not a finite number.
constexpr double Unbounded = std::numeric_limits<double>::infinity();

// Each default lies inside its declared range, so a fresh object is a valid start for every case.
class TEndedThing : public TPersistent {
  VELTRA_CLASS(TEndedThing, TPersistent)

 public:
  std::string Name = "Thing";
  double Modulus = 1;      // above 0, nothing above
  double Ratio = 0.3;      // strictly between -1 and 0.5
  double Number = 13;      // above 0, at most 150
  double Expansion = 1;    // 0 or more
};

}  // namespace

// Expansion names neither a read policy nor its ends; the cases below show that its lower bound
// then belongs to the range: 0 is taken, the nearest double below 0 is not.
VELTRA_BEGIN_CLASS(TEndedThing)
    .Property("Name", &TEndedThing::Name)
    .Property("Modulus", &TEndedThing::Modulus)
    .Range(0, Unbounded, TOutOfRangeOnRead::Refuse, TRangeEnds::AboveLo)
    .Property("Ratio", &TEndedThing::Ratio)
    .Range(-1, 0.5, TOutOfRangeOnRead::Refuse, TRangeEnds::Open)
    .Property("Number", &TEndedThing::Number)
    .Range(0, 150, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("Expansion", &TEndedThing::Expansion)
    .Range(0, Unbounded)
VELTRA_END_CLASS

namespace {

// Each value goes through both SetPropValue and RequireDeclared, which must agree on taking it or
// refuse it with the same text.
TEST(DeclaredRangeEnds, ABoundLeftOutIsRefusedAndOneUlpInsideIsTaken) {
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* property;
    double value;
    std::string error;  // empty: taken
  };
  // The nextafter values are the closest doubles to a bound, so a check with any tolerance fails
  // here: nextafter(0.0, 1.0) is the smallest positive double and must still count as above 0.
  const TCase cases[] = {
      {"Modulus", 0, "\"Modulus\" of \"Thing\" is out of range (above 0)."},
      {"Modulus", std::nextafter(0.0, 1.0), ""},
      {"Modulus", 1e308, ""},
      {"Modulus", inf, "\"Modulus\" of \"Thing\" is not a finite number."},
      {"Ratio", -1, "\"Ratio\" of \"Thing\" is out of range (above -1, below 0.5)."},
      {"Ratio", 0.5, "\"Ratio\" of \"Thing\" is out of range (above -1, below 0.5)."},
      {"Ratio", std::nextafter(0.5, 0.0), ""},
      {"Ratio", std::nextafter(-1.0, 0.0), ""},
      {"Number", 0, "\"Number\" of \"Thing\" is out of range (above 0, at most 150)."},
      {"Number", 150, ""},
      {"Number", std::nextafter(150.0, 151.0), "\"Number\" of \"Thing\" is out of range (above 0, at most 150)."},
      {"Expansion", 0, ""},
      {"Expansion", -std::numeric_limits<double>::denorm_min(), "\"Expansion\" of \"Thing\" is out of range (at least 0)."},
  };
  for (const TCase& c : cases) {
    // std::to_string prints six decimals, so the value one ulp below 0.5 shows as 0.500000, like
    // the bound itself.
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
    TEndedThing thing;
    const TEndedThing untouched;
    PPropInfo prop = GetPropInfo(&thing, c.property);
    if (c.error.empty()) {
      EXPECT_NO_THROW(SetPropValue(&thing, prop, TValue(c.value)));
      EXPECT_NO_THROW(RequireDeclared(thing, c.property, c.value));
      continue;
    }
    try {
      SetPropValue(&thing, prop, TValue(c.value));
      ADD_FAILURE() << "taken";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    try {
      RequireDeclared(thing, c.property, c.value);
      ADD_FAILURE() << "taken from code";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    // A setter that stored the value first and threw afterwards would pass the text check above
    // and be caught here.
    EXPECT_EQ(thing.Modulus, untouched.Modulus);
    EXPECT_EQ(thing.Ratio, untouched.Ratio);
    EXPECT_EQ(thing.Number, untouched.Number);
  }
}

class DeclaredRangeEndsRead : public test::TempDirTest {};

// The reader of a refusing range refuses the bound it leaves out; a keeping range keeps it.
TEST_F(DeclaredRangeEndsRead, TheReaderFollowsTheSameEnds) {
  struct TCase {
    const char* property;
    double stored;
    bool reads;
  };
  // Number reads back both 0, the bound left out, and 200, far above 150, because its range is
  // declared with Keep.
  const TCase cases[] = {{"Modulus", 0, false}, {"Modulus", 1e-300, true}, {"Ratio", 0.5, false},
                         {"Ratio", 0.49, true},  {"Number", 0, true},        {"Number", 200, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.stored));
    const std::string file = PathOf("value.dat");
    std::string errors;
    // The key and value are written bare, with no object given, so no declared range can stop a
    // value that the reader must refuse.
    ASSERT_TRUE(WriteUntypedDataFile(
        file, u'A', [&](TUntypedDataIO& io) { return io.WriteNamedData(c.property, c.stored), true; }, errors, true));
    TEndedThing thing;
    // No case stores -7, so a reader that reports success without filling in the value fails the
    // comparison below.
    double read = -7;
    bool taken = false;
    ASSERT_TRUE(ReadUntypedDataFile(
        file, u'A', false,
        [&](TUntypedDataIO& io) {
          std::string key;
          if (!io.TryReadDataByAttribute(key) || key != c.property) return false;
          // The result goes to taken, while the lambda returns true even after a refusal: the
          // outer assertion covers only the file and its key.
          taken = TryReadDeclaredByAttribute(io, thing, key, thing.Name, read);
          return true;
        },
        errors, true));
    EXPECT_EQ(taken, c.reads) << errors;
    if (c.reads) {
      EXPECT_EQ(read, c.stored);
    }
  }
}

}  // namespace
}  // namespace veltra
