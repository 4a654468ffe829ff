/*
 * Finds where the running program lies, which file it was started with and its version text, and
 * keeps them in one object for the whole process. main is expected to call
 * InitializeApplicationManager first; otherwise the first ApplicationManager() call makes an
 * object without arguments. The power-off part is static and needs no instance: ShutDown asks the
 * login manager whether it may, then sends the request, both through an exchangeable runner that
 * starts processes by default. The runner slot is shared by all threads and guarded by a mutex.
 */
#include "Projects.Manager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "NumberParsing.h"
#include "Version.h"

extern char** environ;

namespace veltra {

namespace fs = std::filesystem;

VELTRA_BEGIN_CLASS(TApplicationManager)
    .Property("ExeTotalName", &TApplicationManager::ExeTotalName)
    .Property("ExeDirectory", &TApplicationManager::ExeDirectory)
    .Property("FileToOpen", &TApplicationManager::FileToOpen)
    .Property("ApplicationVersion", &TApplicationManager::ApplicationVersion)
    .Property("ProjectName", &TApplicationManager::ProjectName, &TApplicationManager::SetProjectName)
    .Property("ProjectVersionName", &TApplicationManager::ProjectVersionName,
              &TApplicationManager::SetProjectVersionName)
VELTRA_END_CLASS

void TApplicationManager::Create(const TStringArray& arguments) {
  // The steps are virtual and run here, not in a constructor, so that a descendant's overrides are
  // reached.
  CreateHook();
  ReadProgramPath();
  ReadCommandLine(arguments);
  ReadVersion();
}

void TApplicationManager::ReadProgramPath() {
  // With an error_code a link that cannot be read raises nothing: both names become empty and
  // start-up goes on.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  fExeTotalName = ec ? std::string() : exe.string();
  fExeDirectory = ec ? std::string() : exe.parent_path().string();
}

void TApplicationManager::ReadCommandLine(const TStringArray& arguments) {
  // Only the first argument is looked at; without arguments the name stays empty.
  fFileToOpen = arguments.empty() ? std::string() : arguments[0];
  // A bare number on the command line is not a file to open; the run time's integer reading
  // decides, so "$1F" and "0x1F" count as numbers too.
  int number = 0;
  if (TryStrToInt(fFileToOpen, number)) fFileToOpen.clear();
}

void TApplicationManager::ReadVersion() { fApplicationVersion = VELTRA_VERSION_STRING; }

std::string TApplicationManager::ExeSubDirectory(const std::string& sub) const {
  return fExeDirectory + "/" + sub;
}

std::string TApplicationManager::ExeSubDirectoryFile(const std::string& sub,
                                                      const std::string& fileName) const {
  return ExeSubDirectory(sub) + "/" + fileName;
}

// ---------------------------------------------------------------------------------------------
// Power-off

namespace {

std::mutex RunnerLock;
// Built on first use, so the slot exists however early it is asked for. An empty runner means that
// ShutDown uses RunCommand.
TCommandRunner& InstalledRunner() {
  static TCommandRunner runner;
  return runner;
}

const TStringArray LoginManagerCall{"busctl",
                                    "call",
                                    "org.freedesktop.login1",
                                    "/org/freedesktop/login1",
                                    "org.freedesktop.login1.Manager"};

}  // namespace

// Blocks until the child's output is closed and the child has ended. Standard input is /dev/null
// and standard error stays the caller's. Besides a failed start, an empty argv and a child ended
// by a signal also give -1.
int TApplicationManager::RunCommand(const TStringArray& argv, std::string& output) {
  output.clear();
  if (argv.empty()) return -1;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The order counts: the write end must be on descriptor 1 before the child closes the pipe's own
  // two descriptors.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the call; the null pushed last ends the
  // list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or the read below would never see the end of the output.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
  char buf[512];
  for (;;) {
    // The output is read to its end before waitpid: a child that fills the pipe blocks until
    // someone reads, so waiting first could hang both. A read interrupted by a signal is tried
    // again.
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n > 0)
      output.append(buf, std::size_t(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TCommandRunner TApplicationManager::SetCommandRunner(TCommandRunner runner) {
  std::lock_guard<std::mutex> lock(RunnerLock);
  TCommandRunner previous = std::move(InstalledRunner());
  InstalledRunner() = std::move(runner);
  return previous;
}

void TApplicationManager::ShutDown() {
  TCommandRunner runner;
  {
    // The runner is copied under the lock and called outside it, so a slow command does not hold
    // up SetCommandRunner, and a runner may call SetCommandRunner itself.
    std::lock_guard<std::mutex> lock(RunnerLock);
    runner = InstalledRunner();
  }
  if (!runner) runner = &TApplicationManager::RunCommand;
  // Only a plain "yes" allows a power-off without authentication; "challenge" would ask the user.
  TStringArray ask = LoginManagerCall;
  ask.push_back("CanPowerOff");
  std::string answer;
  if (runner(ask, answer) != 0) return;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
  // busctl prints the type signature before the value, so the string yes arrives as s "yes".
  if (answer != "s \"yes\"") return;
  TStringArray powerOff = LoginManagerCall;
  // "b" is the signature of the one argument, a boolean; false asks for no interactive
  // authentication.
  for (const char* a : {"PowerOff", "b", "false"}) powerOff.push_back(a);
  std::string ignored;
  runner(powerOff, ignored);
}

// ---------------------------------------------------------------------------------------------
// The program's instance

namespace {

std::unique_ptr<TApplicationManager>& Instance() {
  static std::unique_ptr<TApplicationManager> instance;
  return instance;
}

}  // namespace

void InitializeApplicationManager(int argc, const char* const* argv) {
  TStringArray arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  // Completed before it replaces the old instance: when Create raises, the earlier one stays in
  // place.
  auto manager = std::make_unique<TApplicationManager>();
  manager->Create(arguments);
  Instance() = std::move(manager);
}

// References given out by ApplicationManager() end here; a later call makes a new instance without
// arguments.
void FinalizeApplicationManager() { Instance().reset(); }

TApplicationManager& ApplicationManager() {
  if (!Instance()) InitializeApplicationManager(0, nullptr);
  return *Instance();
}

}  // namespace veltra
