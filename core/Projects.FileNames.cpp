#include "Projects.FileNames.h"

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

}  // namespace veltra
