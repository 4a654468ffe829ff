#pragma once
// The typed data store: a sequential stream of tagged items between a header and an end marker,
// the format of every data file of the system. A stream never raises for bad data: each mismatch
// adds a numbered message to its error list and the operation gives False, so that the caller can
// decide whether to go on. Only a failed transfer of the underlying file raises (EInOutError).
//
// Every number is little-endian; Char and string code units are UTF-16 in the file and UTF-8 in
// the program. Floats of files written with another float width are converted on reading.
//
// A damaged file ends in a named error, never in values made up: a read that runs out of bytes
// fails from there on ("Unexpected end of data"), and the end of such a read fails too, silent or
// not; a value is handed out only when it was read whole. Objects inside objects are read and
// written down to MaxObjectNesting levels: a file nesting them deeper fails the same way ("Objects
// nested deeper than ...") instead of exhausting the stack.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "BaseTypes.h"
#include "BaseTypesX.h"
#include "FileReplacement.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "SystemX.h"

namespace veltra {

// The item kinds; the ordinal is the index of the kind's tag in DataAttributeStrings.
enum TDataAttribute {
  daUnknown, daByte, daWORD, daLWORD, daChar, daBool, daInt, daLInt, daInt64, daSingle, daReal,
  daDouble, daExtended, daFloat, daIntVec, daVec, daOrts, daTenz, daRGB, daString, daStrVec,
  daStrTenz, daIArray, daI64A, daIMatr, daArray, daMatr, daAMatr, daBlockArray, daBlockMtx, daAVec,
  daMVec, daAMVec, daAOrts, daATenz, daMTenz, daARGB, daMRGB, daABool, daMBool, daOther
};
inline constexpr int DataAttributeCount = 41;
extern const std::array<std::string_view, DataAttributeCount> DataAttributeStrings;

// An 8-character tag or a 16-character marker as it stands in a file (ASCII, no terminator).
using TDataAttributeString = std::string;
using TDataAttributeLongString = std::string;
inline constexpr std::size_t DataAttributeLength = 8;
inline constexpr std::size_t DataAttributeLongLength = 16;

inline constexpr std::string_view XDataBeginMarker = "_XDATABEGIN_____";
inline constexpr std::string_view XDataEndMarker = "_XDATAEND_______";
inline constexpr std::string_view NamedDataBeginMarker = "_NAMEDDATABEGIN_";
inline constexpr std::string_view NamedDataEndMarker = "_NAMEDDATAEND___";
inline constexpr std::string_view DynamicArrayBeginMarker = "_D_DYNARRAYBEGI_";
inline constexpr std::string_view DynamicArrayEndMarker = "_D_DYNARRAYEND__";
// String items that close an object record and stand for an absent object.
inline constexpr std::string_view EndOfObjectData = "_ENDOFD_";
inline constexpr std::string_view NotAssignedObject = "_NOTASSIGNED_";
// The deepest nesting of object records (objects inside objects, object arrays inside objects)
// that the store reads or writes; the models of the system nest a few levels.
inline constexpr std::int32_t MaxObjectNesting = 1000;

const TDataAttributeString& DataAttributeToString(TDataAttribute attribute);
// Whether a stored key only tells how an object is shown at the moment (picked, focused, due for a
// redraw) rather than what the user made of it.
bool IsViewStateKey(std::string_view key);
// The kind whose tag the 8 bytes are; daUnknown when none.
TDataAttribute StringToDataAttribute(std::string_view tag);

// A failed transfer of the platform file: EInOutError of RunTimeErrors.h.

class TUntypedDataIO;
// Writes (or, for the load routines, reads) a body.
using TLoadMethod = std::function<bool(TUntypedDataIO& untyped)>;
using TReadByNameMethod = std::function<bool(const std::string& name, TUntypedDataIO& untyped)>;
// The class of a stored class name; nil for a name it does not know.
using TGetClassFunction = std::function<TClass(const std::string& classname)>;
// Whether an object of an array is written; asked twice per object, it must answer alike.
using TObjectConfirmFunction = std::function<bool(TObject* source)>;

// The value kinds with one tag each, as (C++ type, kind). For each of them the stream has
// WriteData, ReadData (payload only), TryReadDataByAttribute and WriteNamedData. Int64, TFloat
// and TInt64Array have operations of their own names (WriteDataInt64, WriteDataFloat, ...).
#define VELTRA_UNTYPED_VALUE_KINDS(X)                                                            \
  X(Byte, daByte) X(Char, daChar) X(bool, daBool) X(std::int32_t, daInt) X(float, daSingle)      \
  X(double, daDouble) X(Extended80, daExtended) X(std::string, daString)                       \
  X(TStringVector, daStrVec) X(TStringTenzor, daStrTenz) X(TIntArray, daIArray)                \
  X(TIntMatrix, daIMatr) X(TArray, daArray) X(TMatrix, daMatr) X(TMatrixArray, daAMatr)        \
  X(TBlockArray, daBlockArray) X(TBlockMatrix, daBlockMtx) X(TIntVector, daIntVec)             \
  X(TVector, daVec) X(TTenzor, daTenz) X(TRGB, daRGB) X(TVectorArray, daAVec)                  \
  X(TVectorMatrix, daMVec) X(TVectorMatrixArray, daAMVec) X(TBasisArray, daAOrts)              \
  X(TTenzorArray, daATenz) X(TTenzorMatrix, daMTenz) X(TRGBArray, daARGB)                      \
  X(TRGBMatrix, daMRGB) X(TBoolArray, daABool) X(TBoolMatrix, daMBool)

class TUntypedDataIO {
 public:
  TUntypedDataIO();
  virtual ~TUntypedDataIO();
  TUntypedDataIO(const TUntypedDataIO&) = delete;
  TUntypedDataIO& operator=(const TUntypedDataIO&) = delete;

