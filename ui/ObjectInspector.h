#pragma once
// The model behind the object inspector. For one object (TObjectData) or several edited together
// (TMultiObjectData) it builds the list of published properties to show, the value text and the
// registered editor of each, the way each grid row is edited, and applies what the user types or
// edits, calling the inspected object's hooks around every change:
//   "HideOldInstance"       before a typed value is applied,
//   "ReFreshBeforeEditing"  before a compound edit through an editor or an "Editing" routine,
//   "ReFreshAfterEditing"   after every typed value and every compound edit that changed something.
// Values are a snapshot: they change only through ReFreshPropertiesValues, which every edit here
// calls at its end. The editors are owned; the inspected objects never are.

#include <string>
#include <utility>
#include <vector>

#include "BaseTypes.h"
#include "ClassUtils.h"
#include "PropertyEditor.h"
#include "Reflection.h"

namespace veltra {

using TTypeKindSet = TSet<TTypeKind>;

struct TObjectDataOptions {
  TTypeKindSet PropertyKinds;
  bool Sort = true;
  TPropertySortType SortType = pstName;  // carried with the options, never consulted
  bool AdvancedEnumValues = true;
  bool AdvancedProperties = true;
  TSubobjectEditMode SubobjectEditMode = soemRegisteredEdit;
};

// The program-wide defaults; nothing changes them.
const TObjectDataOptions& DefaultObjectDataOptions();
bool operator==(const TObjectDataOptions& a, const TObjectDataOptions& b);

// How a grid row is edited.
enum class TEditStyle { esSimple, esEllipsis, esPickList };
struct TItemProp {
  TEditStyle EditStyle = TEditStyle::esSimple;
  bool ReadOnly = false;
  TStringArray PickList;
};

class TCustomObjectData : public TObject {
 public:
  TCustomObjectData();
  ~TCustomObjectData() override;

  // Class-level operations.
  static void GetProperties(TObject* source, bool sort, const TTypeKindSet& kinds, TPropInfoArray& properties);
  static void GetRegisteredEditors(TObject* source, const TPropInfoArray& properties, TPropertyEditors& editors);
  static void GetValues(TObject* source, const TPropInfoArray& properties, const TPropertyEditors& editors,
                        const TObjectDataOptions& options, TStringArray& values);
  static bool DoReFreshSourceBeforeEditing(TObject* source);
  static bool DoHideOldInstanceBeforeEditing(TObject* source);
  static bool DoReFreshSourceAfterEditing(TObject* source);

  virtual void ReFreshSourcesBeforeEditing() = 0;
  virtual void HideOldInstancesBeforeEditing() = 0;
  virtual void ReFreshSourcesAfterEditing() = 0;
  virtual void ClearProperties();
  virtual void FreeEditors();
  virtual void ReFreshEditors() = 0;
  virtual void ReFreshPropertyList() = 0;
  virtual int GetPropertiesNumber() const;
  virtual std::string GetPropertyName(int index) const;
  virtual std::string GetPropertyValue(int index) const;
  virtual void SetPropertyValue(int index, const std::string& value) = 0;
  virtual std::string GetObjectName() const = 0;
  virtual std::string GetObjectType() const = 0;
  virtual void ReFreshPropertiesValues() = 0;
  virtual void ReFreshProperties();
  virtual bool EditComplexProperty(int index) = 0;
  virtual void GetPropertyEditor(int index, TItemProp& prop) const;

  const TObjectDataOptions& Options() const { return fOptions; }
  void SetOptions(const TObjectDataOptions& value);
  bool Sort() const { return fOptions.Sort; }
  void SetSort(bool value);
  bool AdvancedEnumValues() const { return fOptions.AdvancedEnumValues; }
  void SetAdvancedEnumValues(bool value);
  bool AdvancedPropertyValues() const { return fOptions.AdvancedProperties; }
  void SetAdvancedPropertyValues(bool value) { fOptions.AdvancedProperties = value; }
  const TTypeKindSet& PropertyKinds() const { return fOptions.PropertyKinds; }
  void SetPropertyKinds(const TTypeKindSet& value);
  TSubobjectEditMode SubobjectEditMode() const { return fOptions.SubobjectEditMode; }
  void SetSubobjectEditMode(TSubobjectEditMode value) { fOptions.SubobjectEditMode = value; }
  const TPropInfoArray& Properties() const { return fProperties; }
  const TPropertyEditors& Editors() const { return fEditors; }
  // Whether an edit drew its objects on the screen itself (one of the hooks above ran) since the
  // last call, which forgets it. Such a picture is not the model's: an object hidden for a value
  // that was refused, or drawn again over the others as it was given back, stays so until the
  // screen is drawn anew, which is the owner's to do whether the edit was taken or refused.
  bool TakeDrawnWhileEditing() { return std::exchange(fDrawnWhileEditing, false); }

