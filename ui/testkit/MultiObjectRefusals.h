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
// and its rows are exactly what they were; a geometry object, drawn (its marks to be drawn again
// cleared) before each value, also still holds the very objects it generated, which its model
// holds too, with their IDs (their saved forms are within its own).

#include <string>
#include <vector>

#include "BaseTypes.h"

namespace veltra::testing {

struct TMultiRefusalRun {
  int Classes = 0;
  int Judged = 0;    // classes saved alone, each edited with its twin
  int Geometry = 0;  // of them geometry objects, judged with the objects they generated
  int Driven = 0;    // values typed
  std::vector<std::string> Faults;
  std::string FaultText() const;
};

TMultiRefusalRun DriveMultiObjectRefusals(const TClassArray& classes);
// The same judgement of one object as it stands (one a class makes bare may hold too little to
// lose, a result no element sets), edited with a twin that shows shown's values.
TMultiRefusalRun DriveMultiObjectRefusalsOf(TObject& object, TObject& shown);

}  // namespace veltra::testing
