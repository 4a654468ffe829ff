#include "FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TextUtils.h"

namespace veltra {

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows before it calls a chain a loop.
constexpr int MaxLinkHops = 40;

[[noreturn]] void RaiseFor(const std::string& what, const std::string& path, int err) {
  throw EInOutError(what + " " + Quoted(path) + ": " + std::strerror(err));
}

// The mode of a newly created file: rw for everyone, less what the umask takes away. The umask is
// read, not set, where the system allows it: setting it would race with other threads that create
// files meanwhile. It is read at every save, since the program may change it while it runs.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mode_t(0666 & ~mask);
}

// Whether the user may write the existing file in place. The rename would replace even a file the
// user has protected, so the save asks first; a file its owner made read-only stays protected
// even from a privileged owner, as the user meant.
bool MayWrite(const std::string& path, const struct stat& st) {
  if (::access(path.c_str(), W_OK) != 0) return false;
  return st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR) != 0;
}

}  // namespace

std::string ResolveSaveTarget(const std::string& fileName) {
  fs::path path(fileName);
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      const int err = errno;
      if (err == ENOENT && hops > 0)
        throw EInOutError("Cannot save " + Quoted(fileName) + ": the link points to " +
                          Quoted(path.string()) + ", which does not exist");
      if (err == ENOENT) return path.string();  // a new file
      RaiseFor("Cannot save", fileName, err);
    }
    if (!S_ISLNK(st.st_mode)) return path.string();
    if (hops >= MaxLinkHops) RaiseFor("Cannot save", fileName, ELOOP);
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) RaiseFor("Cannot save", fileName, ec.value());
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
}

TFileReplacement::TFileReplacement(const std::string& fileName) : fTarget(ResolveSaveTarget(fileName)) {
  mode_t mode = NewFileMode();
  struct stat st {};
  if (::stat(fTarget.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) RaiseFor("Cannot save", fTarget, EISDIR);
    if (!MayWrite(fTarget, st)) RaiseFor("Cannot save", fTarget, EACCES);
    mode = st.st_mode & 07777;
  }
  const fs::path target(fTarget);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / target.filename()).string() + std::string(ReplacementSuffix);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fDescriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (fDescriptor < 0) RaiseFor("Cannot create a file in the folder", folder.string(), errno);
  fTemporary = name.data();
  // Some file systems keep no modes; the content matters more than the bits there.
  (void)::fchmod(fDescriptor, mode);
}

TFileReplacement::~TFileReplacement() {
  if (fDescriptor >= 0) ::close(fDescriptor);
  if (!fCommitted) RemoveTemporary();
}

void TFileReplacement::Write(std::string_view bytes) {
  if (fDescriptor < 0) throw EInOutError("Cannot write file " + Quoted(fTarget) + ": it is closed");
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = ::write(fDescriptor, data, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseFor("Cannot write file", fTarget, errno);
    }
    data += put;
    left -= std::size_t(put);
  }
}

int TFileReplacement::TakeDescriptor() {
  const int fd = fDescriptor;
  fDescriptor = -1;
  return fd;
}

void TFileReplacement::CloseDescriptor() {
  if (fDescriptor < 0) return;
  const int fd = fDescriptor;
  fDescriptor = -1;
  // Some file systems report a failed write only here.
  if (::close(fd) != 0) RaiseFor("Cannot write file", fTarget, errno);
}

void TFileReplacement::Commit() {
  if (fCommitted) return;
  CloseDescriptor();
  if (std::rename(fTemporary.c_str(), fTarget.c_str()) != 0) RaiseFor("Cannot replace file", fTarget, errno);
  fCommitted = true;
}

void TFileReplacement::RemoveTemporary() noexcept {
  if (!fTemporary.empty()) ::unlink(fTemporary.c_str());
}

}  // namespace veltra