  // --- the platform side, in slot order ---
  const std::string& Name() const { return fName; }
  virtual void SetName(const std::string& name);
  // mode 1 creates or truncates for writing, mode 2 opens an existing stream for reading.
  virtual bool Open(int mode) = 0;
  // Transfers up to count bytes and gives the number transferred; a failed transfer raises.
  virtual std::size_t ReadBlock(std::size_t count, void* buffer) = 0;
  virtual std::size_t WriteBlock(const void* buffer, std::size_t count) = 0;
  virtual bool OpenToWrite();
  virtual bool OpenToRead();
  virtual bool Close() = 0;
  // Bytes that can still be read; counts read from the stream are checked against it before
  // anything is allocated.
  virtual std::int64_t BytesLeft() const = 0;

  bool Opened() const { return fOpened; }
  bool WriteAttributes() const { return fWriteAttributes; }
  void SetWriteAttributes(bool on) { fWriteAttributes = on; }
  // Each message as its index, a blank, the message and a carriage return.
  std::string Errors() const;
  const TStringArray& ErrorList() const { return fErrors; }
  void FreeErrors() { fErrors.clear(); }
  TSystemType FileSystemType() const { return fFileSystemType; }
  TFloatType FileFloatType() const { return fFileFloatType; }
  bool DifferentSystemVersion() const { return fDifferentSystemVersion; }
  bool DifferentFloatVersion() const { return fDifferentFloatVersion; }
  // A read since BeginRead ran out of bytes or met objects nested too deep: the file cannot be
  // read on, so every read fails from there on and reads nothing.
  bool ReadFailed() const { return fReadFailed; }
  // A reader that cannot do without a value it failed to read ends the whole read: the message
  // is kept and every read from here on fails, as after running out of bytes.
  void FailRead(std::string text) {
    AddError(std::move(text));
    fReadFailed = true;
  }
  // The read since BeginRead is of a whole file: EndRead then fails, silent or not, when the end
  // marker is none of those this system writes or when bytes follow it.
  void RequireWholeFile() { fWholeFileRequired = true; }

