// A property's range is declared once in its class description; the setter, the check before every
// write and the reader all follow it. A range that repairs brings an older file's value to its nearest
// bound and names the repair; any other refuses. Names follow one rule, repaired the same way.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <any>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "ObjectNames.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

class TRangedThing : public TPersistent {
  VELTRA_CLASS(TRangedThing, TPersistent)

 public:
  std::string Name = "Thing";
  double Width = 1;       // only the drawing needs it: repaired on read
  std::int32_t Count = 5;  // sizes what the program allocates: refused on read
  TRGB Color{0.5f, 0.5f, 0.5f};
  double Z = 13;  // a constant an older release took outside what the setter takes now: kept

  bool LoadByNames(TUntypedDataIO& untyped) {
    untyped.WriteNamedData("Name", Name);
    untyped.WriteNamedData("Width", Width);
    untyped.WriteNamedData("Count", Count);
    untyped.WriteNamedData("Color", Color);
    untyped.WriteNamedData("Z", Z);
    return true;
  }
  bool ReadByNames(TUntypedDataIO& untyped) {
    return untyped.ReadObjectDataByNames([this](const std::string& key, TUntypedDataIO& io) {
      if (key == "Name") return io.TryReadDataByAttribute(Name);
      if (key == "Width") return TryReadDeclaredByAttribute(io, *this, key, Name, Width);
      if (key == "Count") return TryReadDeclaredByAttribute(io, *this, key, Name, Count);
      if (key == "Color") return TryReadDeclaredByAttribute(io, *this, key, Name, Color);
      if (key == "Z") return TryReadDeclaredByAttribute(io, *this, key, Name, Z);
      return false;
    });
  }
};

}  // namespace

VELTRA_BEGIN_CLASS(TRangedThing)
    .Property("Name", &TRangedThing::Name)
    .Property("Width", &TRangedThing::Width)
    .Range(0.1, 100, TOutOfRangeOnRead::NearestBound)
    .Property("Count", &TRangedThing::Count)
    .Range(1, 10)
    .Property("Color", &TRangedThing::Color)
    .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("Z", &TRangedThing::Z)
    .Range(1, 150, TOutOfRangeOnRead::Keep)
    .Method("LoadByNames", &TRangedThing::LoadByNames)
    .Method("ReadByNames", &TRangedThing::ReadByNames)
VELTRA_END_CLASS

