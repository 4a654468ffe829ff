/*
 * Tests the text libraries that keep formulas of curves, surfaces and solids as named blocks
 * between a Begin and an End line. The fixture gives each of its tests an empty folder with one
 * library file, which is filled either by the save functions or with raw text. Saving adds a block
 * or rewrites the file, and loading finds a block by kind and name and resets its outputs first.
 * Exact texts pin down the format, while damaged ones check what is refused. The last tests need
 * no such file and cover the text helpers and the place of the program's own libraries.
 */
#include "Geometry.ParametricLibraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CoordinateSystems.Registry.h"
#include "Projects.Manager.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;

// The prefix tells the kinds of block apart, so that curves, surfaces and solids can share one
// file.
const std::string Curve = CurveLibraries.BlockPrefix;
const std::string Surface = SurfaceLibraries.BlockPrefix;
const std::string Solid = SolidLibraries.BlockPrefix;

class ParametricLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading turns the LCS text into a system class, so the systems have to be registered before
    // a test reads an entry.
    RegisterCoordinateSystems();
    // The test's name in the path keeps tests from sharing a folder, even when they run at the
    // same time.
    dir = fs::temp_directory_path() /
          ("veltra-paramlib-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an interrupted run could hold an old library that saving would add to, so
    // it is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "lib.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteRaw(const std::string& bytes) {
    // Binary mode keeps the line ends as written; text mode would change them on Windows and spoil
    // the exact comparisons.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  std::string ReadRaw() {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // A loaded curve or surface entry.
  struct Entry {
    bool ok = false;
    std::string name;
    TClass systemClass = nullptr;
    std::string f1, f2, f3;
    TStringArray names, values;
  };
  // The outputs start with leftover values, so that a failed load which did not clear them would
  // be noticed. The name goes both ways: it selects the block, and when empty it receives the name
  // of the first one.
  Entry Load(const std::string& prefix, const std::string& name) {
    Entry e;
    e.name = name;
    e.systemClass = TCartesianSystem::StaticClass();  // must be reset by the loader
    e.f1 = "stale";
    e.names = {"stale"};
    e.ok = LoadParametricDefinition(file, prefix, e.name, e.systemClass, e.f1, e.f2, e.f3, e.names, e.values);
    return e;
  }

  fs::path dir;
  std::string file;
};

TEST_F(ParametricLibrariesTest, ACurveIsStoredAsOneExactBlockAndReadBack) {
  // The false asks for the block to be added to the file, which is created if absent; true would
  // replace the contents.
  ASSERT_TRUE(SaveParametricDefinition(file, Curve, "Helix", "Cylindrical", false, "R", "2*Pi*l", "h*l",
                                       {"R", "h"}, {"1", "0.5"}));
  // The block opens with an empty line, each line ends in CR LF, and the parameters follow F3 in
  // the order given.
  EXPECT_EQ(ReadRaw(),
            "\r\nBegin Parametric3DCurve::Helix\r\nLCS=Cylindrical\r\nF1=R\r\nF2=2*Pi*l\r\nF3=h*l\r\n"
            "R=1\r\nh=0.5\r\nEnd Parametric3DCurve::Helix\r\n");

  const Entry e = Load(Curve, "Helix");
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.name, "Helix");
  EXPECT_EQ(e.systemClass, TCylindricalSystem::StaticClass());
  EXPECT_EQ(e.f1, "R");
  EXPECT_EQ(e.f2, "2*Pi*l");
  EXPECT_EQ(e.f3, "h*l");
  EXPECT_EQ(e.names, (TStringArray{"R", "h"}));
  EXPECT_EQ(e.values, (TStringArray{"1", "0.5"}));
}