  // --- tags and markers ---
  void WriteAttribute(TDataAttribute attribute);
  void WriteAttribute(const TDataAttributeString& attribute);
  void WriteLongAttribute(const TDataAttributeLongString& attribute);
  void ReadAttribute(TDataAttribute& attribute);
  void ReadAttribute(TDataAttributeString& attribute);
  void ReadLongAttribute(TDataAttributeLongString& attribute);
  bool TryReadAttribute(TDataAttribute expected);
  bool TryReadAttribute(const TDataAttributeString& expected);
  bool TryReadAttribute(const char* expected) { return TryReadAttribute(TDataAttributeString(expected)); }
  bool TryReadLongAttribute(const TDataAttributeLongString& expected);

  // --- framed lists ---
  void BeginDynamicArrayWriting(std::int32_t NumberOfElements);
  void EndDynamicArrayWriting();
  bool BeginDynamicArrayReading(std::int32_t& NumberOfElements);
  bool EndDynamicArrayReading();
  bool TryBeginDynamicArrayReading(std::int32_t& NumberOfElements);
  bool TryEndDynamicArrayReading();

  // --- file frame ---
  bool BeginWrite(Char version, const TDataAttributeLongString& header);
  bool BeginWriting(Char version);
  bool EndWrite(const TDataAttributeLongString& closer);
  bool EndWriting();
  bool BeginRead(Char version, const TDataAttributeLongString& header, bool tryanother, bool silent);
  bool BeginReading(Char version, bool tryanother, bool silent);
  bool EndRead(const TDataAttributeLongString& closer, bool tryanother, bool silent);
  bool EndReading(bool tryanother, bool silent);

  // --- typed values ---
#define VELTRA_DECLARE_VALUE_KIND(T, kind) \
  void WriteData(const T& value);          \
  bool ReadData(T& value);                 \
  bool TryReadDataByAttribute(T& value);
  VELTRA_UNTYPED_VALUE_KINDS(VELTRA_DECLARE_VALUE_KIND)
#undef VELTRA_DECLARE_VALUE_KIND
  void WriteData(const char* value) { WriteData(std::string(value)); }

  template <class T>
  void WriteNamedData(const std::string& name, const T& value) {
    if (fWeighsWorkOnly && IsViewStateKey(name)) return;
    WriteData(name);
    WriteData(value);
  }
  // A stream that weighs whether the user's work changed (TDigestDataIO) leaves out what only tells
  // how objects are shown now (IsViewStateKey) and shows no progress: a selection or a drawing is no
  // work to save, and the weighing is no save the user asked for.
  bool WeighsWorkOnly() const { return fWeighsWorkOnly; }

  bool ReadDataInt32(std::int32_t& value) { return ReadData(value); }
  // Accepts "_D_BYTE_" (zero-extended), "_D_INT__" and "_D_LINT_".
  bool TryReadAnyIntByAttribute(std::int32_t& value);

  void WriteDataInt64(Int64 value);
  void WriteNamedDataInt64(const std::string& name, Int64 value);
  bool ReadDataInt64(Int64& value);
  // Accepts "_D_BYTE_", "_D_INT__", "_D_LINT_" and "_D_I64__".
  bool TryReadAnyInt64ByAttribute(Int64& value);

  // TFloat: written as "_D_FLOA_" with 8 bytes, read at the file's float width.
  void WriteDataFloat(TFloat value);
  void WriteNamedDataFloat(const std::string& name, TFloat value);
  bool ReadDataFloat(TFloat& value);
  bool TryReadDataByAttributeFloat(TFloat& value);

  void WriteDataString32(const std::string& value) { WriteData(value); }
  bool ReadDataString32(std::string& value) { return ReadData(value); }
  bool TryReadDataByAttributeString32(std::string& value) { return TryReadDataByAttribute(value); }

  void WriteDataInt64Array(const TInt64Array& value);
  void WriteNamedDataInt64Array(const std::string& name, const TInt64Array& value);
  bool ReadDataInt64Array(TInt64Array& value);
  // Accepts "_D_IARR_" (each element widened) and "_D_I64A_".
  bool TryReadAnyInt64ArrayByAttribute(TInt64Array& value);

