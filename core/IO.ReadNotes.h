#pragma once
// The texts of the one box an open shows for what the read of a file told without refusing it.

#include <string>

#include "BaseTypes.h"

namespace veltra {

// The one box an open shows for the repairs its reader made: what was changed and that nothing is
// written until the user saves.
std::string RepairsBoxText(const std::string& fileName, const TStringArray& repairs);
// What the read of one file told without refusing, for the one box its open shows: the repairs (as
// RepairsBoxText), then the store's warnings (its error list of a read that succeeded), each in the
// store's own words without its list number. Empty when the file read clean.
std::string ReadNotesText(const std::string& fileName, const std::string& errors, const TStringArray& repairs);

}  // namespace veltra
