#pragma once
// The application object of every program: where the program file lies (data folders sit beside
// it), the file named on the command line, the program's version text, the product names shown in
// captions, and the power-off after a solution when the user asked for it.
//
// One instance per program: InitializeApplicationManager(argc, argv) in main makes it;
// ApplicationManager() gives it (made with no arguments when main did not).

#include <functional>
#include <memory>
#include <string>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

// Runs a program with fixed arguments (argv[0] is looked up on the PATH; no shell) and gives its
// exit status and standard output; -1 when it could not be started.
using TCommandRunner = std::function<int(const TStringArray& argv, std::string& output)>;

class TApplicationManager : public TPersistent {
  VELTRA_CLASS(TApplicationManager, TPersistent)
 public:
  // Runs the four steps in order: the hook, the program path, the command line, the version.
  // arguments are the command-line arguments without the program name.
  void Create(const TStringArray& arguments);

  const std::string& ExeTotalName() const { return fExeTotalName; }
  const std::string& ExeDirectory() const { return fExeDirectory; }
  // Points the data folders beside the program elsewhere (tests give a temporary folder).
  void SetExeDirectory(const std::string& folder) { fExeDirectory = folder; }
  const std::string& FileToOpen() const { return fFileToOpen; }
  const std::string& ApplicationVersion() const { return fApplicationVersion; }
  const std::string& ProjectName() const { return fProjectName; }
  void SetProjectName(const std::string& s) { fProjectName = s; }
  const std::string& ProjectVersionName() const { return fProjectVersionName; }
  void SetProjectVersionName(const std::string& s) { fProjectVersionName = s; }

  // ExeDirectory + "/" + sub (the folder need not exist), and + "/" + fileName.
  std::string ExeSubDirectory(const std::string& sub) const;
  std::string ExeSubDirectoryFile(const std::string& sub, const std::string& fileName) const;

  // Asks the login manager to power the computer off, without asking the user; nothing happens
  // when the login manager does not allow it without authentication.
  static void ShutDown();
  // Installs the runner of ShutDown's requests (tests install a recording one); returns the
  // previous runner. An empty runner restores the one that starts processes.
  static TCommandRunner SetCommandRunner(TCommandRunner runner);
  static int RunCommand(const TStringArray& argv, std::string& output);

 protected:
  virtual void CreateHook() {}
  virtual void ReadProgramPath();
  virtual void ReadCommandLine(const TStringArray& arguments);
  virtual void ReadVersion();

  std::string fExeTotalName;
  std::string fExeDirectory;
  std::string fFileToOpen;
  std::string fApplicationVersion;
  std::string fProjectName;
  std::string fProjectVersionName;
};

void InitializeApplicationManager(int argc, const char* const* argv);
void FinalizeApplicationManager();
TApplicationManager& ApplicationManager();

}  // namespace veltra