  bool ReadDataInt32Vector(TInt32Vector& value) { return ReadData(value); }
  bool ReadDataInt64Vector(TInt64Vector& value);

  // Writes the name as a string item, then lets load write the value.
  bool WriteNamedDataByMethod(const std::string& name, const TLoadMethod& load);
  // Passes over the next item, whatever it holds, and gives back its tag.
  bool TryReadOutNextDataByAttribute(TDataAttributeString& attstr);

  // --- objects ---
  // A persistent class publishes two methods, found by name:
  //   bool LoadByNames(TUntypedDataIO& untyped)  writes its named values;
  //   bool ReadByNames(TUntypedDataIO& untyped)  reads them, as a rule through
  //     ReadObjectDataByNames with its ReadByName, which reads the names it knows and gives
  //     False, reading nothing, for the others (they are then passed over).
  // Its class description names the keys its writer always writes (RecordKeys); the reader hands itself
  // to ReadObjectDataByNames, which then refuses a record without one of them.
  // Objects are read as bare instances: no Create() runs, all state comes from the file.

  // Reads one object's named values up to and including "_ENDOFD_", the keys in any order. The whole
  // read fails (as by FailRead) when a key comes twice, when read gives False after taking bytes of
  // the value (it could not read it as its tag says), or when an unknown key's value cannot be
  // passed over. An unknown key's value is passed over whole with the message "Data "K" (tag) read
  // out" when the store could have written it so: any item, a framed list (its count one the stream
  // can hold), several items up to the next string (a link is a name and an ID), "_NOTASSIGNED_", a
  // nested object, known by its class name (IsStoredClassName) and a key after it, or a record
  // stored without its class name, known by its first two keys (IsClasslessRecordKey). Anything else is
  // refused rather than accepted with other keys changed: an item of no kind here, and a value taken
  // for another kind (a string naming a class before another key, an object of a class this program
  // does not know) by the record levels it leaves out of step, which the record around it, its
  // list or the file's end refuses.
  bool ReadObjectDataByNames(const TReadByNameMethod& read);
  // The same for a record of subject's class, which then fails the whole read (as by FailRead) when
  // it lacks a key the class's writers always write (TMetaClass::RecordKeys): such a key was renamed
  // by damage and passed over as unknown, and its value, left at a default, would be saved over the
  // user's. The message names the class, the key and objectName, a field the read fills, when the
  // record held one.
  bool ReadObjectDataByNames(const TReadByNameMethod& read, const TObject& subject,
                             const std::string& objectName = std::string());
  // An object's own ID. IDs run from 0 up and the next one made is the largest held + 1, so a stored
  // ID below 0, or the largest Integer, which leaves no room for a next one, fails the whole read
  // (as by FailRead) with a message naming the object; objects store their name before their ID.
  // key is the stored key the message names ("ID", or "HighestID" for the highest a model gave).
  bool TryReadObjectIDByAttribute(std::int32_t& id, const std::string& objectName, const std::string& key = "ID");
  // Writes the end item "_ENDOFD_"; always True.
  bool FinishObjectData();

