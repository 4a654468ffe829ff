#pragma once
// The system's naming convention in one place: class names and enumeration value names written in
// CamelCase with a short prefix (TGlobalPoint, gbSurface, soemRegisteredEdit) become the spaced
// captions users see (Global Point, Surface, Registered Edit) and back; and published properties of
// objects are read and written from text. Characters are classified as code points: lower case is
// a..z and 224..255, upper case A..Z and 192..223; nothing above 255 is either.
//
// Captions are made from identifiers, never from captions: "Global Point" given again becomes
// "Global  Point".

#include <functional>
#include <string>
#include <string_view>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

// The order in which the object inspector lists properties.
enum TPropertySortType { pstNone, pstName, pstGroup };
VELTRA_ENUM_INFO(TPropertySortType, pstNone, pstName, pstGroup);

// How the object inspector edits a property whose value is an object.
enum TSubobjectEditMode { soemProperties, soemRegisteredEdit, soemChoose, soemPick };
VELTRA_ENUM_INFO(TSubobjectEditMode, soemProperties, soemRegisteredEdit, soemChoose, soemPick);

using TFullRefreshProcedure = void (*)();
using TFullRefreshMethod = std::function<void()>;

// Captions of the enumerations of this layer in ordinal order, built once on first use.
const TStringArray& AngleUnitCaptions();
const TStringArray& SubobjectEditModeCaptions();
const TStringArray& PropertySortTypeCaptions();
// The type name of TSpecialProperty ("TSpecialProperty"), which the inspector compares with.
const std::string& SpecialPropertyTypeName();

// Character classes (code points).
bool IsLowerCaseChar(char32_t c);
bool IsUpperCaseChar(char32_t c);
bool IsDigitChar(char32_t c);
bool IsTypePrefixChar(char32_t c);

// Display names and captions.
void RemoveTypePrefix(std::string& name);
std::string CamelCaseToWords(const std::string& s);
std::string RemoveSpaces(const std::string& s);
TStringArray CamelCaseArrayToWords(const TStringArray& values);
std::string ClassNameToCaption(const std::string& name);
std::string EnumNameToCaption(const std::string& name);
void GetEnumNames(PTypeInfo typeInfo, bool asCaptions, TStringArray& names);
bool MatchEnumName(PTypeInfo typeInfo, std::string& text);
bool TryCaptionToEnumValue(PTypeInfo typeInfo, const std::string& text, int& value);
bool FindCaptionInArray(const TStringArray& array, const std::string& text, int& index);
std::string SetTextToCaptions(const std::string& setText);
bool CaptionsToSetText(PTypeInfo setTypeInfo, std::string& text);

// Objects and classes.
std::string GetObjectClassName(const TObject* object);
std::string GetObjectName(TObject* object);
std::string GetObjectDisplayName(TObject* object, bool asCaption);
std::string GetObjectClassDisplayName(const TObject* object, bool asCaption);
std::string GetObjectTitle(TObject* object);
std::string GetObjectDisplayTitle(TObject* object, bool asCaption);
int GetObjectNames(const TObjectArray& objects, TStringArray& names);
int GetObjectClassNames(const TObjectArray& objects, TStringArray& names, bool asCaption);
int GetObjectTitles(const TObjectArray& objects, bool asCaption, TStringArray& titles);
// The published method "Information" is a method std::string Information() [const].
std::string GetObjectInformation(bool withTitle, bool asCaption, TObject* object);
std::string GetObjectsInformation(bool withTitle, bool asCaption, const TObjectArray& objects);
int FilterObjectsByClass(const TObjectArray& objects, TClass aClass, TObjectArray& result);
int GetClassNames(const TClassArray& classes, TStringArray& names, bool asCaptions);
int GetClassChain(const TObject* object, TClassArray& classes);
int GetObjectsClassHierarchy(const TObjectArray& objects, TClassArray& classes);
TClass FindClassByName(const std::string& name, const TClassArray& classes, bool asCaption);
bool TryGetPublishedMethod(const std::string& name, TObject* object, TMethod& method);
// Frees every object; a failure is collected into errors (each message after a carriage return)
// and freeing goes on; the array is emptied in every case. False when any object failed.
bool FreeObjectArray(TObjectArray& objects, std::string& errors);
// The number of objects whose published Boolean "Selected" is True.
int GetSelectedObjectCount(const TObjectArray& objects);

// Published properties by name. The Try forms never raise.
bool TryGetBoolProperty(const std::string& propName, TObject* object, bool& value);
bool TrySetBoolProperty(const std::string& propName, TObject* object, bool value);
bool TryGetStringProperty(const std::string& propName, TObject* object, std::string& value);
bool HasStringValueProperty(TClass aClass);
bool ClassSupportsStringValue(TClass aClass);
std::string GetObjectStringValue(TObject* object, bool asCaption);
bool TrySetStringValue(const std::string& text, TObject* object);
bool FindNamedObject(const TObjectArray& objects, const std::string& name, TObject*& object);
bool SplitNameValue(const std::string& s, std::string& name, std::string& value);
bool IsPropertyAssignment(TObject* object, const std::string& s, std::string& name,
                          std::string& value);

// Set a property from text; error is emptied first and holds the reason when the result is False.
// An error raised by a sub-object's own StringValue writer reaches the caller.
bool SetPropertyText(TObject* object, const std::string& propName, const std::string& text,
                     std::string& error);
bool SetValuePropertyText(TObject* object, const std::string& propName, const std::string& text,
                          std::string& error);
bool SetSubobjectPropertyText(TObject* object, const std::string& propName,
                              const std::string& text, std::string& error);
bool SetObjectPropertyText(const TObjectArray& objects, const std::string& objectName,
                           const std::string& propName, const std::string& text,
                           std::string& error);

int IndexOfPropInfo(PPropInfo propInfo, const TPropInfoArray& list);
// The element type of a dynamic-array type is an integer, a short or Unicode string, or a single,
// double or extended float.
bool HasSimpleElementType(PTypeInfo dynArrayType);

}  // namespace veltra
