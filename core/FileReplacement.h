#pragma once
// Whole-file saves that never destroy the previous file. The new content goes to a temporary
// sibling created exclusively, under a name of its own, in the folder of the file it replaces; only
// a complete temporary is renamed over the target. So a failure at any point (a write error, a
// full disk, a folder without write access) leaves the previous file byte for byte, a user's file
// that happens to look like a temporary is never touched, and two saves to one file at once each
// end with one whole file: the last rename wins.
//
// A save through a symbolic link replaces the file the link ends at and leaves the link a link; a
// link that ends nowhere is refused instead of creating a file somewhere else. The new file keeps
// the permission bits of the file it replaces; a new file gets 0666 less the umask of the moment.
// A file the user may not write (a read-only file in a writable folder) is not replaced: the save
// fails as writing it in place would.
// Ownership and hard links are not carried over: the file is a new one under the old name.
//
// The temporary is not synced to the disk before the rename; a save costs no more than a plain
// write of the same bytes.
//
// Failures raise EInOutError with a message that names the file.

#include <string>
#include <string_view>

#include "RunTimeErrors.h"

namespace veltra {

// What the temporary of a save adds to the name of the file it replaces: a save of a file needs a
// name that long in its folder.
inline constexpr std::string_view ReplacementSuffix = ".~XXXXXX";

// The file that a save to fileName replaces: fileName itself, or the file at the end of its chain
// of symbolic links. Raises EInOutError for a link that ends nowhere or loops.
std::string ResolveSaveTarget(const std::string& fileName);

class TFileReplacement {
 public:
  // Resolves the target and creates the temporary, open for writing.
  explicit TFileReplacement(const std::string& fileName);
  // A temporary that was not committed is removed.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  const std::string& TargetPath() const { return fTarget; }
  const std::string& TemporaryPath() const { return fTemporary; }

  // Writes all bytes to the temporary.
  void Write(std::string_view bytes);
  // Hands the temporary's descriptor to a caller that writes it itself and closes it before Commit.
  int TakeDescriptor();
  // Closes the temporary (when still held) and renames it over the target.
  void Commit();

 private:
  void CloseDescriptor();
  void RemoveTemporary() noexcept;

  std::string fTarget;
  std::string fTemporary;
  int fDescriptor = -1;
  bool fCommitted = false;
};

}  // namespace veltra
