#pragma once
// Whether a folder can hold a problem's files: it is a directory, or it can be made one, and
// files can be written into it. Judged before a problem is made, so that a folder that cannot work
// is refused where it is typed, not at the first save.

#include <string>

namespace veltra {

// Empty when the folder can be used (an absent one is fine when its nearest existing parent is a
// directory that can be written: the problem makes it). Otherwise a sentence naming the folder and
// why it cannot be used.
std::string WorkingDirectoryRefusal(const std::string& directory);

}  // namespace veltra
