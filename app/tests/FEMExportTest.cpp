/*
 * Checks the text that results are exported to: first the fixed-width number form, then whole
 * files built in memory, then files written to disk. Small helpers turn literal element sets into
 * results, and the expected text is put together line by line so that blanks, column widths and
 * line ends count. The fixture gives each test a folder of its own and a quiet log.
 * BuildFEMResultFile supplies the content that the disk tests compare with, so the layout itself
 * is pinned down by the literal texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "CoordinateSystems.h"
#include "Exporting.Result.FEM.h"
#include "Log.h"
#include "Results.Trajectories.h"

namespace veltra {
namespace {

constexpr TFloat NaN = std::numeric_limits<TFloat>::quiet_NaN();
constexpr TFloat Inf = std::numeric_limits<TFloat>::infinity();

// The reference form: printf's %.14E (two exponent digits for these values), widened by hand.
std::string Reference(TFloat v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14E", v);
  std::string text = buffer;
  const std::size_t e = text.find('E');
  // The digits start two places after the E, behind the sign, so size - e - 2 is their number. In
  // "1.50000000000000E+00" it is 2 and a zero goes in to give E+000; an exponent of three digits
  // stays as it is.
  if (text.size() - e - 2 < 3) text.insert(e + 2, "0");
  // A blank stands where a negative number has its minus, which keeps both forms equally wide.
  return (v < 0 ? "" : " ") + text;
}

TEST(FEMFloatToStr, Table) {
  const struct {
    TFloat Value;
    const char* Text;
  } cases[] = {{1.5, " 1.50000000000000E+000"},   {-0.00125, "-1.25000000000000E-003"},
               {0.0, " 0.00000000000000E+000"},    {-0.0, " 0.00000000000000E+000"},
               {NaN, "NAN"},                        {Inf, " INF"},
               {-Inf, "-INF"},                      {1e300, " 1.00000000000000E+300"},
               {-2.5e-300, "-2.50000000000000E-300"}, {0.1 + 0.2, " 3.00000000000000E-001"}};
  // Negative zero has to lose its sign, and NAN comes without the leading blank that INF has.
  // Columns of such values are padded by the file writer, not here.
  for (const auto& c : cases) EXPECT_EQ(FEMFloatToStr(c.Value), c.Text) << c.Value;
}

TEST(FEMFloatToStr, AgreesWithPrintfAndIgnoresTheLocale) {
  // Where the locale is not installed, setlocale changes nothing and the loop still checks the
  // plain form.
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale where installed; the form must not change
  for (TFloat v : {123456.789012345678, -9.87654321e-12, 7.0, 1e-5, -42.4242424242424242}) {
    // printf takes its decimal sign from the locale, so the reference text is made under "C" and
    // the function is then called under the comma locale.
    std::setlocale(LC_ALL, "C");
    const std::string expected = Reference(v);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(FEMFloatToStr(v), expected);
    // The width is 22: sign column, one digit, the point, 14 decimals, E, the exponent's sign and
    // its three digits.
    EXPECT_EQ(FEMFloatToStr(v).size(), 22u);
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_ALL, "C");
}

// One element set: nodes, their normals (all (0,0,1)) and the element table.
struct TSet {
  TVectorArray Nodes;
  TIntMatrix Elements;
};

struct TSets {
  TVectorMatrix Nodes, Normals;
  TIntMatrixArray Elements;
  // Spreads the sets over parallel arrays in which one index means the same set throughout. Each
  // set gets as many normals as it has nodes.
  explicit TSets(const std::vector<TSet>& sets) {
    for (const TSet& s : sets) {
      Nodes.push_back(s.Nodes);
      Normals.push_back(TVectorArray(s.Nodes.size(), TVector{0, 0, 1}));
      Elements.push_back(s.Elements);
    }
  }
};

using TResultPtr = std::unique_ptr<TResult>;

TResultPtr NewResult() {
  auto r = std::make_unique<TResult>();
  r->Create("R", NewObject<TCartesianSystem>());
  return r;
}

// The outer index of values is the set and the inner one the node within it. The helper returns a
// value, so it uses EXPECT_TRUE; the ASSERT forms work only in functions returning void.
TResultPtr Scalar(const std::vector<TSet>& sets, const TMatrix& values, TPhysicalQuantity q = pqTemperature) {
  auto r = NewResult();
  const TSets s(sets);
  EXPECT_TRUE(r->AddScalarResults(s.Nodes, s.Normals, s.Normals, s.Normals, s.Elements, &values, nullptr, q, ""));
  return r;
}

TResultPtr Vector(const std::vector<TSet>& sets, const TVectorMatrix& values, TPhysicalQuantity q) {
  auto r = NewResult();
  const TSets s(sets);
  EXPECT_TRUE(r->AddVectorResults(s.Nodes, s.Normals, s.Normals, s.Normals, s.Elements, &values, nullptr, q, ""));
  return r;
}

TResultPtr Tenzor(const std::vector<TSet>& sets, const TTenzorMatrix& values, TPhysicalQuantity q) {
  auto r = NewResult();
  const TSets s(sets);
  EXPECT_TRUE(r->AddTenzorResults(s.Nodes, s.Normals, s.Normals, s.Normals, s.Elements, &values, nullptr, q, ""));
  return r;
}

// Lies in the plane z = 0, which agrees with the normals (0,0,1) that TSets supplies.
const TSet Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}};

// The last line gets its CR LF too, so an empty string in the list stands for one blank line.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

const std::string Z = " 0.00000000000000E+000", One = " 1.00000000000000E+000";

// The part of the file before the values. The element rows have a fourth node column that stays
// empty for a triangle: with 12 characters up to the element number, 9 for three nodes and 2 for
// the empty column, a row is 23 long, and the TRIANGLE line is filled up with 11 blanks to match.
std::string TriangleGeometry() {
  return Lines({"FEM RESULT FILE", "SOFTWARE: VELTRA X", "ORIGINAL: Demo", "", " $ Nodes: 3",
                "  0  " + Z + "  " + Z + "  " + Z, "  1  " + One + "  " + Z + "  " + Z,
                "  2  " + Z + "  " + One + "  " + Z, "", " $ Normals: 3", "  0  " + Z + "  " + Z + "  " + One,
                "  1  " + Z + "  " + Z + "  " + One, "  2  " + Z + "  " + Z + "  " + One, "", " $ Elements: 1",
                "  TRIANGLE 1" + std::string(11, ' '), "           0  0  1  2  "});
}

class FEMExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs that run side by side out of each
    // other's files.
    fDir = std::filesystem::temp_directory_path() /
           ("fem_export_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(fDir);
    fLog.SetWriteIntoFile(false);
    fLog.SetWriteIntoDrawer(false);
  }
  void TearDown() override { std::filesystem::remove_all(fDir); }

  std::string Path() const { return (fDir / "out.fem").string(); }
  std::string Read() const {
    // Binary mode keeps CR LF as it stands on disk; a text stream could translate it on some
    // platforms and hide a wrong line end.
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the export starts.
  void WriteExisting(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary) << bytes; }
  // Builds the file content without touching the disk. The array holds plain pointers, so the
  // caller keeps the results alive; on failure the returned reason becomes the test's message.
  std::string Built(const TResultArray& results) {
    std::string content, reason;
    int n = 0, e = 0;
    EXPECT_TRUE(BuildFEMResultFile(results, "Demo", content, reason, n, e)) << reason;
    return content;
  }

  std::filesystem::path fDir;
  TLog fLog;
};

TEST_F(FEMExportTest, GoldenFiles) {
  const std::string A = " 1.50000000000000E+000", B = "-1.25000000000000E-003";
  auto scalar = Scalar({Triangle}, {{1.5, -0.00125, 0}});
  EXPECT_EQ(Built({scalar.get()}),
            TriangleGeometry() + Lines({"", " $ Values: Scalar    T", "  0  " + A, "  1  " + B, "  2  " + Z}));

  // The heading ends in two blanks for each column beyond the first: 4 for the three of a vector,
  // 16 for the nine of a tensor, none for a scalar.
  auto vector = Vector({Triangle}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, pqElectricField);
  EXPECT_EQ(Built({vector.get()}),
            TriangleGeometry() + Lines({"", " $ Values: Vector    EF    ", "  0  " + One + "  " + Z + "  " + Z,
                                        "  1  " + Z + "  " + One + "  " + Z, "  2  " + Z + "  " + Z + "  " + One}));

  // Without finite values the column is as wide as its widest entry, "-INF".
  auto special = Scalar({Triangle}, {{NaN, Inf, -Inf}}, pqValue);
  EXPECT_EQ(Built({special.get()}),
            TriangleGeometry() + Lines({"", " $ Values: Scalar    VALUE", "  0   NAN", "  1   INF", "  2  -INF"}));
}

TEST_F(FEMExportTest, TensorColumnsRowByRow) {
  TTenzor t;
  // The tens digit is the row and the units digit the column, both from 1: i = 5 gives 11 + 10 + 2
  // = 23. A transposed export would therefore show.
  for (int i = 0; i < 9; ++i) t[i] = 11 + 10 * (i / 3) + i % 3;  // 11, 12, 13, 21, ...
  auto tenzor = Tenzor({Triangle}, {{t, t, t}}, pqStress);
  const std::string content = Built({tenzor.get()});
  std::string row = "  0";
  for (int i = 0; i < 9; ++i) row += "  " + FEMFloatToStr(t[i]);
  EXPECT_NE(content.find("\r\n\r\n $ Values: Tenzor    S" + std::string(16, ' ') + "\r\n" + row + "\r\n"),
            std::string::npos);
  // Spelled out as literals, so the order does not rest on FEMFloatToStr alone. The fourth number
  // has to be 21, the start of the second row, and not 14 or 22.
  EXPECT_NE(content.find(" 1.10000000000000E+001   1.20000000000000E+001   1.30000000000000E+001   2.1"),
            std::string::npos);
}

TEST_F(FEMExportTest, QuadAndTriangleSetsNumberNodesGlobally) {
  const TSet quad{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}};
  const TSet triangles{{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {2, 0, 1}, {2, 1, 1}},
                       {{0, 1, 2}, {2, 3, 0}, {1, 4, 5}}};
  // The quad set takes nodes 0 to 3, so the triangles' nodes are moved up by 4: (2, 3, 0) is
  // written as 6, 7, 4. Element numbers, by contrast, start at 0 again in each set.
  auto r = Scalar({quad, triangles}, {TArray(4, 1.0), TArray(6, 2.0)});
  const std::string content = Built({r.get()});
  // Column widths come from all rows of the block: the set rows make the first column 10 wide.
  EXPECT_NE(content.find(Lines({" $ Elements: 4", "      QUAD 1" + std::string(12, ' '), "           0  0  1  2  3",
                                "  TRIANGLE 3" + std::string(12, ' '), "           0  4  5  6   ",
                                "           1  6  7  4   ", "           2  5  8  9   "})),
            std::string::npos)
      << content;
  // The second set's values follow the first's, numbered on from 4.
  EXPECT_NE(content.find("  3   1.00000000000000E+000\r\n  4   2.00000000000000E+000\r\n"), std::string::npos);
}

TEST_F(FEMExportTest, NodeColumnWidensFromTheTenthNode) {
  // Numbering starts at 0, so ten nodes end at 9 and fit one digit; the eleventh is node 10 and
  // widens the column.
  for (std::size_t count : {10u, 11u, 12u}) {
    TSet set{TVectorArray(count, TVector{0, 0, 0}), {{0, 1, 2}}};
    auto r = Scalar({set}, {TArray(count, 0.0)});
    const std::string content = Built({r.get()});
    const std::string pad = count > 10 ? " " : "";
    // Only a row of the scalar block has a single number before its line end, so the coordinate
    // and normal rows cannot match by accident.
    EXPECT_NE(content.find("\r\n  " + pad + "0  " + Z + "\r\n"), std::string::npos) << count;
    if (count > 10) {
      EXPECT_NE(content.find("\r\n  10  " + Z + "\r\n"), std::string::npos);
      EXPECT_NE(content.find("\r\n   9  " + Z + "\r\n"), std::string::npos);
    }
  }
}

TEST_F(FEMExportTest, LaterResultsFollowTheFirstSetsInOrder) {
  const TSet a{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}};
  // The fourth node belongs to no element, yet its value must still be written, as row 6.
  const TSet b{{{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}}, {{0, 1, 2}}};
  auto first = Scalar({a, b}, {TArray(3, 0.0), TArray(4, 0.0)});
  auto second = Scalar({a, b}, {TArray(3, 1.0), TArray(4, 2.0)}, pqEnergy);
  const std::string content = Built({first.get(), second.get()});
  // The geometry is checked elsewhere; the last heading is where the second result's values begin.
  // Its rows run from 0 to 6, three nodes of the first set and then four of the second.
  const std::string last = content.substr(content.rfind(" $ Values"));
  EXPECT_EQ(last, Lines({" $ Values: Scalar    E", "  0  " + One, "  1  " + One, "  2  " + One,
                         "  3   2.00000000000000E+000", "  4   2.00000000000000E+000",
                         "  5   2.00000000000000E+000", "  6   2.00000000000000E+000"}));
}

TEST_F(FEMExportTest, ExportOverwritesAndLogs) {
  std::vector<std::string> lines;
  // Far longer than the export, so leftover bytes would show if the old file were not cut off.
  WriteExisting(std::string(100000, 'x'));
  auto r = Scalar({Triangle}, {{1.5, -0.00125, 0}});
  EXPECT_TRUE(ExportResultsToFEM({r.get()}, Path(), {"Demo", &fLog}));
  EXPECT_EQ(Read(), Built({r.get()}));
  // An empty list is refused, and the file of the export before it must survive.
  EXPECT_FALSE(ExportResultsToFEM({}, Path(), {"Demo", &fLog}));
  EXPECT_EQ(Read(), Built({r.get()}));
}

TEST_F(FEMExportTest, ResultWithoutElementsIsWrittenButFalse) {
  auto r = Scalar({TSet{Triangle.Nodes, {}}}, {{1, 2, 3}});
  // False does not mean that no file was written: here the geometry and values are complete and
  // only the elements are absent.
  EXPECT_FALSE(ExportResultsToFEM({r.get()}, Path(), {"Demo", &fLog}));
  const std::string content = Read();
  // With no element rows the four node columns have no width, which leaves the 8 blanks of their
  // separators.
  EXPECT_NE(content.find(" $ Elements: 0\r\n  TRIANGLE 0        \r\n\r\n"), std::string::npos) << content;
  EXPECT_NE(content.find(" $ Values: Scalar    T"), std::string::npos);
}

TEST_F(FEMExportTest, RefusedResultsLeaveTheFileUntouched) {
  const TSet bigger{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}}};
  auto first = Scalar({Triangle}, {{1, 2, 3}});
  auto otherNodes = Scalar({bigger}, {{1, 2, 3, 4}});
  auto otherSets = Scalar({Triangle, Triangle}, {{1, 2, 3}, {1, 2, 3}});
  auto trajectories = std::make_unique<TTrajectories>();
  trajectories->Create("T", NewObject<TCartesianSystem>());
  // Later results must match the first in node count (4 against 3) and in number of sets (2
  // against 1). Trajectories are refused both after another result and alone.
  const TResultArray refused[] = {{first.get(), otherNodes.get()},
                                  {first.get(), otherSets.get()},
                                  {first.get(), trajectories.get()},
                                  {trajectories.get()}};
  for (const TResultArray& results : refused) {
    // Each case runs twice: an existing file must keep its bytes, and where there is none, none
    // may appear. The exporter thus has to decide before it opens the file.
    WriteExisting("previous");
    EXPECT_FALSE(ExportResultsToFEM(results, Path(), {"Demo", &fLog}));
    EXPECT_EQ(Read(), "previous");
    std::filesystem::remove(Path());
    EXPECT_FALSE(ExportResultsToFEM(results, Path(), {"Demo", &fLog}));
    EXPECT_FALSE(std::filesystem::exists(Path()));
  }
}

TEST_F(FEMExportTest, UnwritableFolderReportsFalse) {
  auto r = Scalar({Triangle}, {{1, 2, 3}});
  // SetUp does not create the inner folder. The failure must come back as false, since an
  // exception would fail the test.
  EXPECT_FALSE(ExportResultsToFEM({r.get()}, (fDir / "missing" / "out.fem").string(), {"Demo", &fLog}));
}

}  // namespace
}  // namespace veltra
