// The translator in the typed data store: four count items and four framed tables, in this order.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Analytics.h"
#include "BaseTypes.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"

namespace veltra {

namespace {

// Reading one block: the table is emptied, takes the stored count of empty entries, and is filled
// in order; the first bad item stops the reading and leaves the rest empty.
template <class Table, class ReadOne>
bool ReadBlock(TUntypedDataIO& untyped, Table& table, ReadOne readOne) {
  // Emptied before the count is read, so a block that cannot even be opened leaves an empty table
  // and not the old entries.
  table.clear();
  std::int32_t count = 0;
  if (!untyped.TryBeginDynamicArrayReading(count)) return false;
  // All entries exist before the first is read, and readOne fills them in place. The entry at
  // which reading fails can therefore keep the fields that were read before the bad one.
  table.resize(static_cast<std::size_t>(count));
  for (auto& entry : table)
    if (!readOne(entry)) return false;
  // A block counts as read only when its end is accepted too; a false here comes with a completely
  // filled table.
  return untyped.TryEndDynamicArrayReading();
}

}  // namespace

std::string TTranslator::DataAttributeString() { return "_D_TRANSLATOR___"; }

// In this class the Load methods write to the store and the Read methods read from it. The keys
// must match those in ReadByName letter for letter.
bool TTranslator::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("MaxVar", fMaxVar);
  untyped.WriteNamedData("MaxArr", fMaxArr);
  untyped.WriteNamedData("MaxMatr", fMaxMatr);
  untyped.WriteNamedData("MaxStr", fMaxStr);
  // The method passed in writes the body of the named item, using the io it is handed.
  untyped.WriteNamedDataByMethod("Variables", [this](TUntypedDataIO& io) { return LoadVariables(io); });
  untyped.WriteNamedDataByMethod("Arrays", [this](TUntypedDataIO& io) { return LoadArrays(io); });
  untyped.WriteNamedDataByMethod("Matrices", [this](TUntypedDataIO& io) { return LoadMatrices(io); });
  untyped.WriteNamedDataByMethod("Strings", [this](TUntypedDataIO& io) { return LoadStrings(io); });
  return true;
}

bool TTranslator::LoadVariables(TUntypedDataIO& untyped) { return LoadVariablesToUntyped(untyped, fVariables); }
bool TTranslator::LoadArrays(TUntypedDataIO& untyped) { return LoadArraysToUntyped(untyped, fArrays); }
bool TTranslator::LoadMatrices(TUntypedDataIO& untyped) { return LoadMatricesToUntyped(untyped, fMatrices); }
bool TTranslator::LoadStrings(TUntypedDataIO& untyped) { return LoadStringsToUntyped(untyped, fStrings); }

// Writes the number of entries, then the fields of each entry in turn. The fields carry no names
// of their own, so their order is the format: ReadVariablesFromUntyped must read Name and Value in
// the same sequence.
bool TTranslator::LoadVariablesToUntyped(TUntypedDataIO& untyped, const TVariables& vars) {
  untyped.BeginDynamicArrayWriting(static_cast<std::int32_t>(vars.size()));
  for (const TVariable& v : vars) {
    untyped.WriteData(v.Name);
    untyped.WriteDataFloat(v.Value);
  }
  untyped.EndDynamicArrayWriting();
  return true;
}

// The order Name, mi1, A is repeated in ReadArraysFromUntyped; a change to one needs the same
// change in the other.
bool TTranslator::LoadArraysToUntyped(TUntypedDataIO& untyped, const TNamedArrays& arrs) {
  untyped.BeginDynamicArrayWriting(static_cast<std::int32_t>(arrs.size()));
  for (const TNamedArray& a : arrs) {
    untyped.WriteData(a.Name);
    untyped.WriteData(a.mi1);
    untyped.WriteData(a.A);
  }
  untyped.EndDynamicArrayWriting();
  return true;
}

// Both stored indexes, mi1 and mi2, go before the matrix itself, and ReadMatricesFromUntyped
// expects them there.
bool TTranslator::LoadMatricesToUntyped(TUntypedDataIO& untyped, const TNamedMatrices& matrs) {
  untyped.BeginDynamicArrayWriting(static_cast<std::int32_t>(matrs.size()));
  for (const TNamedMatrix& m : matrs) {
    untyped.WriteData(m.Name);
    untyped.WriteData(m.mi1);
    untyped.WriteData(m.mi2);
    untyped.WriteData(m.M);
  }
  untyped.EndDynamicArrayWriting();
  return true;
}

bool TTranslator::LoadStringsToUntyped(TUntypedDataIO& untyped, const TStrVariables& strs) {
  untyped.BeginDynamicArrayWriting(static_cast<std::int32_t>(strs.size()));
  for (const TStrVariable& s : strs) {
    untyped.WriteData(s.Name);
    untyped.WriteData(s.Value);
  }
  untyped.EndDynamicArrayWriting();
  return true;
}

