#include "ObjectNames.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

namespace {

// The longest name, in characters (UTF-8 code points): what a list row or a message shows whole. A
// name is one line as well: the by-name commands and the lists take it so.
constexpr std::size_t MaxObjectNameLength = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string WithoutEndBlanks(const std::string& name) {
  std::size_t first = 0;
  std::size_t last = name.size();
  while (first < last && IsBlank(name[first])) ++first;
  while (last > first && IsBlank(name[last - 1])) --last;
  return name.substr(first, last - first);
}

// The length of the UTF-8 text in code points.
std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The text cut after its first count characters.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == count) return text.substr(0, i);
  return text;
}

}  // namespace

std::string ObjectNameRefusal(const std::string& name, std::string_view kind, const TNameTaken& taken) {
  const std::string k(kind);
  if (WithoutEndBlanks(name).empty()) return "A " + k + " needs a name.";
  if (const std::size_t lineBreak = name.find_first_of("\r\n"); lineBreak != std::string::npos)
    return "A " + k + " name is one line: " + Quoted(name.substr(0, lineBreak)) + " ... has a line break.";
  if (CharacterCount(name) > MaxObjectNameLength)
    return "A " + k + " name is longer than " + std::to_string(MaxObjectNameLength) + " characters.";
  if (WithoutEndBlanks(name) != name) return "The " + k + " name " + Quoted(name) + " begins or ends with a blank.";
  if (taken && taken(name)) return "Another " + k + " is named " + Quoted(name) + " already.";
  return {};
}

void RequireObjectName(const std::string& name, std::string_view kind, const TNameTaken& taken) {
  if (std::string why = ObjectNameRefusal(name, kind, taken); !why.empty()) throw EConvertError(why);
}

namespace {

// What a repair starts from: the stored name with its line breaks as blanks, cut to the longest
// length, without its end blanks; fallback when nothing is left.
std::string RepairBase(const std::string& stored, const std::string& fallback) {
  std::string base = stored;
  for (char& c : base)
    if (c == '\r' || c == '\n') c = ' ';
  base = WithoutEndBlanks(FirstCharacters(base, MaxObjectNameLength));
  return base.empty() ? fallback : base;
}

// The n-th name tried for base: " (n)" after it, the base cut so that the whole keeps the length.
std::string NumberedName(const std::string& base, long long n) {
  const std::string suffix = " (" + std::to_string(n) + ")";
  return FirstCharacters(base, MaxObjectNameLength - suffix.size()) + suffix;
}

}  // namespace

std::string RepairedObjectName(const std::string& stored, const std::string& fallback, const TNameTaken& taken) {
  const std::string base = RepairBase(stored, fallback);
  if (!taken || !taken(base)) return base;
  for (long long n = 2;; ++n)
    if (std::string candidate = NumberedName(base, n); !taken(candidate)) return candidate;
}

bool TObjectNameRepair::Taken(const std::string& name) const {
  ++fLookUps;
  return fTaken.count(name) > 0;
}

std::string TObjectNameRepair::Repaired(const std::string& stored, const std::string& fallback) {
  const std::string base = RepairBase(stored, fallback);
  std::string name = base;
  if (Taken(name)) {
    // The numbers given for a base only grow and the set only gains names, so every number below
    // the next one is taken already.
    long long& next = fNext.try_emplace(base, 2).first->second;
    do name = NumberedName(base, next++);
    while (Taken(name));
  }
  fTaken.insert(name);
  return name;
}

std::vector<std::string> TObjectNameRepair::RepairedTogether(const std::vector<std::string>& stored,
                                                             const std::function<std::string(std::size_t)>& fallback) {
  // The first object of a sound name keeps it wherever it stands in the list, so the names that stand
  // are taken before any other is repaired.
  std::vector<bool> keeps(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    keeps[i] = ObjectNameRefusal(stored[i], "object", {}).empty() && !Taken(stored[i]);
    if (keeps[i]) Take(stored[i]);
  }
  std::vector<std::string> given(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) given[i] = keeps[i] ? stored[i] : Repaired(stored[i], fallback(i));
  return given;
}

std::string NameRepairText(const std::string& stored, const std::string& given) {
  return RepairText("Name", given, QuotedHead(stored), Quoted(given));
}

std::vector<std::string> RepairReadNames(TUntypedDataIO& untyped, TObjectNameRepair& names,
                                         const std::vector<const TObject*>& objects,
                                         const std::vector<std::string>& stored,
                                         const std::function<std::string(std::size_t)>& fallback) {
  std::vector<std::string> given = names.RepairedTogether(stored, fallback);
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] == stored[i]) continue;
    untyped.RenameInRepairs(i < objects.size() ? objects[i] : nullptr, stored[i], given[i]);
    untyped.NoteRepair(NameRepairText(stored[i], given[i]));
  }
  return given;
}

}  // namespace veltra
