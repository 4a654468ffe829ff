/*
 * Checks the application manager's start-up data, the file name helpers beside it and the request
 * to power off the computer. Create takes the program's arguments and must come before the
 * questions about paths and files. The power-off test replaces the command runner by a recorder,
 * so no real command is started; the last test runs the default runner on harmless programs.
 */
#include "Projects.Manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Projects.FileNames.h"
#include "Version.h"

namespace veltra {
namespace {

TEST(ProjectsManager, FileToOpenIsTheFirstArgumentUnlessItIsANumber) {
  struct Case {
    TStringArray arguments;
    const char* fileToOpen;
  };
  // A first argument that reads as an integer, hexadecimal included, is not taken for a file.
  // Later arguments do not matter.
  const Case cases[] = {
      {{"42"}, ""},        {{"-7"}, ""},          {{"$1F"}, ""},      {{"0x1F"}, ""},
      {{"model.gprm"}, "model.gprm"},             {{}, ""},           {{"a b.gprm", "x"}, "a b.gprm"},
      {{"2147483648"}, "2147483648"},  // too large for the integer reading: a file name
      {{"12.5"}, "12.5"},
  };
  for (const Case& c : cases) {
    TApplicationManager m;
    m.Create(c.arguments);
    EXPECT_EQ(m.FileToOpen(), c.fileToOpen) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

TEST(ProjectsManager, ProgramPathVersionAndSubfolders) {
  TApplicationManager m;
  m.Create({});
  // On Linux /proc/self/exe links to the running program, and canonical follows the link to the
  // real path.
  EXPECT_EQ(std::filesystem::path(m.ExeTotalName()), std::filesystem::canonical("/proc/self/exe"));
  EXPECT_EQ(m.ExeDirectory(), std::filesystem::path(m.ExeTotalName()).parent_path().string());
  EXPECT_NE(m.ExeDirectory().back(), '/');
  EXPECT_EQ(m.ExeSubDirectoryFile("Lines", "x.txt"), m.ExeDirectory() + "/Lines/x.txt");
  EXPECT_EQ(m.ExeSubDirectory("Problems"), m.ExeDirectory() + "/Problems");
  EXPECT_EQ(m.ApplicationVersion(), VELTRA_VERSION_STRING);
  // Published for the inspector and the About box.
  std::string error;
  EXPECT_EQ(GetPropText(&m, GetPropInfo(&m, "ExeDirectory")), m.ExeDirectory());
  SetPropText(&m, GetPropInfo(&m, "ProjectName"), "VELTRA Ostrel");
  EXPECT_EQ(m.ProjectName(), "VELTRA Ostrel");
  // The property can be read by name but not written, unlike ProjectName above.
  EXPECT_FALSE(GetPropInfo(&m, "FileToOpen")->Writable());
}

TEST(ProjectsManager, ReplaceFileExtension) {
  struct Case {
    const char* file;
    const char* extension;
    const char* result;
  };
  // Only a dot after the last separator starts an extension, and both slashes count as separators,
  // so d.v2/f has none. An empty extension takes the dot away too.
  const Case cases[] = {
      {"a.gmdl", "bmdl", "a.bmdl"},     {"file.old", "", "file"},
      {"file", "gprm", "file.gprm"},    {"file.", "gprm", "file.gprm"},
      {"d.v2/f", "gprm", "d.v2/f.gprm"}, {"d.v2\\f", "", "d.v2\\f"},
      {"/p/a.b.c", "x", "/p/a.b.x"},    {"file", "", "file"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceFileExtension(c.file, c.extension), c.result) << c.file << " " << c.extension;
}

TEST(ProjectsManager, AbsoluteFileNameTakesTheCurrentFolderAsItIsWhenGiven) {
  namespace fs = std::filesystem;
  const fs::path here = fs::current_path();
  struct Case {
    const char* name;
    fs::path result;
  };
  // An empty name means the current folder. Dot parts are resolved and a trailing slash is
  // dropped; absolute names do not take the current folder.
  const Case cases[] = {
      {"", here},
      {".", here},
      {"Box.gprm", here / "Box.gprm"},
      {"./sub/../Box.gmdl", here / "Box.gmdl"},
      {"sub/", here / "sub"},
      {"/p/./q/../Box.gprm", "/p/Box.gprm"},
      {"/p/q/", "/p/q"},
  };
  for (const Case& c : cases) EXPECT_EQ(AbsoluteFileName(c.name), c.result.lexically_normal().string()) << c.name;
}

TEST(ProjectsManager, ShutDownPowersOffOnlyWhenTheLoginManagerAllowsIt) {
  struct Case {
    int status;
    const char* answer;
    bool powersOff;
  };
  // A failing status outweighs a "yes" in the output, and "challenge", which asks for
  // authentication first, counts as a refusal. The status -1 is what RunCommand gives for a
  // program that cannot be started.
  const Case cases[] = {
      {0, "s \"yes\"\n", true},  {0, "s \"challenge\"\n", false}, {0, "s \"no\"\n", false},
      {1, "s \"yes\"\n", false}, {-1, "", false},
  };
  for (const Case& c : cases) {
    std::vector<TStringArray> requests;
    TApplicationManager::SetCommandRunner([&](const TStringArray& argv, std::string& output) {
      requests.push_back(argv);
      // The first request is the question and gets the case's answer; a second one is the
      // power-off itself and simply succeeds.
      output = requests.size() == 1 ? c.answer : "";
      return requests.size() == 1 ? c.status : 0;
    });
    TApplicationManager::ShutDown();
    // The recorder holds references to this pass's locals, so it must be taken out before they go.
    TApplicationManager::SetCommandRunner(nullptr);
    const TStringArray prefix{"busctl", "call", "org.freedesktop.login1", "/org/freedesktop/login1",
                              "org.freedesktop.login1.Manager"};
    // Stops the test here if nothing was asked, since requests[0] is read next.
    ASSERT_GE(requests.size(), 1u);
    TStringArray ask = prefix;
    ask.push_back("CanPowerOff");
    EXPECT_EQ(requests[0], ask);
    if (c.powersOff) {
      ASSERT_EQ(requests.size(), 2u);
      TStringArray off = prefix;
      for (const char* a : {"PowerOff", "b", "false"}) off.push_back(a);
      EXPECT_EQ(requests[1], off);
    } else {
      EXPECT_EQ(requests.size(), 1u) << c.answer;
    }
  }
}

TEST(ProjectsManager, TheDefaultRunnerStartsProgramsWithoutAShell) {
  std::string output;
  // A shell would split at the semicolon and expand $HOME; here echo gets both arguments
  // unchanged.
  EXPECT_EQ(TApplicationManager::RunCommand({"echo", "a;b", "$HOME"}, output), 0);
  EXPECT_EQ(output, "a;b $HOME\n");
  EXPECT_EQ(TApplicationManager::RunCommand({"no-such-program-here"}, output), -1);
  // An empty command has no program to start and fails like an unknown one.
  EXPECT_EQ(TApplicationManager::RunCommand({}, output), -1);
}

}  // namespace
}  // namespace veltra
