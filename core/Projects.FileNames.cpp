#include "Projects.FileNames.h"

#include <filesystem>
#include <system_error>

namespace veltra {

std::string ReplaceFileExtension(const std::string& fileName, const std::string& newExtension) {
  // Stored paths may use either separator.
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = fileName.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot >= nameStart;
  const std::string stem = hasExtension ? fileName.substr(0, dot) : fileName;
  if (newExtension.empty()) return stem;
  return stem + "." + newExtension;
}

std::string FileNotFoundText(const std::string& fileName) { return "Could not find file \"" + fileName + "\"."; }

std::string AbsoluteFileName(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = fileName.empty() ? fs::current_path(ec) : fs::absolute(fileName, ec);
  if (ec) return fileName;
  path = path.lexically_normal();
  // A folder given with a closing separator names the same folder as one without.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path.string();
}

}  // namespace veltra
