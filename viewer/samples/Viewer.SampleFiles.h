#pragma once
// Small model files for the viewer's tests and pictures, written through the models' own
// operations into a folder the caller owns. Each writer throws with the store's error when the
// file cannot be made.

#include <filesystem>
#include <string>

namespace veltra::samples {

// "Parts": a 1 x 1 x 1 "TParametricParallelepiped" solid "Box1" with its generated faces, lines
// and points; withSolid false gives two points "P1", "P2" instead.
std::string WriteGeometryModelFile(const std::filesystem::path& folder, bool withSolid = true);
// "Metals": two isotropic solids (a model that cannot be drawn).
std::string WriteMaterialModelFile(const std::filesystem::path& folder);
// "Runs": one result "R1", stored inactive.
std::string WriteResultModelFile(const std::filesystem::path& folder);
// "Regions": a general sphere, a long cylinder, a layer and a torus attached to the solid "Box1"
// of WriteGeometryModelFile's model (the geometry itself is not written).
std::string WriteFictitiousModelFile(const std::filesystem::path& folder);

}  // namespace veltra::samples
