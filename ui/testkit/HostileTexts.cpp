#include "HostileTexts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "DialogTestKit.h"
#include "Geometry.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "NumberParsing.h"
#include "ObjectInspector.h"
#include "PropertyEditorUI.h"
#include "Reflection.h"
#include "TextUtils.h"

namespace veltra::testing {

TWrittenObject WriteObject(TObject* object) {
  TWrittenObject w;
  TMemoryDataIO io;
  io.Open(1);
  try {
    w.Ok = TUntypedDataIO::TryWriteObjectByClass(io, object);
  } catch (const std::exception& e) {
    w.Error = e.what();
  }
  if (!w.Ok && w.Error.empty()) w.Error = io.Errors();
  w.Bytes = std::move(io.Bytes());
  return w;
}

void TFreeAsModel::operator()(TObject* object) const {
  if (auto* g = AsClass<TGeomObject>(object)) {
    TGeomObjectArray all{g};
    AddGeneratedObjects(all);
    std::string errors;
    DestroyLinkedGeomObjects(all, errors);
    return;
  }
  Free(object);
}

TOwnedObject ReadObjectBack(const std::vector<std::uint8_t>& bytes, std::string& error) {
  TMemoryDataIO io;
  io.Open(1);
  io.WriteBlock(bytes.data(), bytes.size());
  io.Open(2);
  TObject* read = nullptr;
  bool ok = false;
  try {
    ok = TUntypedDataIO::TryReadObjectByClass(
        io, [](const std::string& name) { return ClassAssembly().FindClass(name); }, read);
  } catch (const std::exception& e) {
    error = e.what();
  }
  TOwnedObject owned(read);
  if (!ok || !read) {
    if (error.empty()) error = io.Errors();
    return nullptr;
  }
  return owned;
}

std::string THostileTextRun::FaultText() const {
  std::ostringstream all;
  for (const std::string& f : Faults) all << f << '\n';
  return all.str();
}

namespace {

// What the inspector shows of every row of the object.
TStringArray Rows(TObject* object) {
  TObjectData data;
  data.SetSource(object);
  TStringArray rows;
  for (int i = 0; i < data.GetPropertiesNumber(); ++i) rows.push_back(data.GetPropertyName(i) + "=" + data.GetPropertyValue(i));
  return rows;
}

std::string RowValue(TObject* object, const std::string& property) {
  TObjectData data;
  data.SetSource(object);
  for (int i = 0; i < data.GetPropertiesNumber(); ++i)
    if (data.Properties()[i]->Name == property) return data.GetPropertyValue(i);
  return "(no row)";
}

std::string Shown(const std::string& text) {
  std::string s = text.size() > 40 ? text.substr(0, 20) + "...(" + std::to_string(text.size()) + " characters)" : text;
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "'" + out + "'";
}

std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string Squeezed(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Whether the row shows the value typed: numbers by value (a single to its own digits), texts as
// typed, enumerations and sets by name. Rows of other kinds show a summary and are judged by their
// saved form alone.
bool Kept(PPropInfo p, const std::string& typed, const std::string& shown, TObject* object) {
  const PTypeInfo type = p->PropType();
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      Int64 a = 0, b = 0;
      return TryStrToInt64(typed, a) && TryStrToInt64(shown, b) && a == b;
    }
    case tkFloat: {
      double a = 0, b = 0;
      if (!TryStrToFloat(typed, a) || !TryStrToFloat(shown, b)) return false;
      if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
      if (a == b) return true;
      const double tolerance = type->FloatWidth == fwSingle ? 1e-6 : 1e-13;
      return std::abs(a - b) <= tolerance * std::max(std::abs(a), std::abs(b));
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkChar:
    case tkWChar:
      return shown == typed;
    case tkEnumeration:
      return Squeezed(GetPropText(object, p)) == Squeezed(typed) || Squeezed(shown) == Squeezed(typed);
    case tkSet:
      try {
        return StringToSet(p->PropType(), typed) == std::uint64_t(GetOrdProp(object, p));
      } catch (const std::exception&) {
        return false;
      }
    default:
      return true;
  }
}

// The hostile texts for one property: the common table, and its declared bounds with the number
// one step beyond each.
std::vector<std::string> HostileTexts(PPropInfo p, const std::string& otherName) {
  std::vector<std::string> texts{"",
                                 "abc",
                                 "nan",
                                 "inf",
                                 "-inf",
                                 "1e308",
                                 "-1e308",
                                 "2147483648",
                                 std::string(100000, '9'),
                                 "say \"it's\"\nnext line"};
  if (p->Range) {
    const bool integral = p->PropType()->Kind == tkInteger || p->PropType()->Kind == tkInt64;
    const double inf = std::numeric_limits<double>::infinity();
    for (double bound : {p->Range->Lo, p->Range->Hi}) {
      if (!std::isfinite(bound)) continue;
      const double outward = bound == p->Range->Lo ? -inf : inf;
      texts.push_back(Number(bound));
      texts.push_back(integral ? Number(bound + (outward > 0 ? 1 : -1)) : Number(std::nextafter(bound, outward)));
      // Just inside an open end: shown with too few digits it would read as the bound it leaves out.
      if (!integral) texts.push_back(Number(std::nextafter(bound, -outward)));
    }
  }
  if (p->Name == "Name" && !otherName.empty()) texts.push_back(otherName);
  return texts;
}

}  // namespace

TScratchDirectory::TScratchDirectory() : fPrevious(std::filesystem::current_path()) {
  fPath = std::filesystem::temp_directory_path() / ("every-property-" + std::to_string(::getpid()));
  std::filesystem::create_directories(fPath);
  std::filesystem::current_path(fPath);
}

TScratchDirectory::~TScratchDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(fPrevious, ignored);
  std::filesystem::remove_all(fPath, ignored);
}

