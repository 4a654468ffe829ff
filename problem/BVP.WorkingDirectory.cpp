#include "BVP.WorkingDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Projects.FileNames.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;

// Writing is judged by writing: the permission bits say nothing for a privileged user, and a
// folder on a read-only or virtual file system may carry them. A file of a name no user picks is
// made and removed at once.
std::string WriteFault(const fs::path& folder) {
  const fs::path probe = folder / (".veltray-write-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace

std::string WorkingDirectoryRefusal(const std::string& directory) {
  if (directory.empty()) return "A problem needs a working directory: the text is empty.";
  const fs::path folder(AbsoluteFileName(directory));
  const std::string named = "The working directory \"" + folder.string() + "\" ";
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) return named + "cannot be used: it is a file, not a directory.";
    if (const std::string fault = WriteFault(folder); !fault.empty())
      return named + "cannot be written: " + fault + ".";
    return {};
  }
  // An absent folder is made with its missing parents: the nearest one that exists decides.
  fs::path parent = folder.parent_path();
  while (!parent.empty() && !fs::exists(fs::status(parent, ec))) {
    if (parent == parent.parent_path()) break;
    parent = parent.parent_path();
  }
  if (!fs::is_directory(fs::status(parent, ec)))
    return named + "cannot be made: \"" + parent.string() + "\" is a file, not a directory.";
  if (const std::string fault = WriteFault(parent); !fault.empty())
    return named + "cannot be made: \"" + parent.string() + "\" cannot be written: " + fault + ".";
  return {};
}

}  // namespace veltra