  // The class name, the object's values and the end item; "_NOTASSIGNED_" for nil.
  static bool TryWriteObjectByClass(TUntypedDataIO& untyped, TObject* theobject);
  static bool TryWriteNamedObjectByClass(TUntypedDataIO& untyped, const std::string& Name, TObject* theobject);
  // theobject is nil for "_NOTASSIGNED_"; an instance whose ReadByNames failed stays in theobject
  // and belongs to the caller.
  static bool TryReadObjectByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass, TObject*& theobject);
  // Reads a record of theobject's own class into theobject as it stands, not into a new instance: a
  // change given back through the object's stored form. False when the record is of another class
  // or the object's reader refuses it.
  static bool TryReadObjectByClassInto(TUntypedDataIO& untyped, TObject& theobject);
  // An array of records read into the objects given, one to one, as by TryReadObjectByClassInto; a
  // nil entry takes the record of no object. False when the count or a class is not theirs.
  static bool TryReadObjectsByClassInto(TUntypedDataIO& untyped, const TObjectArray& objects);
  // The record of an object that held holds in its stead: read in place (ReadsInPlace) into held
  // itself when the record is of held's class, theobject then being held; otherwise as by
  // TryReadObjectByClass, into a new instance that belongs to the caller.
  static bool TryReadHeldObjectByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass, TObject* held,
                                       TObject*& theobject);
  // An array of records of objects that held holds in their stead, entry by entry as by
  // TryReadHeldObjectByClass: read in place, a record of the class of the held object at its place
  // is read into that object. Every other entry is a new instance; objects holds the entries read
  // (nil for a record of no object and for a new instance whose read failed). The caller owns the
  // new instances and lets go of the held objects that are not among them.
  static bool TryReadHeldObjectsByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass,
                                        const TObjectArray& held, TObjectArray& objects);
  // A record read back into the object that wrote it: the objects it holds that others hold as well
  // (a geometry object's generated objects, which its model holds too) are read into as they stand,
  // keeping their identity, and the links the object holds stay as they are; without it a reader
  // makes such objects anew, as from a file.
  bool ReadsInPlace() const { return fReadsInPlace; }
  void SetReadsInPlace(bool value) { fReadsInPlace = value; }
  static bool TryLoadObjectNamedArray(TUntypedDataIO& untyped, const std::string& name, const TObjectArray& objects);
  // The caller has read the name. On failure the entries read so far stay (the caller owns them)
  // and the rest are nil.
  static bool TryReadObjectNamedArray(TUntypedDataIO& untyped, const TGetClassFunction& getclass,
                                      TObjectArray& objects);
  static bool TryLoadObjectsByClass(TUntypedDataIO& untyped, const TObjectArray& objects, bool showprogress,
                                    const TObjectConfirmFunction& confirm);
  static bool TryReadObjectsByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass, bool showprogress,
                                    TObjectArray& objects);
  // A reader that consumed a value but refuses it (an enumeration byte outside its type) says so
  // here, so the read is reported as one with errors.
  void NoteReadError(std::string text) { AddError(std::move(text)); }
  // A reader that took a value other than the one stored (an older release's value brought to the
  // nearest bound its declared range allows, a repeated name made unique) names the repair here: the
  // read succeeds, and the program shows every repair of a file at its open. Each repair is told
  // once: a record that keeps a copy of its holder's value (a plot mesh) makes the same repair again.
  // A repair belongs to the object whose record is being read (the nearest that has a name, as
  // NameForNotes gives it) or to the one a TNotesOf names: two objects stored under one name each
  // have theirs told.
  void NoteRepair(std::string text);
  const TStringArray& Repairs() const { return fRepairs; }
  // After a model's reader gave holder the name given in place of stored (ObjectNames.h), the repairs
  // noted for it name it so, as the user sees it: objects stored under one name are told apart.
  void RenameInRepairs(const TObject* holder, const std::string& stored, const std::string& given);
  // While it stands, the repairs noted are holder's: the judgement of an object's settings after its
  // record was read.
  class TNotesOf {
   public:
    TNotesOf(TUntypedDataIO& untyped, const TObject& holder) : fUntyped(untyped) {
      fUntyped.fNotesHolders.push_back(&holder);
    }
    ~TNotesOf() { fUntyped.fNotesHolders.pop_back(); }
    TNotesOf(const TNotesOf&) = delete;
    TNotesOf& operator=(const TNotesOf&) = delete;

   private:
    TUntypedDataIO& fUntyped;
  };
  // The name a note gives the object whose record is being read: object itself, or, for a record
  // without a name of its own (a plot mesh, a mesh's parameters), the name of the nearest record
  // holding it that has one (as handed to ReadObjectDataByNames), the file's own record (a model's)
  // apart. When none has, the object held by the file's record is named by its class; empty for that
  // record itself.
  std::string NameForNotes(const std::string& object) const;

 protected:
  // After a failed read the one message that says why stands alone: what the reads after it find
  // in the zeros they are given says nothing.
  void AddError(std::string text) {
    if (!fReadFailed) fErrors.push_back(std::move(text));
  }
  // "Exception : " and the message in quotes: a failed open or close.
  void AddExceptionError(const std::string& message);
  // Where a value of another kind than its reader asks for was met: ' in "KEY" of "OBJECT"', the
  // key being read and the record it belongs to (by its name, else its class); "" outside a record.
  std::string KeyPlace() const;
  // "Wrong Attribute : expected TAG but found TAG", the place and a full stop.
  std::string WrongAttributeText(TDataAttribute expected, TDataAttribute found) const;

 private:
  friend struct TUntypedPayload;

  // Reads count bytes; bytes the stream no longer has are given as zero, and the stream has run
  // out of data from then on.
  void ReadBytes(void* buffer, std::size_t count);
  void WriteBytes(const void* buffer, std::size_t count);
  // Reads an element count and checks it against what the rest of the stream can hold when each
  // element takes at least minElementBytes.
  bool ReadCount(std::int32_t& count, std::int64_t minElementBytes);
  std::size_t FileFloatBytes() const;
  void ReadFileFloats(double* values, std::size_t count);
  bool PassOver(TDataAttribute kind);
  // The count of a framed list after its begin marker, refused when negative or more than the rest
  // of the stream can hold.
  bool ReadListCount(std::int32_t& NumberOfElements);
  // The passing over of a value under a key that no reader asked for, whatever the store wrote there:
  // one item (of any written kind), a framed list, a link, an object record or "_NOTASSIGNED_".
  // attstr is the value's tag, already read; a framed list's marker is completed in it. A string
  // value can only be told from the start of a link or an object by the item after it: when that is
  // the record's next key, it is handed back in readAhead.
  bool PassOverValue(TDataAttributeString& attstr, std::optional<std::string>& readAhead);
  bool PassOverItem(const TDataAttributeString& attstr);
  // The rest of a value that began with the string text, its first item.
  bool PassOverStringValue(const std::string& text, std::optional<std::string>& readAhead);
  // After a whole part of a value: further items of the value, up to the next key.
  bool PassOverValueEnd(std::optional<std::string>& readAhead);
  // The rest of an object record up to and including its end item; key is its first key when read.
  bool PassOverRecord(std::optional<std::string> key);
  // A framed list after its begin marker, up to and including its end marker.
  bool PassOverListItems();
  // The values of a record whose class name was read, read into theobject as it stands.
  static bool ReadRecordInto(TUntypedDataIO& untyped, TObject& theobject);
  // ReadObjectDataByNames, giving the keys the record held.
  bool ReadRecordKeys(const TReadByNameMethod& read, std::unordered_set<std::string>& keys);

  std::string fName;
  bool fOpened = false;
  bool fWriteAttributes = true;
  TStringArray fErrors;
  TStringArray fRepairs;
  // The object each repair belongs to (nullptr: none named), and each repair told as its object's.
  std::vector<const TObject*> fRepairHolders;
  std::unordered_set<std::string> fRepairsTold;
  std::vector<const TObject*> fNotesHolders;
  // The records being read, the innermost last, each with its name: the reader's own field, so that
  // a name read in the record counts.
  struct TRecordRead {
    const TObject* Subject;
    const std::string* Name;
  };
  std::vector<TRecordRead> fRecordsRead;
  // The keys being read, the innermost last (each the reader's own, alive while its value is read).
  std::vector<const std::string*> fKeysRead;
  TSystemType fFileSystemType = X32;
  TFloatType fFileFloatType = F80;
  bool fDifferentSystemVersion = false;
  bool fDifferentFloatVersion = false;
  bool fReadFailed = false;
  bool fWholeFileRequired = false;
  // Every byte taken from the stream, so that a reader can tell whether a read took any.
  std::uint64_t fBytesRead = 0;
  // A write since BeginWrite met objects nested too deep; EndWrite fails.
  bool fWriteFailed = false;
  std::int32_t fObjectDepth = 0;
  bool fReadsInPlace = false;
  bool fWeighsWorkOnly = false;

 protected:
  void SetOpened(bool opened) { fOpened = opened; }
  void SetWeighsWorkOnly(bool on) { fWeighsWorkOnly = on; }
};

