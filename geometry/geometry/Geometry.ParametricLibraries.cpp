/*
 * Keeps parametric definitions as named blocks of keys and values in library files. A block is
 * called prefix plus entry name and starts with the local system; then come the functions, either
 * three texts or one combined text per face of a solid, and last the parameters. Saving builds the
 * two parallel lists, refuses what would not read back, and only then writes. Loading finds the
 * block, checks its leading keys and splits the rest by position or by key prefix, so the order
 * used in saving and loading must stay the same.
 */
#include "Geometry.ParametricLibraries.h"

#include <filesystem>
#include <memory>

#include "Analytics.h"
#include "CoordinateSystems.Registry.h"
#include "Projects.Manager.h"
#include "TextBlockFiles.h"

namespace veltra {

namespace {

// The first key of each block written here; both loaders refuse a block that starts with anything
// else.
const std::string LocalSystemKey = "LCS";

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A block that reads back exactly as it was written: no line break anywhere, and no "=" in a key
// (the reader splits an entry at its first "=").
bool StorableBlock(const std::string& name, const TStringArray& keys, const TStringArray& values) {
  if (HasLineBreak(name)) return false;
  for (const std::string& k : keys)
    if (HasLineBreak(k) || k.find('=') != std::string::npos) return false;
  // Values may contain "=", since only the first one splits an entry: key F1 with value a=b reads
  // back as F1 and a=b.
  for (const std::string& v : values)
    if (HasLineBreak(v)) return false;
  return true;
}

// Reads prefix + name, or the first block when name is empty (name then receives its entry name).
// False when the file is missing or holds no block, or the block name lacks the prefix.
bool ReadEntryBlock(const std::string& fileName, const std::string& prefix, std::string& name,
                    TStringArray& keys, TStringArray& values) {
  // A name that was given is used as it is and stays unchanged.
  if (!name.empty()) return ReadNamedBlock(fileName, prefix + name, keys, values);
  std::string blockName;
  if (!ReadFirstNamedBlock(fileName, blockName, keys, values)) return false;
  name = TextAfterPrefix(blockName, prefix);
  // The prefix is tested apart from the name, because an empty name can mean either a missing
  // prefix or nothing after it. The keys and values are already filled when this gives false.
  return blockName.find(prefix) != std::string::npos;
}

}  // namespace

// Creates the library's directory if it is not there, even when the caller only means to read. A
// failure to create it is thrown as an exception.
std::string ParametricLibraryFileName(const TParametricLibraryKind& kind, bool additional) {
  const TApplicationManager& manager = ApplicationManager();
  std::filesystem::create_directories(manager.ExeSubDirectory(kind.SubDirectory));
  return manager.ExeSubDirectoryFile(kind.SubDirectory,
                                     additional ? kind.AdditionalLibrary : kind.StandardLibrary);
}

// The elements count from 1, matching components 1 to 3; these names are multiplied into the
// derived tangent texts.
TStringVector LameComponentNames() {
  const std::string lame = LameArrayName;
  return {lame + "[1]", lame + "[2]", lame + "[3]"};
}

TStringVector SurfaceParameterNames() {
  const std::string l = LengthArrayName;
  return {l + "[1]", l + "[2]", l + "[_UNUSED_]"};
}

// The prefix is looked for anywhere, not just at the start: with prefix "Curve " both "Curve
// Helix" and "Old Curve Helix" give "Helix".
std::string TextAfterPrefix(const std::string& text, const std::string& prefix) {
  const std::size_t p = text.find(prefix);
  return p == std::string::npos ? std::string() : text.substr(p + prefix.size());
}

// With parameters a and b the keys become LCS, F1, F2, F3, a, b. When the counts of names and
// values differ, both lists are left empty and the result is false.
bool MakeParametricKeys(const std::string& lcs, const std::string& f1, const std::string& f2,
                        const std::string& f3, const TStringArray& paramNames,
                        const TStringArray& paramValues, TStringArray& keys, TStringArray& values) {
  keys.clear();
  values.clear();
  if (paramNames.size() != paramValues.size()) return false;
  keys = {LocalSystemKey, "F1", "F2", "F3"};
  values = {lcs, f1, f2, f3};
  keys.insert(keys.end(), paramNames.begin(), paramNames.end());
  values.insert(values.end(), paramValues.begin(), paramValues.end());
  return true;
}

// Gives the same entries that SaveParametricDefinition would write, as text and without a file;
// the text is empty when the parameter counts differ.
std::string GetParametricDefinitionText(const std::string& name, const std::string& lcs,
                                        const std::string& f1, const std::string& f2,
                                        const std::string& f3, const TStringArray& paramNames,
                                        const TStringArray& paramValues) {
  TStringArray keys, values;
  if (!MakeParametricKeys(lcs, f1, f2, f3, paramNames, paramValues, keys, values)) return {};
  return GetNamedBlockText(name, keys, values);
}

bool SaveParametricDefinition(const std::string& fileName, const std::string& prefix,
                              const std::string& name, const std::string& lcs, bool rewrite,
                              const std::string& f1, const std::string& f2, const std::string& f3,
                              const TStringArray& paramNames, const TStringArray& paramValues) {
  TStringArray keys, values;
  if (!MakeParametricKeys(lcs, f1, f2, f3, paramNames, paramValues, keys, values)) return false;
  // Tested before the file is touched, so a refused definition leaves the library as it was.
  if (!StorableBlock(prefix + name, keys, values)) return false;
  return WriteNamedBlock(fileName, prefix + name, keys, values, rewrite);
}

// An empty name asks for the first block and receives its entry name. The other outputs are
// cleared first, so they are empty after a failed load; name is not cleared because it is also an
// input.
bool LoadParametricDefinition(const std::string& fileName, const std::string& prefix,
                              std::string& name, TClass& systemClass, std::string& f1,
                              std::string& f2, std::string& f3, TStringArray& paramNames,
                              TStringArray& paramValues) {
  systemClass = nullptr;
  f1.clear();
  f2.clear();
  f3.clear();
  paramNames.clear();
  paramValues.clear();
  TStringArray keys, values;
  if (!ReadEntryBlock(fileName, prefix, name, keys, values)) return false;
  // The values below are taken by position, so the four leading keys must be exactly these in this
  // order. The size is tested first to keep the index accesses in range.
  if (keys.size() < 4 || keys[0] != LocalSystemKey || keys[1] != "F1" || keys[2] != "F2" ||
      keys[3] != "F3")
    return false;
  // The class found is passed on untested, so a true result does not by itself say that the system
  // is known.
  systemClass = FindSystemClass(values[0]);
  f1 = values[1];
  f2 = values[2];
  f3 = values[3];
  paramNames.assign(keys.begin() + 4, keys.end());
  paramValues.assign(values.begin() + 4, values.end());
  return true;
}

bool SaveParametricSolidDefinition(const std::string& fileName, const std::string& prefix,
                                   const std::string& name, const std::string& lcs,
                                   const std::string& functionPrefix, bool rewrite,
                                   const TStringVectorArray& faceFunctions,
                                   const TStringArray& paramNames, const TStringArray& paramValues) {
  if (paramNames.size() != paramValues.size()) return false;
  TStringArray keys{LocalSystemKey}, values{lcs};
  for (std::size_t i = 0; i < faceFunctions.size(); ++i) {
    // Faces are numbered from 0: with the prefix "Face" the keys are Face0, Face1 and so on, each
    // holding all three functions of that face in one value.
    keys.push_back(functionPrefix + std::to_string(i));
    values.push_back(TTranslator::TransformVectorFunctionsToStr(ComponentFunctionNames, faceFunctions[i]));
  }
  keys.insert(keys.end(), paramNames.begin(), paramNames.end());
  values.insert(values.end(), paramValues.begin(), paramValues.end());
  if (!StorableBlock(prefix + name, keys, values)) return false;
  return WriteNamedBlock(fileName, prefix + name, keys, values, rewrite);
}

bool LoadParametricSolidDefinition(const std::string& fileName, const std::string& prefix,
                                   const std::string& functionPrefix, std::string& name,
                                   TClass& systemClass, TStringVectorArray& faceFunctions,
                                   TStringArray& paramNames, TStringArray& paramValues) {
  // Used at the start and again when a face cannot be read, so that the caller never gets part of
  // a solid.
  auto clearOutputs = [&] {
    systemClass = nullptr;
    faceFunctions.clear();
    paramNames.clear();
    paramValues.clear();
  };
  clearOutputs();
  TStringArray keys, values;
  if (!ReadEntryBlock(fileName, prefix, name, keys, values)) return false;
  if (keys.empty() || keys[0] != LocalSystemKey) return false;
  systemClass = FindSystemClass(values[0]);
  // The reader of face texts touches none of the translator's tables.
  std::unique_ptr<TTranslator> translator(NewObject<TTranslator>());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // The prefix alone tells a face from a parameter, so a parameter whose name begins with it
    // would be read as a face. The number after it is not read: faces keep the order of the block.
    if (keys[i].compare(0, functionPrefix.size(), functionPrefix) != 0) {
      paramNames.push_back(keys[i]);
      paramValues.push_back(values[i]);
      continue;
    }
    TStringVector face;
    TStringArray items;
    std::string error;
    if (!translator->StrToSVector(values[i], ComponentFunctionNames, EmptyStringVector, face, error, items)) {
      clearOutputs();
      return false;
    }
    faceFunctions.push_back(face);
  }
  return true;
}

// Here the prefix must stand at the start, and it is cut off, so the names can be handed straight
// to the load and delete functions, which put it back. The result reports the reading of the file:
// it can be true with no names found.
bool GetLibraryDefinitionNames(const std::string& fileName, const std::string& prefix,
                               TStringArray& names) {
  TStringArray blocks;
  const bool result = GetNamedBlockNames(fileName, blocks);
  names.clear();
  for (const std::string& b : blocks)
    if (b.compare(0, prefix.size(), prefix) == 0) names.push_back(b.substr(prefix.size()));
  return result;
}

// Takes the entry name without its prefix, as GetLibraryDefinitionNames returns it.
bool DeleteLibraryDefinition(const std::string& fileName, const std::string& prefix,
                             const std::string& name) {
  return DeleteNamedBlock(fileName, prefix + name);
}

}  // namespace veltra
