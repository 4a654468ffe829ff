#include "Models.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "Analytics.h"
#include "ClassUtils.h"
#include "IO.Digest.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

namespace {

// Frees a model that is not handed out; what its destruction raises is of no further use.
void DiscardModel(TBaseModel*& model) {
  try {
    FreeAndNil(model);
  } catch (...) {
    model = nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

void TBaseModel::Create(TTranslator* aTranslator) {
  ResetIDCounters();
  fTranslator = aTranslator;
  fName = ClassName();
  RemoveTypePrefix(fName);
}

void TBaseModel::BeforeDestruction() {
  std::string error;
  DestroyAllObjects(error);
  ReleaseIDCounters();
  inherited::BeforeDestruction();
}

TBaseModel* NewModel(TModelClass mclass, TTranslator* aTranslator) {
  if (!mclass || !mclass->InheritsFrom(TBaseModel::StaticClass())) return nullptr;
  std::unique_ptr<TObject> instance(mclass->NewBare());
  if (!instance) return nullptr;
  auto* model = static_cast<TBaseModel*>(instance.get());
  model->Create(aTranslator);
  model->MarkUnchanged();
  instance.release();
  return model;
}

std::string ModelClassDefaultExtension(TModelClass mclass) {
  if (!mclass || !mclass->InheritsFrom(TBaseModel::StaticClass())) return {};
  std::unique_ptr<TObject> instance(mclass->NewBare());
  if (!instance) return {};
  return static_cast<TBaseModel*>(instance.get())->DefaultExtension();
}

bool TBaseModel::Changed() {
  if (!fStoredDigest) return true;
  return StoredFormDigest() != fStoredDigest;
}

std::optional<std::uint64_t> TBaseModel::StoredFormDigest() {
  return WrittenDigest([this](TUntypedDataIO& io) { return LoadModelToUntyped(this, io); });
}

// ---------------------------------------------------------------------------------------------
// Texts and properties

std::string TBaseModel::NameAndType() const {
  return "\"" + fName + "\" (" + ClassNameToCaption(ClassName()) + ")";
}

std::string TBaseModel::Statistics() {
  return "Model Statistics (" + fName + " : " + ClassNameToCaption(ClassName()) + ")" + CR + "Description:" + CR +
         fDescription;
}

bool TBaseModel::SetBasicObjectProperty(const std::string& ObjectName, const std::string& PropertyName,
                                        const std::string& PropertyValue, std::string& error) {
  return SetObjectPropertyText(GetBasicModelObjects(), ObjectName, PropertyName, PropertyValue, error);
}

// ---------------------------------------------------------------------------------------------
// Stored form

bool TBaseModel::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("Name", fName);
  untyped.WriteNamedData("Description", fDescription);
  return untyped.WriteNamedDataByMethod("Objects", [this](TUntypedDataIO& io) { return WriteObjects(io); });
}

bool TBaseModel::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Name") return untyped.TryReadDataByAttribute(fName);
  if (dataname == "Description") return untyped.TryReadDataByAttribute(fDescription);
  if (dataname == "Objects") {
    if (ReadObjects(untyped)) return true;
    // A model without its objects, or with some of them, would pass for the model the file held:
    // the whole read fails here instead of passing over what is left of the value.
    untyped.FailRead("Could not read Named Data \"Objects\".");
    return false;
  }
  return false;
}

bool TBaseModel::ReadByNames(TUntypedDataIO& untyped) {
  bool objects = false;
  if (!untyped.ReadObjectDataByNames(
          [this, &objects](const std::string& name, TUntypedDataIO& io) {
            objects = objects || name == "Objects";
            return ReadByName(name, io);
          },
          *this, fName))
    return false;
  // Every model is stored with its "Objects", an empty model too: a record without them is a damaged
  // one (a length field grown over them, say), which would pass for an empty model and be saved
  // as one over the user's file.
  if (!objects) {
    untyped.FailRead("The model record holds no \"Objects\".");
    return false;
  }
  return true;
}

bool TBaseModel::LoadModelToUntyped(TBaseModel* model, TUntypedDataIO& untyped) {
  return TUntypedDataIO::TryWriteNamedObjectByClass(untyped, ModelObjectName, model);
}

bool TBaseModel::TryReadModelByClass(TUntypedDataIO& untyped, TBaseModel*& model) {
  model = nullptr;
  std::string name;
  if (!untyped.TryReadDataByAttribute(name) || name != ModelObjectName) return false;
  TObject* read = nullptr;
  const bool ok = TUntypedDataIO::TryReadObjectByClass(untyped, FindModelClass, read);
  // The lookup knows model classes only, so anything read is a model.
  auto* m = static_cast<TBaseModel*>(read);
  if (!ok) {
    // A half-read model is not handed out.
    DiscardModel(m);
    return false;
  }
  model = m;
  if (model) model->fReadRepairs = untyped.Repairs();
  return model != nullptr;
}

bool TLoadModelManager::Read(TUntypedDataIO& untyped) {
  untyped.RequireWholeFile();
  return TBaseModel::TryReadModelByClass(untyped, Model);
}

// ---------------------------------------------------------------------------------------------
// Files

bool TBaseModel::LoadModel(TModelClass mclass, const std::string& filename, TBaseModel*& model,
                           std::string& error, bool createifnofile) {
  model = nullptr;
  error.clear();
  TLoadModelManager manager;
  bool result = false;
  std::error_code ec;
  if (std::filesystem::exists(filename, ec)) {
    result = ReadUntypedDataFile(
        filename, ModelFileVersion, true, [&manager](TUntypedDataIO& io) { return manager.Read(io); }, error, true);
    if (result && !manager.Model) result = false;
    if (!result && error.empty()) error = "The file holds no model.";
  } else if (createifnofile) {
    try {
      manager.Model = NewModel(mclass, nullptr);
    } catch (...) {
      error = CaughtExceptionMessage();
    }
    result = manager.Model != nullptr;
    if (!result && error.empty()) error = "Not a model class.";
  }
  if (!result) {
    // Whatever a failed read built (a model read whole before a damaged end marker) goes too.
    DiscardModel(manager.Model);
    return false;
  }
  model = manager.Model;
  manager.Model = nullptr;
  model->UpdateIDCounters();
  model->MarkUnchanged();
  return true;
}

bool TBaseModel::LoadModelFromFile(const std::string& filename, TBaseModel*& model, std::string& error) {
  return LoadModel(TBaseModel::StaticClass(), filename, model, error, false);
}

bool TBaseModel::UnLoadModel(bool save, bool freeafter, const std::string& filename, TBaseModel*& model,
                             std::string& error) {
  bool result = true;
  if (save) {
    TLoadModelManager manager;
    manager.Model = model;
    result = WriteUntypedDataFile(filename, ModelFileVersion,
                                  [&manager](TUntypedDataIO& io) { return manager.Load(io); }, error, true);
    if (result && model && !freeafter) model->MarkUnchanged();
  }
  if (result && freeafter) {
    try {
      FreeAndNil(model);
    } catch (...) {
      // The model is gone even so; the caller learns that freeing its objects failed.
      model = nullptr;
      error += CaughtExceptionMessage();
      result = false;
    }
  }
  return result;
}

bool TBaseModel::DestroyModel(TBaseModel*& model, std::string& error) {
  if (!model) return true;
  bool result = false;
  try {
    result = model->DestroyAllObjects(error);
  } catch (...) {
    error += CaughtExceptionMessage();
  }
  try {
    FreeAndNil(model);
  } catch (...) {
    error += CaughtExceptionMessage();
    result = false;
  }
  model = nullptr;
  return result;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBaseModel)
    // "Objects" is checked by the reader itself, with a message of its own.
    .RecordKeys({"Name", "Description"})
    .Property("Name", &TBaseModel::Name, &TBaseModel::SetName)
    .Property("Description", &TBaseModel::Description, &TBaseModel::SetDescription)
    .Property("Translator", &TBaseModel::Translator, &TBaseModel::SetTranslator)
    .Method("LoadByNames", &TBaseModel::LoadByNames)
    .Method("ReadByNames", &TBaseModel::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TVisualModel)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TLoadModelManager)
VELTRA_END_CLASS

}  // namespace veltra
