#pragma once
// File-name extensions of problem and model files, and names that stay valid where they were given.

#include <string>

namespace veltra {

// newExtension is given without its dot. A file name with an extension (from the last "." of the
// name part, the folder not included) gets newExtension in place of the old one; an empty
// newExtension removes the extension and its dot; a name without an extension gets "." and
// newExtension appended.
std::string ReplaceFileExtension(const std::string& fileName, const std::string& newExtension);

// The name made absolute against the current folder as it is now, "." and ".." parts resolved; an
// empty name is the current folder itself. A name kept for later must not follow the current
// folder wherever it goes afterwards.
std::string AbsoluteFileName(const std::string& fileName);

// What every program says of a file it was given that is not there.
std::string FileNotFoundText(const std::string& fileName);

}  // namespace veltra
