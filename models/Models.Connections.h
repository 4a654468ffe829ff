#pragma once
// What an open tells of the objects of a model it left unconnected: one text, by the names the user
// sees, whichever program opened the model.

#include <string>

#include "BaseTypes.h"

namespace veltra {

class TBaseModel;

// 'Not connected in "NAME" (KIND): WHY: "A", "B".'
std::string NotConnectedText(const TBaseModel& model, const std::string& why, const TStringArray& names);

// The published method of a model that names its objects still waiting for what they were linked
// to (a model opened without the model it links to); a model without it names none.
inline constexpr const char* UnconnectedObjectNamesMethod = "UnconnectedObjectNames";
TStringArray UnconnectedObjectNames(TBaseModel& model);

}  // namespace veltra