TEST_F(ParametricLibrariesTest, LoadingRefusesWhatIsNotACurveEntry) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file at all
    std::string prefix;
    std::string name;
    bool ok;
    std::string nameAfter;
  };
  // A curve entry needs LCS, F1, F2 and F3 in this order and in this spelling. Rows with an empty
  // name ask for the first block, which is refused if it is a surface.
  const Case cases[] = {
      {"missing file", "", Curve, "Helix", false, "Helix"},
      {"no such block", "\r\nBegin Parametric3DCurve::A\r\nLCS=Cartesian\r\nF1=l\r\nF2=0\r\nF3=0\r\nEnd Parametric3DCurve::A\r\n",
       Curve, "B", false, "B"},
      {"F1 before LCS", "Begin Parametric3DCurve::A\r\nF1=l\r\nLCS=Cartesian\r\nF2=0\r\nF3=0\r\nEnd Parametric3DCurve::A\r\n",
       Curve, "A", false, "A"},
      {"three entries only", "Begin Parametric3DCurve::A\r\nLCS=Cartesian\r\nF1=l\r\nF2=0\r\nEnd Parametric3DCurve::A\r\n",
       Curve, "A", false, "A"},
      {"key case matters", "Begin Parametric3DCurve::A\r\nLCS=Cartesian\r\nf1=l\r\nF2=0\r\nF3=0\r\nEnd Parametric3DCurve::A\r\n",
       Curve, "A", false, "A"},
      {"first block is a surface", "\r\nBegin Parametric3DSurface::Disk\r\nLCS=Cartesian\r\nF1=L[1]\r\nF2=L[2]\r\nF3=0\r\nEnd Parametric3DSurface::Disk\r\n",
       Curve, "", false, ""},
      {"file without blocks", "just a note\r\n", Curve, "", false, ""},
      {"first block by empty name", "\r\nBegin Parametric3DCurve::Ring\r\nLCS=Cartesian\r\nF1=cos(l)\r\nF2=sin(l)\r\nF3=0\r\nEnd Parametric3DCurve::Ring\r\n"
       "\r\nBegin Parametric3DCurve::Other\r\nLCS=Cartesian\r\nF1=l\r\nF2=l\r\nF3=l\r\nEnd Parametric3DCurve::Other\r\n",
       Curve, "", true, "Ring"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the previous row is removed, so that a row without text really runs with no
    // file.
    fs::remove(file);
    if (!c.file.empty()) WriteRaw(c.file);
    const Entry e = Load(c.prefix, c.name);
    EXPECT_EQ(e.ok, c.ok);
    EXPECT_EQ(e.name, c.nameAfter);
    // A refused load clears the system, the formulas and the parameters, but leaves the requested
    // name as it was.
    if (!c.ok) {
      EXPECT_EQ(e.systemClass, nullptr);
      EXPECT_EQ(e.f1, "");
      EXPECT_TRUE(e.names.empty());
    }
  }
}

TEST_F(ParametricLibrariesTest, ASurfaceWithoutParametersAndAnUnknownSystemStillLoad) {
  // Plain LF line ends are accepted as well. "Polar" is no registered system, which leaves the
  // class null without failing the load.
  WriteRaw("Begin Parametric3DSurface::Disk\nLCS=Polar\nF1=L[1]\nF2=2*Pi*L[2]\nF3=0\nEnd Parametric3DSurface::Disk\n");
  const Entry e = Load(Surface, "Disk");
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.systemClass, nullptr);  // the caller falls back to a system of its own
  EXPECT_EQ(e.f2, "2*Pi*L[2]");
  EXPECT_TRUE(e.names.empty());
  EXPECT_TRUE(e.values.empty());
}

