#pragma once
// One rule for the names of the objects of a model (sources, detectors, results, regions,
// materials, geometry objects): a name is not empty, is one line of at most 255 characters, has no
// blank at either end, and no other object of its model has it. The setters and creation commands refuse a name that breaks the rule; the
// readers, which open whatever an older release wrote, give such an object the nearest free name
// and note the repair.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace veltra {

class TObject;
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
// The note of a name repair, naming the object by the name it is given: two objects stored under one
// name are told apart by it.
std::string NameRepairText(const std::string& stored, const std::string& given);
// The same repair for all the objects of a model read at once (every reader, Add from file), in time
// linear in their number: the names taken are a set, and each base name keeps the number it tries
// next, so that the thousandth object of one name is not tried against "X (2)" … "X (999)" and each
// of those against the whole list. Give it the names that stand (Take), then repair the others.
class TObjectNameRepair {
 public:
  void Take(const std::string& name) { fTaken.insert(name); }
  bool Taken(const std::string& name) const;
  // RepairedObjectName against the names taken so far; the name given is taken from then on.
  std::string Repaired(const std::string& stored, const std::string& fallback);
  // The names of objects read together, stored in this order: the first object of a name the rule
  // takes (and no name taken before) keeps it, every other is Repaired, with fallback(i) for the
  // i-th when nothing of its name is left. One name per object, each taken from then on.
  std::vector<std::string> RepairedTogether(const std::vector<std::string>& stored,
                                            const std::function<std::string(std::size_t)>& fallback);
  // How many names were looked up: the work of the repairs, which grows with the number of objects.
  long long LookUps() const { return fLookUps; }

 private:
  std::unordered_set<std::string> fTaken;
  std::unordered_map<std::string, long long> fNext;
  mutable long long fLookUps = 0;
};

// What every model's reader does with the names of the objects it read together: objects[i] was
// stored as stored[i]; the names are repaired by names (RepairedTogether), each rename noted in the
// stream (NameRepairText) and the other repairs noted for that object made to name it by its new
// name. Gives the name of each object, to be set where it changed.
std::vector<std::string> RepairReadNames(TUntypedDataIO& untyped, TObjectNameRepair& names,
                                         const std::vector<const TObject*>& objects,
                                         const std::vector<std::string>& stored,
                                         const std::function<std::string(std::size_t)>& fallback);

}  // namespace veltra