// The stream on a file: a plain byte stream from the start, never seeking. The name is the path.
class TUntypedDataFile : public TUntypedDataIO {
 public:
  TUntypedDataFile() = default;
  ~TUntypedDataFile() override;

  bool Open(int mode) override;
  std::size_t ReadBlock(std::size_t count, void* buffer) override;
  std::size_t WriteBlock(const void* buffer, std::size_t count) override;
  bool Close() override;
  std::int64_t BytesLeft() const override;

  // With replacing on, Open(1) writes a temporary sibling of the file instead of truncating it,
  // and only CommitReplacement puts it in the file's place (see FileReplacement.h); a stream freed
  // or reopened before that leaves the file as it was.
  void SetReplacing(bool on) { fReplacing = on; }
  // Closes the file when still open and replaces the target; False, with error 1, on failure.
  bool CommitReplacement();

  static std::unique_ptr<TUntypedDataIO> NewInstance() { return std::make_unique<TUntypedDataFile>(); }

 private:
  std::FILE* fFile = nullptr;
  bool fReplacing = false;
  std::unique_ptr<TFileReplacement> fReplacement;
  std::int64_t fSize = 0;
  std::int64_t fPosition = 0;
};

// The classes whose objects the store writes inside other records, beyond those of the class
// registry (ClassAssembly): formula translators, plot parameters and the like. Each layer names its
// own when it starts. A stored class name is the exact name of such a class or of a registered one.
void RegisterStoredClasses(std::initializer_list<TClass> classes);
// The class of a stored class name; nil for a name that is none.
TClass FindStoredClass(const std::string& name);
bool IsStoredClassName(const std::string& text);
// A record the store writes without its class name under a key of its own (the limits of a
// quantity, say) is known by its first two keys, which its layer names when it starts: the first
// alone, with a number after it, could as well be the name and ID of a linked object.
void RegisterClasslessRecordKeys(const std::string& firstKey, const std::string& secondKey);
bool IsClasslessRecordKey(const std::string& text);
// The second key of the record known by firstKey; empty for a text that is no such first key.
std::string ClasslessRecordSecondKey(const std::string& firstKey);

