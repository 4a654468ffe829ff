#pragma once
// The problem's material manager reaches the current problem's material operations through this
// adapter, installed at start-up.

namespace veltra {

void InstallProblemMaterialOperations();

}  // namespace veltra
