#pragma once
// The meshes of a boundary model as they stood before a step that rebuilds them, given back when the
// step fails: a solve whose set-up refuses leaves every mesh as it found it.

#include "IO.KeptStoredForms.h"

namespace veltra {

class TBoundaryModel;

class TKeptMeshes {
 public:
  // Keeps the stored form of every set the model holds (nothing for a nil model).
  explicit TKeptMeshes(const TBoundaryModel* model);
  // Gives each kept set the model still holds its stored form back, where it now differs; a set the
  // model no longer holds is left alone. The number of sets given back.
  int Restore();

 private:
  const TBoundaryModel* fModel = nullptr;
  TKeptStoredForms fKept;
};

}  // namespace veltra
