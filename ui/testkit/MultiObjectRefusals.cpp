#include "MultiObjectRefusals.h"

#include <algorithm>
#include <any>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ClassTypes.h"
#include "DialogTestKit.h"
#include "Geometry.h"
#include "HostileTexts.h"
#include "ObjectInspector.h"
#include "Reflection.h"
#include "RefusingTwin.h"
#include "RunTimeErrors.h"

namespace veltra::testing {

std::string TMultiRefusalRun::FaultText() const {
  std::ostringstream all;
  for (const std::string& f : Faults) all << f << '\n';
  return all.str();
}

namespace {

bool TypedKind(TTypeKind kind) {
  switch (kind) {
    case tkInteger:
    case tkInt64:
    case tkFloat:
    case tkEnumeration:
    case tkSet:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return true;
    default:
      return false;
  }
}

// The values typed into a row: counts and sizes that grow and shrink what a setter derives from
// them, every value of an enumeration, an empty set, a name.
std::vector<std::string> TypedValues(PPropInfo p, const TItemProp& item) {
  switch (p->PropType()->Kind) {
    case tkInteger:
    case tkInt64: return {"0", "1", "3", "20"};
    case tkFloat: return {"0", "0.5", "2", "-1"};
    case tkEnumeration: return item.PickList;
    case tkSet: return {"[]"};
    default: return {"Twin1"};
  }
}

TStringArray ShownRows(TObject* object) {
  TObjectData data;
  data.SetSource(object);
  TStringArray rows;
  for (int i = 0; i < data.GetPropertiesNumber(); ++i) rows.push_back(data.GetPropertyName(i) + "=" + data.GetPropertyValue(i));
  return rows;
}

// Brings the object away from its defaults: its counts raised, then every list of floats it
// publishes filled with distinct numbers other than 0 and 1 at its length, which a count made
// smaller and then larger again gives back as zeros and ones.
void EnrichObject(TObject* object) {
  TObjectData data;
  data.SetSource(object);
  for (int row = 0; row < data.GetPropertiesNumber(); ++row) {
    const PPropInfo p = data.Properties()[row];
    const TTypeKind kind = p->PropType()->Kind;
    if (!p->Writable() || (kind != tkInteger && kind != tkInt64)) continue;
    try {
      data.SetPropertyValue(row, "20");
    } catch (...) {
      // A count this object cannot hold: it keeps its own.
    }
  }
  for (PPropInfo p : GetPropList(object)) {
    if (!p->Readable() || !p->Writable() || p->PropType()->Kind != tkDynArray) continue;
    try {
      const TValue held = GetPropValue(object, p);
      const auto* any = std::get_if<std::any>(&held);
      const auto* floats = any ? std::any_cast<TArray>(any) : nullptr;
      if (!floats || floats->empty()) continue;
      TArray filled(floats->size());
      for (std::size_t i = 0; i < filled.size(); ++i) filled[i] = 2.5 + double(i);
      SetPropValue(object, p, TValue(std::any(filled)));
    } catch (...) {
      // A list this object does not take so: it keeps its own.
    }
  }
}

// What a model holds of a geometry object: the object and, depth first, every object it generated,
// with their IDs. Their saved forms are judged within the object's own, which holds them.
struct THeldObjects {
  TGeomObjectArray Objects;
  std::vector<int> IDs;
  bool operator==(const THeldObjects&) const = default;
};

THeldObjects HeldObjects(TGeomObject* object) {
  THeldObjects held;
  object->AddToObjects(true, held.Objects);
  for (const TGeomObject* o : held.Objects) held.IDs.push_back(o->ID());
  return held;
}

// A model draws its objects and so clears what marks them to be drawn again: a give-back that
// leaves the mark set changed the object.
void ShownByModel(const THeldObjects& held) {
  for (TGeomObject* o : held.Objects) o->SetNeedReplot(false);
}

// Every row the user types into, driven for the object edited together with a twin showing shown's
// values and refusing them.
void DriveRowsAgainstTwin(TObject& object, TObject& shown, TMultiRefusalRun& run) {
  auto* geometry = AsClass<TGeomObject>(&object);
  TRefusingTwin twin(shown);
  TMultiObjectData data;
  data.SetSources({&object, &twin});
  for (int row = 0; row < data.GetPropertiesNumber(); ++row) {
    const PPropInfo p = data.Properties()[row];
    TItemProp item;
    data.GetPropertyEditor(row, item);
    if (item.ReadOnly || !TypedKind(p->PropType()->Kind)) continue;
    for (const std::string& text : TypedValues(p, item)) {
      ++run.Driven;
      const std::string where = object.ClassName() + "." + p->Name + " <- '" + text + "': ";
      THeldObjects heldBefore;
      if (geometry) {
        heldBefore = HeldObjects(geometry);
        ShownByModel(heldBefore);
      }
      const TWrittenObject before = WriteObject(&object);
      const TStringArray rowsBefore = ShownRows(&object);
      bool refused = false;
      try {
        data.SetPropertyValue(row, text);
      } catch (...) {
        refused = true;
      }
      if (!refused) run.Faults.push_back(where + "the twin's refusal was not told");
      if (WriteObject(&object).Bytes != before.Bytes)
        run.Faults.push_back(where + "refused by the twin, yet the object's saved form changed");
      else if (ShownRows(&object) != rowsBefore)
        run.Faults.push_back(where + "refused by the twin, yet a row of the object changed");
      if (geometry && HeldObjects(geometry) != heldBefore)
        run.Faults.push_back(where + "refused by the twin, yet the objects it generated are no longer those its "
                                     "model holds");
    }
  }
}

}  // namespace

TMultiRefusalRun DriveMultiObjectRefusals(const TClassArray& classes) {
  TScratchDirectory scratch;
  TScriptedPrompts prompts;
  TModalScript modals;
  TMultiRefusalRun run;
  TClassArray once;
  for (TClass c : classes)
    if (std::find(once.begin(), once.end(), c) == once.end()) once.push_back(c);
  run.Classes = int(once.size());
  for (TClass cls : once) {
    bool model = false;
    for (TClass c = cls; c; c = c->Parent) model |= c->ClassName == "TBaseModel";
    if (model || !cls->CanCreate()) continue;
    TOwnedObject object;
    TOwnedObject shown;
    try {
      object.reset(cls->Create());
      shown.reset(cls->Create());
    } catch (...) {
      continue;
    }
    if (!WriteObject(object.get()).Ok) continue;
    ++run.Judged;
    auto* geometry = AsClass<TGeomObject>(object.get());
    if (geometry) ++run.Geometry;
    EnrichObject(object.get());
    if (const TWrittenObject enriched = WriteObject(object.get()); !enriched.Ok) {
      run.Faults.push_back(cls->ClassName + ": no longer saved once its counts and lists changed: " + enriched.Error);
      continue;
    }
    DriveRowsAgainstTwin(*object, *shown, run);
  }
  return run;
}

TMultiRefusalRun DriveMultiObjectRefusalsOf(TObject& object, TObject& shown) {
  TScratchDirectory scratch;
  TScriptedPrompts prompts;
  TModalScript modals;
  TMultiRefusalRun run;
  run.Classes = run.Judged = 1;
  if (AsClass<TGeomObject>(&object)) ++run.Geometry;
  DriveRowsAgainstTwin(object, shown, run);
  return run;
}

}  // namespace veltra::testing
