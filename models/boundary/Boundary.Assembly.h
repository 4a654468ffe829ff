#pragma once
// The boundary classes known to the class registry: one hierarchy per kind of mesh parameters
// and one per kind of boundary set, each concrete class registered under the root of its kind.
// Running the registration again changes nothing.

namespace veltra {

void RegisterBoundaryClasses();
void UnregisterBoundaryClasses();

}  // namespace veltra
