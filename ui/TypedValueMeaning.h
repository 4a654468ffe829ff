#pragma once
// Whether what a row of the object inspector shows is the value a typed text means, judged by
// meaning rather than by letters: numbers by value (a single to its own digits), texts as typed,
// enumerations and sets by name (captions or names, any case), compound values shown as a triple by
// their components and as a bracketed list of whole numbers by their members; any other compound
// text by its letters, blanks aside.

#include <string>
#include <vector>

#include "Reflection.h"

namespace veltra {

bool ShowsTypedValue(PPropInfo p, const std::string& typed, const std::string& shown);

// '"PROPERTY" of "OBJECT" does not take "TEXT".': a typed value the object passed over.
std::string NotTakenText(const std::string& property, const std::string& object, const std::string& typed);
// The same of several objects edited together: '"PROPERTY" of "A", "B" and "C" does not take "TEXT".',
// the first ten named and the others counted.
std::string NotTakenText(const std::string& property, const std::vector<std::string>& objects,
                         const std::string& typed);
// '"PROPERTY" of "A" and "B": REASON': why the objects named refused a typed value.
std::string RefusedByText(const std::string& property, const std::vector<std::string>& objects,
                          const std::string& reason);

}  // namespace veltra
