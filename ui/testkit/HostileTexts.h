#pragma once
// The one judgement of what the inspector's data path does with a hostile text, for every test
// program that registers classes of its own (the modelling program's, the viewer's regions).
//
// Every published writable row of every class given is driven through TObjectData::SetPropertyValue
// with one table of hostile texts (empty, letters, NaN, the infinities, +-1e308, 2^31, a text of
// 100 000 characters, quotes and a line feed, each declared bound with one step beyond and one step
// inside it, another object's name): a text is either refused (the inspector then shows the error in
// its box, naming the property) and the object stays exactly as it was, or taken, kept as typed,
// shown as a text the row takes back, and the object saved with it reads back and saves again byte
// for byte.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BaseTypes.h"

namespace veltra::testing {

// An object written as a file would hold it; empty with the reason when the writer refuses.
struct TWrittenObject {
  bool Ok = false;
  std::vector<std::uint8_t> Bytes;
  std::string Error;
};

TWrittenObject WriteObject(TObject* object);

// Frees an object as its model would: a geometry object with what it generated, each once.
struct TFreeAsModel {
  void operator()(TObject* object) const;
};
using TOwnedObject = std::unique_ptr<TObject, TFreeAsModel>;

// The object the bytes hold, read by the registered classes; nullptr with the reason when the
// reader refuses them.
TOwnedObject ReadObjectBack(const std::vector<std::uint8_t>& bytes, std::string& error);

// A property may act on the program's files (a problem's name renames and saves it): the texts run
// in a folder of their own, the current one while this lives.
class TScratchDirectory {
 public:
  TScratchDirectory();
  ~TScratchDirectory();
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;

 private:
  std::filesystem::path fPrevious;
  std::filesystem::path fPath;
};

struct THostileTextRun {
  int Classes = 0;
  int NotCreatable = 0;   // abstract, or its creation needs an owner
  int NotSavedAlone = 0;  // its record needs its model: only refusals and rows are judged
  int Driven = 0;         // texts typed
  std::vector<std::string> Faults;
  // The faults one to a line.
  std::string FaultText() const;
};

// Drives the hostile texts into every class given (each once), in a scratch folder of its own
// with scripted prompts and modal windows.
THostileTextRun DriveHostileTexts(const TClassArray& classes);

}  // namespace veltra::testing
