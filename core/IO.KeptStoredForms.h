#pragma once
// Objects as they stood before a step that may change them, given back when the step fails: each
// keeps its stored form, read back into the object in place (ReadStoredFormInto) where it differs.

#include <cstdint>
#include <vector>

namespace veltra {

class TObject;

class TKeptStoredForms {
 public:
  // Keeps the object's stored form; an object with none (no writer, or one its writer refuses) is
  // not kept.
  void Keep(TObject* object);
  // Gives each kept object that held lists its stored form back, where it now differs; an object held
  // no longer lists is left alone (it may be gone). The number of objects given back.
  int Restore(const std::vector<TObject*>& held) const;

 private:
  struct TKept {
    TObject* Object = nullptr;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<TKept> fKept;
};

}  // namespace veltra