namespace {

class DeclaredRanges : public test::TempDirTest {
 protected:
  // Writes thing to a file as the store writes any object; the error list when it cannot.
  bool Save(TRangedThing& thing, const std::string& file, std::string& errors) {
    return WriteUntypedDataFile(
        file, u'A', [&](TUntypedDataIO& io) { return TUntypedDataIO::TryWriteObjectByClass(io, &thing); }, errors,
        true);
  }
  // Reads the object of the file; its repairs in repairs.
  bool Load(const std::string& file, TRangedThing& thing, std::vector<std::string>& repairs, std::string& errors) {
    return ReadUntypedDataFile(
        file, u'A', false,
        [&](TUntypedDataIO& io) {
          std::string className;
          const bool read = io.TryReadDataByAttribute(className) && className == "TRangedThing" &&
                            thing.ReadByNames(io);
          repairs = io.Repairs();
          return read;
        },
        errors, true);
  }
};

TEST_F(DeclaredRanges, TheSetterRefusesWhatTheRangeExcludesAndChangesNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* property;
    TValue value;
    std::string error;  // empty: taken
  };
  const TCase cases[] = {
      {"Width", 0.1, ""},
      {"Width", 100.0, ""},
      {"Width", std::nextafter(100.0, 200.0), "\"Width\" of \"Thing\" is out of range (0.1..100)."},
      {"Width", std::nan(""), "\"Width\" of \"Thing\" is not a finite number."},
      {"Width", -inf, "\"Width\" of \"Thing\" is not a finite number."},
      {"Width", 1e308, "\"Width\" of \"Thing\" is out of range (0.1..100)."},
      {"Count", Int64(10), ""},
      {"Count", Int64(0), "\"Count\" of \"Thing\" is out of range (1..10)."},
      {"Count", Int64(1) << 31, "\"Count\" of \"Thing\" is out of range (1..10)."},
      {"Color", std::any(TRGB{1, 0, 0}), ""},
      {"Color", std::any(TRGB{3, 1, 0}), "\"Color\" of \"Thing\" is out of range (0..1)."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " -> " + c.error);
    TRangedThing thing;
    PPropInfo prop = GetPropInfo(&thing, c.property);
    if (c.error.empty()) {
      EXPECT_NO_THROW(SetPropValue(&thing, prop, c.value));
      EXPECT_EQ(DeclaredRangeBreach(thing), "");
    } else {
      try {
        SetPropValue(&thing, prop, c.value);
        ADD_FAILURE() << "taken";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
      const TRangedThing untouched;
      EXPECT_EQ(thing.Width, untouched.Width);
      EXPECT_EQ(thing.Count, untouched.Count);
      EXPECT_EQ(thing.Color, untouched.Color);
    }
  }
}

TEST_F(DeclaredRanges, ASetterCalledFromCodeConsultsTheSameDeclaration) {
  TRangedThing thing;
  EXPECT_NO_THROW(RequireDeclared(thing, "Width", 100));
  EXPECT_THROW(RequireDeclared(thing, "Width", 100.5), ERangeError);
  EXPECT_THROW(RequireDeclared(thing, "Color", TRGB{0, 1.5f, 0}), ERangeError);
  EXPECT_THROW(RequireDeclared(thing, "Z", 151), ERangeError);  // kept when read, refused when set
  EXPECT_NO_THROW(RequireDeclared(thing, "Name", 1e308));  // declares no range
}

TEST_F(DeclaredRanges, AnObjectOutsideItsRangesIsNotWrittenAndThePreviousFileStays) {
  const std::string file = PathOf("thing.dat");
  TRangedThing thing;
  std::string errors;
  ASSERT_TRUE(Save(thing, file, errors)) << errors;
  const auto before = ReadFile(file);
  thing.Count = 11;  // as a path around the setter would leave it
  EXPECT_FALSE(Save(thing, file, errors));
  EXPECT_NE(errors.find("\"Count\" of \"Thing\" is out of range (1..10)."), std::string::npos) << errors;
  EXPECT_EQ(ReadFile(file), before);
}

TEST_F(DeclaredRanges, AReaderRepairsWhatOnlyTheDrawingNeedsAndRefusesTheRest) {
  struct TCase {
    const char* what;
    double width;
    std::int32_t count;
    TRGB color;
    double z;
    bool reads;
    double widthRead;
    TRGB colorRead;
    std::vector<std::string> repairs;
  };
  const TCase cases[] = {
      {"within", 2, 3, {0, 1, 0.5f}, 13, true, 2, {0, 1, 0.5f}, {}},
      {"a constant kept as stored", 2, 3, {0, 1, 0.5f}, 200, true, 2, {0, 1, 0.5f}, {}},
      {"width and colour of an older release", 150, 3, {3, 1, 0}, 13, true, 100, {1, 1, 0},
       {"\"Width\" of \"Thing\": 150 read, 100 used.", "\"Color\" of \"Thing\": (3, 1, 0) read, (1, 1, 0) used."}},
      {"width below", 0, 3, {0, 0, 0}, 13, true, 0.1, {0, 0, 0}, {"\"Width\" of \"Thing\": 0 read, 0.1 used."}},
      {"a count the program could not use", 2, 20000, {0, 0, 0}, 13, false, 0, {}, {}},
      {"a width that is no number", std::nan(""), 3, {0, 0, 0}, 13, true, 1, {0, 0, 0},
       {"\"Width\" of \"Thing\": NAN read, 1 used."}},
      {"an infinite width and colour", HUGE_VAL, 3, {-HUGE_VALF, 0.5f, 0}, 13, true, 100, {0, 0.5f, 0},
       {"\"Width\" of \"Thing\": INF read, 100 used.", "\"Color\" of \"Thing\": (-INF, 0.5, 0) read, (0, 0.5, 0) used."}},
      {"a constant that is no number", 2, 3, {0, 0, 0}, std::nan(""), false, 0, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TRangedThing stored;
    stored.Width = c.width;
    stored.Count = c.count;
    stored.Color = c.color;
    stored.Z = c.z;
    // Written as an older release wrote it, without the check before the write.
    const std::string file = PathOf("old.dat");
    std::string errors;
    ASSERT_TRUE(WriteUntypedDataFile(
        file, u'A',
        [&](TUntypedDataIO& io) {
          io.WriteData(std::string("TRangedThing"));
          return stored.LoadByNames(io) && io.FinishObjectData();
        },
        errors, true));
    TRangedThing read;
    std::vector<std::string> repairs;
    EXPECT_EQ(Load(file, read, repairs, errors), c.reads) << errors;
    if (!c.reads) continue;
    EXPECT_EQ(read.Width, c.widthRead);
    EXPECT_EQ(read.Color, c.colorRead);
    EXPECT_EQ(read.Z, c.z);
    EXPECT_EQ(repairs, c.repairs);
    // What was read saves, and reads back without a repair.
    ASSERT_TRUE(Save(read, PathOf("new.dat"), errors)) << errors;
    TRangedThing again;
    ASSERT_TRUE(Load(PathOf("new.dat"), again, repairs, errors)) << errors;
    EXPECT_TRUE(repairs.empty());
  }
}

// The longest name the rule takes, in characters.
constexpr std::size_t NameLimit = 255;

std::string Repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ObjectNames, ANameIsNotEmptyHasNoEndBlanksAndIsNotAnotherObjects) {
  const TNameTaken taken = [](const std::string& n) { return n == "Gas" || n == "Gas (2)" || n == "Source"; };
  struct TCase {
    std::string name;
    std::string refusal;
    std::string repaired;
  };
  const TCase cases[] = {
      {"NaI", "", "NaI"},
      {"", "A material needs a name.", "Source (2)"},
      {"  ", "A material needs a name.", "Source (2)"},
      {"Gas ", "The material name \"Gas \" begins or ends with a blank.", "Gas (3)"},
      {" Air", "The material name \" Air\" begins or ends with a blank.", "Air"},
      {"Gas", "Another material is named \"Gas\" already.", "Gas (3)"},
      // One line, of a bounded length, for every kind: the by-name commands and the lists take
      // a name as one line.
      {"Two\nlines", "A material name is one line: \"Two\" ... has a line break.", "Two lines"},
      {"Two\r\nlines", "A material name is one line: \"Two\" ... has a line break.", "Two  lines"},
      {"Gas\n", "A material name is one line: \"Gas\" ... has a line break.", "Gas (3)"},
      {std::string(NameLimit, 'x'), "", std::string(NameLimit, 'x')},
      {std::string(NameLimit + 1, 'x'), "A material name is longer than 255 characters.",
       std::string(NameLimit, 'x')},
      {std::string(100000, 'x'), "A material name is longer than 255 characters.",
       std::string(NameLimit, 'x')},
      // Characters, not bytes: a name of 255 letters "ä" (two bytes each) stands, one more is cut whole.
      {Repeated("\xC3\xA4", NameLimit), "", Repeated("\xC3\xA4", NameLimit)},
      {Repeated("\xC3\xA4", NameLimit + 1), "A material name is longer than 255 characters.",
       Repeated("\xC3\xA4", NameLimit)},
      {Repeated("G", NameLimit - 2) + "as", "", Repeated("G", NameLimit - 2) + "as"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("\"" + c.name + "\"");
    EXPECT_EQ(ObjectNameRefusal(c.name, "material", taken), c.refusal);
    EXPECT_EQ(RepairedObjectName(c.name, "Source", taken), c.repaired);
    if (c.refusal.empty())
      EXPECT_NO_THROW(RequireObjectName(c.name, "material", taken));
    else
      EXPECT_THROW(RequireObjectName(c.name, "material", taken), EConvertError);
  }
}

// The repair of a whole model's names gives each object the name the repair one by one would give
// it against the names that stand and those given before, whatever is taken already ("Gas (3)" of an
// older file among them), each name once.
TEST(ObjectNames, AModelsNamesRepairedTogetherAreThoseRepairedOneByOne) {
  const std::vector<std::string> standing = {"Gas", "Gas (3)", "Source", "Air (2)"};
  const std::string longest(NameLimit, 'x');
  const std::vector<std::string> stored = {"Gas",   "Gas ",          "",        "Gas",     " Air",
                                           "Air",   "Air",           "  ",      "Gas (3)", "Two\nlines",
                                           longest, longest,         longest,   longest + "yz",
                                           "Two lines", "Gas\r\n", "Gas"};
  TObjectNameRepair together;
  for (const std::string& n : standing) together.Take(n);
  std::vector<std::string> given = standing;
  for (const std::string& n : stored) {
    SCOPED_TRACE("\"" + n + "\"");
    const TNameTaken taken = [&](const std::string& c) { return std::find(given.begin(), given.end(), c) != given.end(); };
    const std::string alone = RepairedObjectName(n, "Source", taken);
    const std::string repaired = together.Repaired(n, "Source");
    EXPECT_EQ(repaired, alone);
    // Whatever was stored, the name given is one the rule takes.
    EXPECT_EQ(ObjectNameRefusal(repaired, "material", taken), "") << repaired;
    given.push_back(alone);
  }
  std::vector<std::string> sorted = given;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "every name once";
  EXPECT_EQ(given[standing.size() + 9], "Two lines");
  EXPECT_EQ(given[standing.size() + 11], std::string(NameLimit - 4, 'x') + " (2)");
  EXPECT_EQ(given[standing.size() + 13], std::string(NameLimit - 4, 'x') + " (4)");
  EXPECT_EQ(given.back(), "Gas (7)");
}

// A model's objects read together: the first of a sound name keeps it wherever it stands, the others
// are given the free names, each repair the one the rule gives alone; and the work grows with the
// number of objects, not its square (thousands of one name, as an older release could write).
TEST(ObjectNames, NamesReadTogetherKeepTheFirstOfEachNameAndRepairInLinearWork) {
  TObjectNameRepair repair;
  repair.Take("Lead");
  const std::vector<std::string> given = repair.RepairedTogether(
      {"Lead", "NaI (2)", "NaI", "", "NaI", "Air\n", "Air"}, [](std::size_t i) { return "M" + std::to_string(i); });
  EXPECT_EQ(given, (std::vector<std::string>{"Lead (2)", "NaI (2)", "NaI", "M3", "NaI (3)", "Air (2)", "Air"}));

  const auto lookUps = [](int repeats) {
    TObjectNameRepair names;
    names.RepairedTogether(std::vector<std::string>(std::size_t(repeats), "Gas"), [](std::size_t) { return "X"; });
    return names.LookUps();
  };
  const long long few = lookUps(400), many = lookUps(1600);
  // A look-up for each name standing, then one for the base and one for the number given.
  EXPECT_LE(few, 3 * 400);
  EXPECT_LE(many, 3 * 1600);
  EXPECT_LT(double(many) / double(few), 4.1) << "four times the objects, four times the work";
}

}  // namespace
}  // namespace veltra