TEST_F(ParametricLibrariesTest, CurvesAndSurfacesShareAFileAndLoadAndDeleteTakeTheFirstOfTwoNames) {
  // The file now gets Twin, Sheet and a second Twin in that order. The formulas "1" and "2" tell
  // the two namesakes apart.
  ASSERT_TRUE(SaveParametricDefinition(file, Curve, "Twin", "Cartesian", false, "1", "l", "0", {}, {}));
  ASSERT_TRUE(SaveParametricDefinition(file, Surface, "Sheet", "Cartesian", false, "L[1]", "L[2]", "0", {}, {}));
  ASSERT_TRUE(SaveParametricDefinition(file, Curve, "Twin", "Spherical", false, "2", "l", "0", {}, {}));

  TStringArray names;
  EXPECT_TRUE(GetLibraryDefinitionNames(file, Curve, names));
  // Names come in file order and duplicates are kept; the surface between them is left out.
  EXPECT_EQ(names, (TStringArray{"Twin", "Twin"}));
  EXPECT_TRUE(GetLibraryDefinitionNames(file, Surface, names));
  EXPECT_EQ(names, (TStringArray{"Sheet"}));
  EXPECT_TRUE(GetLibraryDefinitionNames(file, Solid, names));  // blocks exist, none of this kind
  EXPECT_TRUE(names.empty());

  EXPECT_EQ(Load(Curve, "Twin").f1, "1");
  // Only the first match is deleted, so the same name then finds the second block, with its own
  // formula and system.
  ASSERT_TRUE(DeleteLibraryDefinition(file, Curve, "Twin"));
  const Entry second = Load(Curve, "Twin");
  EXPECT_EQ(second.f1, "2");
  EXPECT_EQ(second.systemClass, TSphericalSystem::StaticClass());
  EXPECT_TRUE(GetLibraryDefinitionNames(file, Curve, names));
  EXPECT_EQ(names, (TStringArray{"Twin"}));
  EXPECT_TRUE(Load(Surface, "Sheet").ok);

  // A missing file makes both listing and deleting return false, unlike a file that merely has no
  // block of the wanted kind.
  fs::remove(file);
  EXPECT_FALSE(GetLibraryDefinitionNames(file, Curve, names));
  EXPECT_FALSE(DeleteLibraryDefinition(file, Curve, "Twin"));
}

TEST_F(ParametricLibrariesTest, RewriteReplacesTheWholeLibrary) {
  ASSERT_TRUE(SaveParametricDefinition(file, Curve, "A", "Cartesian", false, "l", "0", "0", {}, {}));
  // With true, the earlier contents are dropped, so A is gone and B is the only block.
  ASSERT_TRUE(SaveParametricDefinition(file, Curve, "B", "Cartesian", true, "0", "l", "0", {}, {}));
  TStringArray names;
  ASSERT_TRUE(GetLibraryDefinitionNames(file, Curve, names));
  EXPECT_EQ(names, (TStringArray{"B"}));
}

TEST_F(ParametricLibrariesTest, SolidFacesAreStoredAsVectorFormulaTexts) {
  const TStringVectorArray faces{{"L[1]", "L[2]", "0"}, {"L[1]", "L[2]", "h"}};
  ASSERT_TRUE(SaveParametricSolidDefinition(file, Solid, "Slab", "Cartesian", SolidFaceFunctionPrefix, false,
                                            faces, {"h"}, {"2"}));
  // The face texts contain equals signs themselves, so a line splits at its first one: the key
  // SURFACE0 has the value "F1=L[1]; F2=L[2]; F3=0;".
  EXPECT_EQ(ReadRaw(),
            "\r\nBegin ParametricSolid::Slab\r\nLCS=Cartesian\r\n"
            "SURFACE0=F1=L[1]; F2=L[2]; F3=0;\r\nSURFACE1=F1=L[1]; F2=L[2]; F3=h;\r\n"
            "h=2\r\nEnd ParametricSolid::Slab\r\n");

  std::string name;
  TClass systemClass = nullptr;
  TStringVectorArray read;
  TStringArray names, values;
  ASSERT_TRUE(LoadParametricSolidDefinition(file, Solid, SolidFaceFunctionPrefix, name, systemClass, read, names, values));
  EXPECT_EQ(name, "Slab");
  EXPECT_EQ(systemClass, TCartesianSystem::StaticClass());
  EXPECT_EQ(read, faces);
  EXPECT_EQ(names, (TStringArray{"h"}));
  EXPECT_EQ(values, (TStringArray{"2"}));

  // Two parameter names with one value cannot be paired, so saving is refused.
  EXPECT_FALSE(SaveParametricSolidDefinition(file, Solid, "Bad", "Cartesian", SolidFaceFunctionPrefix, false, faces,
                                             {"h", "k"}, {"2"}));
}

