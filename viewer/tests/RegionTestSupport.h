#pragma once
// Shared pieces of the region tests: the origin, function number sets, a reader that lists the
// keys of one stored object in order and the free of a region model. The tests hold their streams in memory with TMemoryDataIO
// (IO.Memory.h).

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "FCR.Types.h"
#include "FCR.h"
#include "IO.Untyped.h"
#include "Models.Fictitious.h"
#include "Reflection.h"

namespace veltra::test {

// The origin as a region's centre or angles are typed.
inline const TStringVector Origin{"0", "0", "0"};
// A centre from which the test kit's target solids lie clear of the axis and the focal ring of a
// torus.
inline const TStringVector ClearOfTheAxis{"0", "0", "0.75"};

inline TFCRFunctionNumbers Numbers(std::initializer_list<int> items) {
  TFCRFunctionNumbers s;
  for (int i : items) s.Include(TFCRFunctionNumber(i));
  return s;
}

// The keys of the next object record, in order, passing over every value; the values named in
// objectKeys are object records of their own and those in arrayKeys arrays of them, passed over whole.
inline std::vector<std::string> StoredKeys(TUntypedDataIO& io, const std::vector<std::string>& objectKeys = {},
                                           const std::vector<std::string>& arrayKeys = {}) {
  std::vector<std::string> keys;
  auto listed = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  auto skipObject = [&](TUntypedDataIO& in) {
    std::string className;
    if (!in.TryReadDataByAttribute(className)) return false;
    if (className != NotAssignedObject) StoredKeys(in, objectKeys, arrayKeys);
    return true;
  };
  io.ReadObjectDataByNames([&](const std::string& name, TUntypedDataIO& in) {
    keys.push_back(name);
    if (listed(objectKeys, name)) return skipObject(in);
    if (!listed(arrayKeys, name)) return false;
    std::int32_t count = 0;
    if (!in.TryBeginDynamicArrayReading(count)) return false;
    for (std::int32_t i = 0; i < count; ++i)
      if (!skipObject(in)) return false;
    return in.TryEndDynamicArrayReading();
  });
  return keys;
}

// Frees a region model made in a test; its regions let go of their targets first, since the solids
// they point at may already be gone.
inline void FreeRegionModel(TFictitiousModel* model) {
  if (!model) return;
  for (TFictitiousRegion* r : model->Regions()) r->SetTarget(nullptr);
  Free(model);
}

}  // namespace veltra::test
