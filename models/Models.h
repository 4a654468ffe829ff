#pragma once
// The model container: one family of model objects (geometry objects, materials, boundary
// elements, results, sources and detectors) with the model's name, description and the formula
// translator it evaluates with, and the routines that move any model between memory and its file.
//
// Every model file has one layout, inside a typed data file of version 'A':
//   "Model", the model's class name (or "_NOTASSIGNED_"),
//   "Name" + string, "Description" + string, "Objects" + what the model's WriteObjects writes,
//   "_ENDOFD_".
// A model kind differs only in what it keeps under "Objects". Reading creates a bare instance of
// the stored class (looked up among the classes registered under TBaseModel, Models.Assembly.h);
// no Create runs, so a model read from a file has no translator until its owner sets one.
//
// Ownership: a model owns its objects and frees them when it is freed (through Free(), whose
// BeforeDestruction prelude calls DestroyAllObjects). It never owns its translator: the problem
// hands the same translator to all its models.
//
// The class functions (DefaultExtension) are virtual members answered by a bare instance;
// ModelClassDefaultExtension asks one for a class reference.

#include <cstdint>
#include <optional>
#include <string>

#include "BaseTypes.h"
#include "Graphix.OGL.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "Selection.h"

namespace veltra {

class TTranslator;
class TUntypedDataIO;
class TBaseModel;

// A class reference of the model family.
using TModelClass = TClass;
// An object found in a model's list; nil when there is none. The object itself, not the address
// of its list slot: any growth of the list would move the slot.
using PObject = TObject*;

// The version character of every model file.
inline constexpr Char ModelFileVersion = u'A';
// The name of the one object a model file holds.
inline constexpr const char* ModelObjectName = "Model";

class TBaseModel : public TPersistent {
  VELTRA_CLASS(TBaseModel, TPersistent)

  TBaseModel() = default;

  // --- construction (second phase) ---
  // Joins the ID counters of the model's object classes (ResetIDCounters: the new model holds no ID
  // yet), keeps the translator (without owning it) and names the model after its class without the
  // prefix letter.
  virtual void Create(TTranslator* aTranslator);
  void Create() override { Create(nullptr); }
  // Frees the model's objects and leaves its ID counters (their IDs are free again); the error
  // text of that is dropped.
  void BeforeDestruction() override;

  // --- the model protocol ---
  // The counters of the model's object classes (see ObjectIDs.h): Reset and Update make the model
  // one of their holders and recount them, so the next ID is past every ID of every live model of
  // the kind; Release (when the model goes) forgets it and recounts.
  virtual void ResetIDCounters() = 0;
  virtual void UpdateIDCounters() = 0;
  virtual void ReleaseIDCounters() {}
  virtual bool ReadObjects(TUntypedDataIO& untyped) = 0;
  virtual bool WriteObjects(TUntypedDataIO& untyped) = 0;
  virtual TObjectArray GetBasicModelObjects() = 0;
  virtual std::string NameAndType() const;
  virtual std::string Statistics();
  virtual void SelectAllBasicObjects(bool selected) = 0;
  // Empties the object list without freeing the objects.
  virtual bool JustDeleteObjects() = 0;
  virtual bool AddObjectsFromModelFile(const std::string& filename, std::string& ModelAdded,
                                       std::string& error) = 0;
  virtual bool CompressObjectIDs() = 0;
  virtual bool DestroyAllObjects(std::string& error) = 0;
  virtual PObject FindObjectByName(const std::string& aName) = 0;
  virtual bool MergeAndRemoveConnections(std::string& error) = 0;
  virtual bool NeedRestoreConnections() = 0;
  virtual bool RestoreConnections(bool trylater, std::string& error) = 0;
  // After RestoreConnections with the whole geometry at hand: frees the objects whose geometry object
  // is not there (deleted while this model was not loaded) and names them in names. A model whose
  // objects do not lie on geometry leaves none out.
  virtual int LeaveOutUnconnected(TStringArray& names) {
    names.clear();
    return 0;
  }
  virtual bool SetBasicObjectProperty(const std::string& ObjectName, const std::string& PropertyName,
                                      const std::string& PropertyValue, std::string& error);
  // A class function: the file extension (without the dot) of this kind of model.
  virtual std::string DefaultExtension() const { return "mdl"; }

  // --- stored form ---
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);

  // --- properties ---
  const std::string& Name() const { return fName; }
  void SetName(const std::string& value) { fName = value; }
  const std::string& Description() const { return fDescription; }
  void SetDescription(const std::string& value) { fDescription = value; }
  TTranslator* Translator() const { return fTranslator; }
  void SetTranslator(TTranslator* value) { fTranslator = value; }
  TObjectArray BasicModelObjects() { return GetBasicModelObjects(); }