TEST_F(ParametricLibrariesTest, SolidFaceTextsAreCheckedOnLoading) {
  struct Case {
    const char* what;
    std::string entries;
    bool ok;
    TStringVectorArray faces;
    TStringArray names;
  };
  // Faces are stored in the order of their lines, not by the number in the key: SURFACE1 comes
  // first in the second row and becomes face 0. Omitted formulas stay empty, while an unknown item
  // or a missing equals sign fails the whole load.
  const Case cases[] = {
      {"a face may omit a formula", "LCS=Cartesian\r\nSURFACE0=F3=1; F1=L[1];\r\n", true, {{"L[1]", "", "1"}}, {}},
      {"faces and parameters keep file order", "LCS=Cartesian\r\na=1\r\nSURFACE1=F1=a;\r\nb=2\r\nSURFACE0=F2=b;\r\n",
       true, {{"a", "", ""}, {"", "b", ""}}, {"a", "b"}},
      {"an F4 item fails the load", "LCS=Cartesian\r\nSURFACE0=F1=1; F4=2;\r\n", false, {}, {}},
      {"an item list that cannot be split", "LCS=Cartesian\r\nSURFACE0=F1 1\r\n", false, {}, {}},
      {"an item without its equals sign", "LCS=Cartesian\r\nSURFACE0=F1 1;\r\n", false, {}, {}},
      {"the first key must be LCS", "SURFACE0=F1=1;\r\nLCS=Cartesian\r\n", false, {}, {}},
      {"an empty block", "", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw("Begin ParametricSolid::S\r\n" + c.entries + "End ParametricSolid::S\r\n");
    std::string name = "S";
    TClass systemClass = nullptr;
    // Failing rows expect empty arrays, so these leftover values have to be cleared even when
    // nothing can be loaded.
    TStringVectorArray faces{{"stale", "", ""}};
    TStringArray names{"stale"}, values;
    EXPECT_EQ(LoadParametricSolidDefinition(file, Solid, "SURFACE", name, systemClass, faces, names, values), c.ok);
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(ParametricLibrariesTest, ASolidBlockIsNotReadAsACurveNorACurveAsASolid) {
  ASSERT_TRUE(SaveParametricSolidDefinition(file, Solid, "Box", "Cartesian", "SURFACE", false,
                                            {{"L[1]", "L[2]", "0"}}, {}, {}));
  std::string name;
  TClass systemClass = nullptr;
  TStringVectorArray faces;
  TStringArray names, values;
  // The file's only block is a solid, so asking for a curve finds nothing to load and leaves the
  // name empty.
  EXPECT_FALSE(LoadParametricSolidDefinition(file, Curve, "SURFACE", name, systemClass, faces, names, values));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(Load(Solid, "Box").ok);  // its second key is no F1
}

TEST_F(ParametricLibrariesTest, DefinitionsThatWouldSplitTheirBlockAreRefusedAndTheFileIsKept) {
  ASSERT_TRUE(SaveParametricDefinition(file, Curve, "Keep", "Cartesian", false, "l", "0", "0", {}, {}));
  const std::string before = ReadRaw();
  struct Case {
    const char* what;
    std::string name, f1;
    TStringArray names, values;
  };
  // Entries are split by line and at the equals sign. A line break would start a new line, or even
  // end the block early, and the name "a=b" with the value 1 would read back as "a" with the value
  // "b=1".
  const Case cases[] = {
      {"line feed in the name", "Two\nLines", "l", {}, {}},
      {"carriage return in a formula", "A", "l\rEnd Parametric3DCurve::A", {}, {}},
      {"line feed in a parameter value", "A", "l", {"a"}, {"1\n2"}},
      {"carriage return in a parameter name", "A", "l", {"a\r"}, {"1"}},
      {"equals sign in a parameter name", "A", "l", {"a=b"}, {"1"}},
      {"parameter arrays of different lengths", "A", "l", {"a", "b"}, {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(SaveParametricDefinition(file, Curve, c.name, "Cartesian", false, c.f1, "0", "0", c.names, c.values));
    // With rewriting asked for, the refusal has to come before the old contents are dropped, or
    // the block "Keep" would be lost.
    EXPECT_FALSE(SaveParametricDefinition(file, Curve, c.name, "Cartesian", true, c.f1, "0", "0", c.names, c.values));
    EXPECT_FALSE(SaveParametricSolidDefinition(file, Solid, c.name, "Cartesian", "SURFACE", true, {{c.f1, "0", "0"}},
                                               c.names, c.values));
    EXPECT_EQ(ReadRaw(), before);
  }
  // The key prefix of the faces goes into the file too, so a line break in it is refused in the
  // same way.
  EXPECT_FALSE(SaveParametricSolidDefinition(file, Solid, "A", "Cartesian", "SUR\r\nFACE", true,
                                             {{"0", "0", "0"}}, {}, {}));
  EXPECT_EQ(ReadRaw(), before);
}

TEST(ParametricLibraryTexts, BlockTextAndPrefixSearch) {
  // This text separates its lines with a bare CR and has no empty line in front or line end after
  // it, unlike the block in a file.
  EXPECT_EQ(GetParametricDefinitionText("Parametric3DCurve::Line", "Cartesian", "l", "0", "0", {"k"}, {"1"}),
            "Begin Parametric3DCurve::Line\rLCS=Cartesian\rF1=l\rF2=0\rF3=0\rk=1\rEnd Parametric3DCurve::Line");
  // Names and values of different lengths give an empty text, not a shortened block.
  EXPECT_EQ(GetParametricDefinitionText("X", "Cartesian", "l", "0", "0", {"k"}, {}), "");

  TStringArray keys{"old"}, values{"old"};
  // On failure both outputs are emptied, so the caller cannot go on with old keys.
  EXPECT_FALSE(MakeParametricKeys("Cartesian", "a", "b", "c", {}, {"1"}, keys, values));
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(values.empty());

  // The first occurrence anywhere, not only at the start.
  EXPECT_EQ(TextAfterPrefix("My::Parametric3DCurve::Helix", "Parametric3DCurve::"), "Helix");
  // The text is cut at the first occurrence only, so later ones stay in the result.
  EXPECT_EQ(TextAfterPrefix("a::b::c", "::"), "b::c");
  EXPECT_EQ(TextAfterPrefix("Helix", "Parametric3DCurve::"), "");
}

TEST(ParametricLibraryTexts, DefaultNameTriples) {
  EXPECT_EQ(LameComponentNames(), (TStringVector{"Lame[1]", "Lame[2]", "Lame[3]"}));
  // A surface has two parameters, L[1] and L[2]; the third place only fills up the vector.
  EXPECT_EQ(SurfaceParameterNames(), (TStringVector{"L[1]", "L[2]", "L[_UNUSED_]"}));
}

TEST(ParametricLibraryFiles, LibrariesLieInTheirFolderBesideTheProgram) {
  const fs::path lines = fs::path(ApplicationManager().ExeSubDirectory("Lines"));
  const fs::path solids = fs::path(ApplicationManager().ExeSubDirectory("Solids"));
  // Noted before the file names are asked for, because the folder has to exist after that call and
  // the test must know whether it was there before.
  const bool linesExisted = fs::exists(lines), solidsExisted = fs::exists(solids);
  EXPECT_EQ(ParametricLibraryFileName(CurveLibraries, false),
            ApplicationManager().ExeDirectory() + "/Lines/StandardParametric3DCurves.txt");
  EXPECT_TRUE(fs::is_directory(lines));
  // The flag chooses between the two libraries of a kind: false gives the standard file, true the
  // additional one.
  EXPECT_EQ(fs::path(ParametricLibraryFileName(SolidLibraries, true)).filename(), "AdditionalParametricSolids.txt");
  std::error_code ec;
  // Only folders that were absent before are removed. remove does not delete a folder with files
  // in it, and the error code keeps such a failure from throwing.
  if (!linesExisted) fs::remove(lines, ec);
  if (!solidsExisted) fs::remove(solids, ec);
}

}  // namespace
}  // namespace veltra