// A kind of stream: makes a new, closed one.
using TUntypedDataIOClass = std::function<std::unique_ptr<TUntypedDataIO>()>;

// Whole-file save and load around a caller's method. Errors receives the stream's messages
// (followed by the message of an exception raised meanwhile); unless Silent, a failure is shown in
// one error box. A file stream writes a temporary sibling that replaces FileName only when
// everything succeeded, so a failed save leaves the previous file as it was.
bool WriteUntypedData(const TUntypedDataIOClass& IOClass, const std::string& FileName, Char Version,
                      const TLoadMethod& WriteMethod, std::string& Errors, bool Silent);
bool ReadUntypedData(const TUntypedDataIOClass& IOClass, const std::string& FileName, Char Version,
                     bool TryAnother, const TLoadMethod& ReadMethod, std::string& Errors, bool Silent);
bool WriteUntypedDataFile(const std::string& FileName, Char Version, const TLoadMethod& WriteMethod,
                          std::string& Errors, bool Silent);
bool ReadUntypedDataFile(const std::string& FileName, Char Version, bool TryAnother,
                         const TLoadMethod& ReadMethod, std::string& Errors, bool Silent);

// The first of a failed read's Errors as a window tells it: one line, without the number the
// stream's list puts before each message, and with "The file ends early." when the stream ran out
// of bytes or a count announced more than the rest of the file holds, as in a file cut short.
std::string FirstReadError(const std::string& Errors);
// Every entry of such a list in the store's own words, without its number, in order.
std::vector<std::string> ReadErrorLines(const std::string& Errors);

}  // namespace veltra