  // --- moving models between memory and files ---
  // Reads a model file. The model is of the class stored in the file, whatever mclass is; mclass
  // only gives the class of the new model made when the file is missing and createifnofile is
  // set. A missing file otherwise fails with an empty error. A load that succeeds may still leave
  // the store's warnings in error. On failure the model is nil and nothing read is kept.
  static bool LoadModel(TModelClass mclass, const std::string& filename, TBaseModel*& model,
                        std::string& error, bool createifnofile);
  // LoadModel of any model class without creating one for a missing file.
  static bool LoadModelFromFile(const std::string& filename, TBaseModel*& model, std::string& error);
  // With save writes the model (the previous file stays whole when writing fails); with freeafter
  // frees the model after a successful write, or at once without save, and sets it nil.
  static bool UnLoadModel(bool save, bool freeafter, const std::string& filename, TBaseModel*& model,
                          std::string& error);
  // Frees the model and its objects; never raises. The variable is nil afterwards.
  static bool DestroyModel(TBaseModel*& model, std::string& error);
  // The items of a model file between the header and the end marker, into an open stream.
  static bool LoadModelToUntyped(TBaseModel* model, TUntypedDataIO& untyped);
  // Reads those items. True only when a model was read; on failure the model is nil.
  static bool TryReadModelByClass(TUntypedDataIO& untyped, TBaseModel*& model);
  // The repairs its reader made when the model was read (TUntypedDataIO::Repairs): the open shows
  // them in one box. Empty for a model made here.
  const TStringArray& ReadRepairs() const { return fReadRepairs; }

  // --- unsaved changes ---
  // Whether the model holds what its file does not: it is judged on what a save would write
  // (IO.Digest.h), against what the model held when it was last read, made (NewModel) or written
  // (UnLoadModel), so every change counts whatever command made it, and a selection or a drawing
  // does not. A model that never was any of these, or was marked so, counts as changed.
  bool Changed();
  // The model holds what its file holds: after a read, a creation or a write.
  void MarkUnchanged() { fStoredDigest = StoredFormDigest(); }
  // The model holds something else than its file (it was read from another model's file).
  void MarkChanged() { fStoredDigest.reset(); }
  // The mark as it stands, to be put back by RestoreChangeMark: a write to a file that is not the
  // model's own leaves what its own file holds as it was.
  std::optional<std::uint64_t> ChangeMark() const { return fStoredDigest; }
  void RestoreChangeMark(std::optional<std::uint64_t> mark) { fStoredDigest = mark; }

 private:
  // The digest of the model's stored form; none when its writer refuses it.
  std::optional<std::uint64_t> StoredFormDigest();

  std::string fName;
  std::string fDescription;
  TTranslator* fTranslator = nullptr;
  TStringArray fReadRepairs;
  std::optional<std::uint64_t> fStoredDigest;
};

// A model that can be drawn on the current screen.
class TVisualModel : public TBaseModel {
  VELTRA_CLASS(TVisualModel, TBaseModel)

  // No additional drawing unless a model kind has one.
  virtual TPlotMethod GetAdditionalObjectPlot() { return {}; }
  TPlotMethod AdditionalObjectPlot() { return GetAdditionalObjectPlot(); }
  // A class function: what the selection dialog calls to show which object is meant.
  virtual TVisualizeProcedure GetBasicObjectVisualization() const = 0;
  virtual void Plot() = 0;
  virtual void PlotAfterAll() = 0;
  virtual TBoundingBox CalculateBoundingBox() = 0;
};

// Carries a model into and out of the store's whole-file reader and writer; never owns it.
class TLoadModelManager : public TPersistent {
  VELTRA_CLASS(TLoadModelManager, TPersistent)

  TBaseModel* Model = nullptr;

  bool Load(TUntypedDataIO& untyped) { return TBaseModel::LoadModelToUntyped(Model, untyped); }
  // A model file holds the model and nothing else: its end marker must follow the model and end
  // the file.
  bool Read(TUntypedDataIO& untyped);
};

// A new model of the class, made through its Create(aTranslator) and unchanged from there on; nil for
// a class that is not a creatable model class.
TBaseModel* NewModel(TModelClass mclass, TTranslator* aTranslator);
// The default extension of a model class, asked of a bare instance; empty for a class that is
// not a creatable model class.
std::string ModelClassDefaultExtension(TModelClass mclass);

}  // namespace veltra
