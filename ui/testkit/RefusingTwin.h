#pragma once
// An object edited together with another in the inspector's multiple-objects mode that refuses
// every value typed, so that the other has taken it when the refusal comes.

#include "Reflection.h"

namespace veltra::testing {

// Shows the values of another object of the class under the same properties and refuses every
// value typed for it.
class TRefusingTwin final : public TObject {
 public:
  explicit TRefusingTwin(TObject& shown);
  TClass ClassType() const override { return &fMeta; }

 private:
  TMetaClass fMeta;
};

}  // namespace veltra::testing