THostileTextRun DriveHostileTexts(const TClassArray& classes) {
  TScratchDirectory scratch;
  TScriptedPrompts prompts;
  TModalScript modals;
  THostileTextRun run;
  std::vector<std::string>& faults = run.Faults;
  TClassArray once;
  for (TClass c : classes)
    if (std::find(once.begin(), once.end(), c) == once.end()) once.push_back(c);
  run.Classes = int(once.size());
  for (TClass cls : once) {
    // A class that cannot stand alone (abstract, or its creation needs an owner) has no row a user
    // reaches by itself; its concrete descendants are registered and driven.
    TOwnedObject object;
    TOwnedObject other;
    try {
      if (!cls->CanCreate()) {
        ++run.NotCreatable;
        continue;
      }
      object.reset(cls->Create());
      other.reset(cls->Create());
    } catch (...) {
      ++run.NotCreatable;
      continue;
    }
    const std::string otherName = ObjectCaption(*other);
    // The class's own saved form must read back to begin with; when its writer cannot stand alone
    // (it needs its model) only the refusals and the rows are judged. A model is saved as a file of
    // its own, not as a record, and its record writer waits on the store's progress: its rows are
    // judged, its files by the model file tests.
    bool model = false;
    for (TClass c = cls; c; c = c->Parent) model |= c->ClassName == "TBaseModel";
    std::string readError;
    TWrittenObject first = model ? TWrittenObject{} : WriteObject(object.get());
    const bool persistent = first.Ok && ReadObjectBack(first.Bytes, readError) != nullptr;
    if (!persistent) ++run.NotSavedAlone;

    // The object's saved form as it stands: written again only when a text was taken, since a
    // refused text must leave it exactly as it was.
    std::vector<std::uint8_t> current = first.Bytes;
    TObjectData data;
    data.SetSource(object.get());
    for (int row = 0; row < data.GetPropertiesNumber(); ++row) {
      TItemProp item;
      data.GetPropertyEditor(row, item);
      if (item.ReadOnly) continue;
      const PPropInfo p = data.Properties()[row];
      for (const std::string& text : HostileTexts(p, otherName)) {
        ++run.Driven;
        const std::string where = cls->ClassName + "." + p->Name + " <- " + Shown(text) + ": ";
        const TStringArray rowsBefore = Rows(object.get());
        const int modalsBefore = modals.Runs();
        const std::size_t boxesBefore = prompts.Records().size();
        bool refused = false;
        std::string refusal;
        try {
          data.SetPropertyValue(row, text);
        } catch (const std::exception& e) {
          refused = true;
          refusal = e.what();
        } catch (...) {
          refused = true;
        }
        data.ReFreshPropertiesValues();
        // A setter may show its own refusal in a box rather than raise.
        if (!refused && prompts.Records().size() != boxesBefore) {
          refused = true;
          refusal = prompts.Records().back().Text;
        }
        if (refused || modals.Runs() != modalsBefore) {
          // Refused, or handed to the property's editor window, which was closed unchanged.
          if (refused && refusal.empty()) faults.push_back(where + "refused without a message");
          // The refusal names the row and the object, whoever refused.
          const std::string objectName = GetObjectDisplayName(object.get(), false);
          if (!refusal.empty() && (refusal.find(Quoted(p->Name)) == std::string::npos ||
                                   refusal.find(Quoted(objectName)) == std::string::npos))
            faults.push_back(where + "refused without naming the row and the object " + Quoted(objectName) + ": " +
                             refusal);
          if (Rows(object.get()) != rowsBefore) faults.push_back(where + "refused (" + refusal + ") yet a row changed");
          else if (persistent && WriteObject(object.get()).Bytes != current)
            faults.push_back(where + "refused (" + refusal + ") yet the saved form changed");
          continue;
        }
        const TWrittenObject saved = persistent ? WriteObject(object.get()) : TWrittenObject{};
        current = saved.Bytes;
        const std::string shown = data.GetPropertyValue(row);
        // What the row shows stands typed back: tried once the judgements below are made.
        struct TTypeBack {
          std::function<void()> Run;
          ~TTypeBack() { Run(); }
        } typeBack{[&] {
          try {
            data.SetPropertyValue(row, shown);
          } catch (const std::exception& e) {
            faults.push_back(where + "taken and shown as " + Shown(shown) + ", which typed back is refused: " +
                             e.what());
          }
          if (persistent) current = WriteObject(object.get()).Bytes;
        }};
        if (RowValue(object.get(), p->Name) != shown) {
          faults.push_back(where + "taken, shown as " + Shown(shown) + ", read again as " +
                           Shown(RowValue(object.get(), p->Name)));
          continue;
        }
        if (!Kept(p, text, shown, object.get())) {
          faults.push_back(where + "taken without a word but the row shows " + Shown(shown));
          continue;
        }

        if (!persistent) continue;
        if (!saved.Ok) {
          faults.push_back(where + "taken, then the save refuses it: " + saved.Error);
          continue;
        }
        std::string error;
        TOwnedObject back = ReadObjectBack(saved.Bytes, error);
        if (!back) {
          faults.push_back(where + "taken and saved, then the reader refuses it: " + error);
          continue;
        }
        if (RowValue(back.get(), p->Name) != shown)
          faults.push_back(where + "taken as " + Shown(shown) + ", read back as " + Shown(RowValue(back.get(), p->Name)));
        else if (WriteObject(back.get()).Bytes != saved.Bytes)
          faults.push_back(where + "read back, then saved differently");
      }
    }
  }
  return run;
}

}  // namespace veltra::testing
