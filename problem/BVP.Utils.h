#pragma once
// Small helpers that the sources of the problem object and of its manager share and nothing
// outside the problem layer needs.

#include <cstddef>
#include <string>

#include "BVP.Problem.h"
#include "Geometry.h"
#include "TextUtils.h"
#include "Veltra.Messages.h"

namespace veltra {

// A text and the errors that explain it, on the lines after it.
inline std::string WithErrors(const std::string& text, const std::string& errors) {
  return errors.empty() ? text : text + CR + errors;
}

// The word of the log lines that select or unselect objects.
inline std::string SelectedText(bool selectvalue) { return selectvalue ? "selected" : "unselected"; }

// The kind of a geometry object as messages name it.
inline std::string GeomKind(TGeomBasic basic) { return GeomBasicNames[static_cast<std::size_t>(basic)]; }

// Tells every open form what changed, so that the views follow the problem.
inline void NotifyForms(Cardinal message) { FormMessanger().SendSimpleMessageToAllForms(message); }

}  // namespace veltra
