#pragma once
// The one judgement of a value that one of several objects edited together refuses, for every test
// program that registers classes of its own.
//
// Each class given is edited in the inspector's multiple-objects mode together with a twin that
// shows a second object's values under the same properties and refuses every value typed: the
// object takes the value first, then the twin refuses it. Every row the user types into (numbers,
// enumerations, sets, texts) is driven with a few values, after the object was brought away from
// its defaults (its numbers raised, its float lists filled with distinct numbers), so that a setter
// that derives other values has something to lose. After every refusal the object's saved form
// and its rows are exactly what they were; a geometry object, which the inspector gives back by its
// setters, is judged by its rows.

#include <string>
#include <vector>

#include "BaseTypes.h"

namespace veltra::testing {

struct TMultiRefusalRun {
  int Classes = 0;
  int Judged = 0;    // classes saved alone, each edited with its twin
  int RowsOnly = 0;  // of them geometry objects, given back by their setters: their rows judged
  int Driven = 0;  // values typed
  std::vector<std::string> Faults;
  std::string FaultText() const;
};

TMultiRefusalRun DriveMultiObjectRefusals(const TClassArray& classes);

}  // namespace veltra::testing
