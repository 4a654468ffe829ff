#pragma once
// One rule for the names of the objects of a model (sources, detectors, results, regions,
// materials, geometry objects): a name is not empty, is one line of at most 255 characters, has no
// blank at either end, and no other object of its model has it. The setters and creation commands refuse a name that breaks the rule; the
// readers, which open whatever an older release wrote, give such an object the nearest free name
// and note the repair.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// The same repair for all the objects of a model read at once, in time linear in their number: the
// names taken are a set, and each base name keeps the number it tries next, so that the thousandth
// object of one name is not tried against "X (2)" … "X (999)" and each of those against the whole
// list. Give it the names that stand (Take), then repair the others in order.
class TObjectNameRepair {
 public:
  void Take(const std::string& name) { fTaken.insert(name); }
  bool Taken(const std::string& name) const { return fTaken.count(name) > 0; }
  // RepairedObjectName against the names taken so far; the name given is taken from then on.
  std::string Repaired(const std::string& stored, const std::string& fallback);
  // RepairStoredObjectName with this repair's names.
  bool RepairStored(TUntypedDataIO& untyped, std::string& name, const std::string& fallback);

 private:
  std::unordered_set<std::string> fTaken;
  std::unordered_map<std::string, long long> fNext;
};

}  // namespace veltra
