#pragma once
// One rule for the names of the objects of a model (sources, detectors, results, regions,
// materials, geometry objects): a name is not empty, is one line of at most 255 characters, has no
// blank at either end, and no other object of its model has it. The setters and creation commands refuse a name that breaks the rule; the
// readers, which open whatever an older release wrote, give such an object the nearest free name
// and note the repair.

#include <functional>
#include <string>
#include <string_view>

namespace veltra {

class TUntypedDataIO;

// Whether another object of the model (not the one being named) has this name.
using TNameTaken = std::function<bool(const std::string& name)>;

// Why name cannot name an object of the kind ("source", "material", …): "" when it can. The texts:
// 'A KIND needs a name.' / 'A KIND name is one line: "FIRST LINE" ... has a line break.' / 'A KIND
// name is longer than 255 characters.' / 'The KIND name "NAME" begins or ends with a blank.' /
// 'Another KIND is named "NAME" already.'
std::string ObjectNameRefusal(const std::string& name, std::string_view kind, const TNameTaken& taken);
// Raises EConvertError with that text unless the name can stand.
void RequireObjectName(const std::string& name, std::string_view kind, const TNameTaken& taken);

// The name a reader gives an object whose stored name the rule refuses: the stored name with its line
// breaks as blanks, cut to the longest length, without its end blanks (fallback when nothing is
// left), then " (2)", " (3)", … (cut to keep the length) until no other object has it.
std::string RepairedObjectName(const std::string& stored, const std::string& fallback, const TNameTaken& taken);
// RepairedObjectName applied to name, noting the repair in the stream (key "Name") when it changes.
// True when the name changed.
bool RepairStoredObjectName(TUntypedDataIO& untyped, std::string& name, const std::string& fallback,
                            const TNameTaken& taken);

}  // namespace veltra