// Each stored last index must lie in its table as read, from -1 (an empty table) to the last entry:
// the index checks take it for the table's bound.
bool TTranslator::ReadByNames(TUntypedDataIO& untyped) {
  // The limits are tested only after all items are in. LoadByNames writes the four Max values
  // ahead of the tables, so a test made as each value arrives would compare it with the table held
  // before the reading.
  if (!untyped.ReadObjectDataByNames(
          [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this))
    return false;
  // A table of 3 entries allows -1 to 2, and an empty one allows only -1. The size is made signed
  // before 1 is subtracted, since an unsigned 0 would wrap to a huge upper limit.
  const auto within = [&](const char* key, std::int32_t last, std::size_t size) {
    return StoredValueWithinLimits(untyped, key, last, -1, std::int64_t(size) - 1);
  };
  bool good = within("MaxVar", fMaxVar, fVariables.size());
  // The &= does not short-circuit, and the last test stands to the left of && good, so all four
  // values are tested even when an earlier one has failed.
  good &= within("MaxArr", fMaxArr, fArrays.size());
  good &= within("MaxMatr", fMaxMatr, fMatrices.size());
  return within("MaxStr", fMaxStr, fStrings.size()) && good;
}

// Every index check and element access is also bounded by the real table and array sizes.
bool TTranslator::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "MaxVar") return untyped.TryReadDataByAttribute(fMaxVar);
  if (dataname == "MaxArr") return untyped.TryReadDataByAttribute(fMaxArr);
  if (dataname == "MaxMatr") return untyped.TryReadDataByAttribute(fMaxMatr);
  if (dataname == "MaxStr") return untyped.TryReadDataByAttribute(fMaxStr);
  if (dataname == "Variables") return ReadVariables(untyped);
  if (dataname == "Arrays") return ReadArrays(untyped);
  if (dataname == "Matrices") return ReadMatrices(untyped);
  if (dataname == "Strings") return ReadStrings(untyped);
  // A name that is not listed above is refused. A new item therefore needs a line here as well as
  // in LoadByNames.
  return false;
}

bool TTranslator::ReadVariables(TUntypedDataIO& untyped) { return ReadVariablesFromUntyped(untyped, fVariables); }
bool TTranslator::ReadArrays(TUntypedDataIO& untyped) { return ReadArraysFromUntyped(untyped, fArrays); }
bool TTranslator::ReadMatrices(TUntypedDataIO& untyped) { return ReadMatricesFromUntyped(untyped, fMatrices); }
bool TTranslator::ReadStrings(TUntypedDataIO& untyped) { return ReadStringsFromUntyped(untyped, fStrings); }

bool TTranslator::ReadVariablesFromUntyped(TUntypedDataIO& untyped, TVariables& vars) {
  // The && chain fixes the reading order and stops at the first field that fails, which in turn
  // ends ReadBlock.
  return ReadBlock(untyped, vars, [&](TVariable& v) {
    return untyped.TryReadDataByAttribute(v.Name) && untyped.TryReadDataByAttributeFloat(v.Value);
  });
}

bool TTranslator::ReadArraysFromUntyped(TUntypedDataIO& untyped, TNamedArrays& arrs) {
  return ReadBlock(untyped, arrs, [&](TNamedArray& a) {
    return untyped.TryReadDataByAttribute(a.Name) && untyped.TryReadDataByAttribute(a.mi1) &&
           untyped.TryReadDataByAttribute(a.A);
  });
}

bool TTranslator::ReadMatricesFromUntyped(TUntypedDataIO& untyped, TNamedMatrices& matrs) {
  return ReadBlock(untyped, matrs, [&](TNamedMatrix& m) {
    return untyped.TryReadDataByAttribute(m.Name) && untyped.TryReadDataByAttribute(m.mi1) &&
           untyped.TryReadDataByAttribute(m.mi2) && untyped.TryReadDataByAttribute(m.M);
  });
}

bool TTranslator::ReadStringsFromUntyped(TUntypedDataIO& untyped, TStrVariables& strs) {
  return ReadBlock(untyped, strs, [&](TStrVariable& s) {
    return untyped.TryReadDataByAttribute(s.Name) && untyped.TryReadDataByAttribute(s.Value);
  });
}

// Replaces the caller's translator with the one read. The old object is deleted whether or not the
// reading succeeds, so translator may be null afterwards and other pointers to the old object
// become invalid.
bool ReadOwnedTranslator(TUntypedDataIO& untyped, TTranslator*& translator) {
  TObject* read = nullptr;
  const bool ok = TUntypedDataIO::TryReadObjectByClass(untyped, FindTranslatorClass, read);
  // An object of another class is freed and leaves a null. The result still reports only the
  // reading itself, so true does not promise a translator.
  if (read && !read->InheritsFrom(TTranslator::StaticClass())) FreeAndNil(read);
  delete translator;
  // The InheritsFrom test above is what makes this downcast valid; a null stays null.
  translator = static_cast<TTranslator*>(read);
  return ok;
}

// Sets the scratch variables and the two scratch arrays to zero before writing, so the stored
// object does not depend on what they last held. This changes the live translator and not a copy:
// the caller finds the zeros there afterwards. A null translator skips the clearing and is passed
// on to the writer.
bool WriteOwnedTranslator(TUntypedDataIO& untyped, const std::string& key, TTranslator* translator,
                          std::initializer_list<const char*> scratchVariables) {
  if (translator) {
    for (const char* scratch : scratchVariables) {
      std::string name = scratch;
      int num = -1;
      // A scratch name the translator does not have is passed over, so callers may list names that
      // exist only in some translators.
      if (translator->VariableExists(name, num)) translator->SetVariableValue(num, 0);
    }
    for (const char* scratch : {LengthArrayName, LameArrayName}) {
      std::string name = scratch;
      int num = -1;
      if (!translator->ArrayExists(name, num)) continue;
      // The zeros take their number from the present array: one with 3 elements gets 3 zeros.
      const TArray zeros(translator->Arrays()[std::size_t(num)].A.size(), 0.0);
      translator->SetArrayValues(num, 0, zeros);
    }
  }
  return TUntypedDataIO::TryWriteNamedObjectByClass(untyped, key, translator);
}

}  // namespace veltra
