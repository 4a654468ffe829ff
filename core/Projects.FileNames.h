#pragma once
// File-name extensions of problem and model files.

#include <string>

namespace veltra {

// newExtension is given without its dot. A file name with an extension (from the last "." of the
// name part, the folder not included) gets newExtension in place of the old one; an empty
// newExtension removes the extension and its dot; a name without an extension gets "." and
// newExtension appended.
std::string ReplaceFileExtension(const std::string& fileName, const std::string& newExtension);

}  // namespace veltra