 protected:
  // The hooks, run on the object, noting whether one drew it.
  void RunReFreshBeforeEditing(TObject* source) { fDrawnWhileEditing |= DoReFreshSourceBeforeEditing(source); }
  void RunHideOldInstance(TObject* source) { fDrawnWhileEditing |= DoHideOldInstanceBeforeEditing(source); }
  void RunReFreshAfterEditing(TObject* source) { fDrawnWhileEditing |= DoReFreshSourceAfterEditing(source); }

  bool ValidIndex(int index) const { return index >= 0 && index < GetPropertiesNumber(); }

  TObjectDataOptions fOptions;
  TPropInfoArray fProperties;
  TPropertyEditors fEditors;
  TStringArray fValues;

 private:
  bool fDrawnWhileEditing = false;
};

class TObjectData : public TCustomObjectData {
 public:
  TObject* Source() const { return fSource; }
  void SetSource(TObject* value);

  static bool AddObject(TObject* source, const TObjectDataOptions& options, std::vector<TObjectData*>& data);
  static bool AddObject(TObject* source, std::vector<TObjectData*>& data);
  static void DeleteObject(int index, std::vector<TObjectData*>& data);
  static bool FindObject(TObject* source, const std::vector<TObjectData*>& data, int& index);
  static void DestroyObjectsData(std::vector<TObjectData*>& data);
  // Nested inspector on the property's object; True when something was changed there.
  static bool EditClassPropertyWithInspector(PPropInfo info, TObject* source);

  void ReFreshSourcesBeforeEditing() override;
  void HideOldInstancesBeforeEditing() override;
  void ReFreshSourcesAfterEditing() override;
  void ReFreshEditors() override;
  void ReFreshPropertyList() override;
  void SetPropertyValue(int index, const std::string& value) override;
  std::string GetObjectName() const override;
  std::string GetObjectType() const override;
  void ReFreshPropertiesValues() override;
  bool EditComplexProperty(int index) override;

 private:
  // The steps of the two above, whose refusals the two tell naming the row and the object.
  void SetPropertyValueOf(int index, const std::string& value);
  bool EditComplexPropertyOf(int index);

  TObject* fSource = nullptr;
};
using TObjectDataArray = std::vector<TObjectData*>;

class TMultiObjectData : public TCustomObjectData {
 public:
  const TObjectArray& Sources() const { return fSources; }
  void SetSources(const TObjectArray& value);
  int SourcesNumber() const { return static_cast<int>(fSources.size()); }
  const TBoolArray& Selected() const { return fSelected; }
  void SetSelected(const TBoolArray& value);
  int SelectedNumber() const;
  bool AddSource(TObject* source);
  int GetSelectedSources(TObjectArray& objects) const;
  virtual void RemoveSources();

  static bool EditClassPropertiesWithInspector(PPropInfo info, const TObjectArray& sources);
  // The properties all the objects publish alike (name, kind and type name).
  static void GetCommonProperties(const TObjectArray& sources, bool sort, const TTypeKindSet& kinds,
                                  TPropInfoArray& properties);

  void ReFreshSourcesBeforeEditing() override;
  void HideOldInstancesBeforeEditing() override;
  void ReFreshSourcesAfterEditing() override;
  void ReFreshEditors() override;
  void ReFreshPropertyList() override;
  void SetPropertyValue(int index, const std::string& value) override;
  std::string GetObjectName() const override;
  std::string GetObjectType() const override;
  void ReFreshPropertiesValues() override;
  bool EditComplexProperty(int index) override;

 private:
  TObjectArray fSources;
  TBoolArray fSelected;
};

}  // namespace veltra
