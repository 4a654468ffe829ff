#pragma once
// The geometry object: the base of every point, line, surface, solid and plot mesh of a model. It
// carries an identity (ID and name), its own local coordinate system, display attributes and state,
// links to the objects built on it (owners) and to the sub-objects it makes (generated objects), a
// fixed drawing protocol on the current screen, and its keyed stored form. The free routines over
// arrays of geometry objects (searches, adding, deleting, plotting by kind, copying) live here too.
//
// Creation is two-phase: the C++ constructor only gives every field its zero value; Create() (or a
// class's own Create(args), reached through T::New(args)) runs the body that may call virtual
// methods. Objects read from a file are bare: no Create runs and no ID is taken. Destruction goes
// through Free(), whose BeforeDestruction() prelude unlinks the object from owners, generator and
// generated objects; the C++ destructor only releases memory.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BaseTypes.h"
#include "BaseWrappers.h"
#include "Geometry.Identities.h"
#include "ObjectIDs.h"
#include "ObjectNames.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"

namespace veltra {

class TBaseSystem;
class TUntypedDataIO;

enum class TGraphicsQuality : std::uint8_t { gqDefault, gqCoarse, gqMiddle, gqFine };
enum class TSignMode : std::uint8_t { smNone, smShowID, smShowName, smShowFullName };
enum class TGeomBasic : std::uint8_t { gbBase, gbPoint, gbLine, gbSurface, gbSolid };
VELTRA_ENUM_INFO(TGraphicsQuality, gqDefault, gqCoarse, gqMiddle, gqFine);
VELTRA_ENUM_INFO(TSignMode, smNone, smShowID, smShowName, smShowFullName);
VELTRA_ENUM_INFO(TGeomBasic, gbBase, gbPoint, gbLine, gbSurface, gbSolid);
using TGeomBasics = TSet<TGeomBasic>;
VELTRA_SET_INFO(TGeomBasics, TGeomBasic);

inline constexpr int GeomBasicCount = 5;

class TGeomObject;
using TGeomObjectArray = std::vector<TGeomObject*>;

// How a link another model stores (the identity of the object, its ID and name and the identity of
// the geometry it was made against) binds in a geometry when it stores no object identity (a file of
// an earlier release): by ID and name, by the ID alone, by ID and the name the object's earlier file
// stored (lmIDAndNameInOwn: the release that wrote it bound so, to the object that file held), or to
// nothing.
enum class TLinkMatch : std::uint8_t { lmIDAndName, lmID, lmNone, lmIDAndNameInOwn };
// An ID names one object only within the geometry that gave it: in the problem's own geometry file
// (ownFile) the link follows its ID alone into the geometry of its own identity, and binds as the
// geometry says its earlier release bound (earlier) when it stores no geometry identity, or when the
// geometry's file stored none (geometryIdentityGivenAtRead: an earlier release saved it again). Into
// another geometry (another problem's file, a copy) it binds where ID and name both match; into a
// geometry that stands in for a missing file, which never held what the link was made to, it binds
// to nothing.
TLinkMatch JudgedLinkMatch(const std::string& linkIdentity, const std::string& geometryIdentity,
                           bool geometryStandsIn, TLinkMatch earlier = TLinkMatch::lmIDAndName,
                           bool ownFile = false, bool geometryIdentityGivenAtRead = false);
using TGeomObjectClass = TClass;

// What only the drawing needs of a geometry object: its line width, its opacity (0..1) and the
// scale of its drawn vectors. The ranges are declared with the published properties; an older
// file's value outside is brought to its nearest bound when read.
inline constexpr double MinGeomLineWidth = 0.1, MaxGeomLineWidth = 100;
inline constexpr double MaxGeomVectorPlotScale = 1000;
// The range of the vector scale of every class that shows it; an object that does not (a point, a
// plot mesh keeping its object's copy) is read by the same range.
inline const TPropertyRange GeomVectorPlotScaleRange{0, MaxGeomVectorPlotScale, TOutOfRangeOnRead::NearestBound};
// The range of every component of a geometry object's colours (its point, line and filled colour
// rows): a typed colour outside is refused naming the row, an older file's opens within it.
inline const TPropertyRange GeomColourRange{0, 1, TOutOfRangeOnRead::NearestBound};

class TGeomObject : public TPersistent {
  VELTRA_CLASS(TGeomObject, TPersistent)

  TGeomObject() = default;
  ~TGeomObject() override;

  // --- construction (second phase) ---
  void Create() override;
  // Create(), then a private copy of sys as the local system (nil keeps the default one).
  virtual void Create(const TBaseSystem* sys);
  // The destruction prelude; runs inside Free() before the object is deleted.
  void BeforeDestruction() override;

  // --- identity ---
  int ID() const { return fID; }
  const std::string& Name() const { return fName; }
  // The object's own identity (NewIdentity): given when it is made or copied (SetNewID), kept through
  // renames, new IDs and its files; what links to the object binds by it. Empty for an object read
  // from a file that stored none, until its model gives it one.
  const std::string& ObjectIdentity() const { return fObjectIdentity; }
  void SetObjectIdentity(const std::string& value) { fObjectIdentity = value; }
  // An object read from a file that stored no identity for it (an earlier release's) is given a new
  // one, which no other object can have. It is marked as read so, with the name that file stored it
  // under (kept in its files from then on, "EarlierName"): a link of an earlier release, which stores
  // no object identity, binds only an object so marked, never one made since or copied.
  // The ID and name such a file stored it under (kept in its files, "EarlierID", "EarlierName"): the
  // links of that file name it so whatever IDs and names it has been given since (Compress IDs, a
  // rename), and a link saved while its identity is only given at a read names it so again.
  bool ReadWithoutIdentity() const { return fReadWithoutIdentity; }
  const std::string& EarlierName() const { return fEarlierName; }
  int EarlierID() const { return fEarlierID; }
  void MarkReadWithoutIdentity(int storedID, const std::string& storedName);
  // The ID and name a link to the object stores: those it was read under while its identity is only
  // given at this read (the link then stores no object identity), else its own.
  int LinkedID() const { return fIdentityGivenAtRead ? fEarlierID : fID; }
  const std::string& LinkedName() const { return fIdentityGivenAtRead ? fEarlierName : fName; }
  void ForgetReadWithoutIdentity();
  // Whether the identity was only given at this read: its geometry file does not hold it yet. A link
  // saved meanwhile stores what finds the object at the next open instead (no object identity).
  bool IdentityGivenAtRead() const { return fIdentityGivenAtRead; }
  void SetIdentityGivenAtRead(bool value) { fIdentityGivenAtRead = value; }
  // The object took at this read the identity a link stores (its file had dropped it): told once.
  bool IdentityTakenFromLink() const { return fIdentityTakenFromLink; }
  void SetIdentityTakenFromLink(bool value) { fIdentityTakenFromLink = value; }
  // The identity the file stored for the object when another object of the file stored it as well
  // (the object was given a new one): links of that identity bind the one of their ID and name. It is
  // kept in the object's files ("SharedIdentity"), as links saved before may still store it.
  const std::string& SharedStoredIdentity() const { return fSharedStoredIdentity; }
  void SetSharedStoredIdentity(const std::string& value) { fSharedStoredIdentity = value; }
  // Whether the object was given its new identity at this read (until its geometry is saved).
  bool IdentityRenewedAtRead() const { return fIdentityRenewedAtRead; }
  void SetIdentityRenewedAtRead(bool value) { fIdentityRenewedAtRead = value; }
  // The name the object was stored under, when its model's reader repaired it (empty otherwise): a
  // link of an earlier release names the object so.
  const std::string& NameAsRead() const { return fNameAsRead; }
  void SetNameAsRead(const std::string& value) { fNameAsRead = value; }
  // Within a model the name follows the model's rule (ObjectNames.h), and a name it breaks is refused
  // with EConvertError; outside a model any name is taken.
  virtual void SetName(const std::string& value);
  // Whether another object of the holding model bears a name; set by that model when it takes the
  // object in, empty while no model holds it.
  void SetNameTaken(TNameTaken taken) { fNameTaken = std::move(taken); }
  const TNameTaken& NameTaken() const { return fNameTaken; }
  // The kind as the name rule's messages name it.
  virtual std::string NameKind() const { return "geometry object"; }
  // Whether the holding model holds an object this one may refer to (the object it is built on, the
  // solid it measures), so that the reference is found again when the file is opened; set by that
  // model when it takes the object in, empty while no model holds it (every reference is then taken).
  using TReferenceHeld = std::function<bool(const TObject* referred)>;
  void SetReferenceHeld(TReferenceHeld held) { fReferenceHeld = std::move(held); }
  // Why value cannot be referred to through property: "" when the holding model holds it, or none
  // holds this object. Published as the judge of the rows that declare piResolves
  // (PropertyInvariants.h).
  std::string ReferenceRefusal(const std::string& property, TObject* value) const;

  // --- display attributes ---
  TGraphicsQuality Quality() const { return fQuality; }
  virtual void SetQuality(TGraphicsQuality value);
  TSignMode SignMode() const { return fSignMode; }
  virtual void SetSignMode(TSignMode value);
  virtual void SetAngleUnits(TAngleUnit value);
  virtual TAngleUnit GetAngleUnits() const;

  // While Selected the three colour readers answer the selection colour.
  virtual TRGB PColor() const;
  virtual void SetPColor(const TRGB& value);
  virtual void SetLColor(const TRGB& value);
  virtual TRGB LColor() const;
  virtual void SetFColor(const TRGB& value);
  virtual TRGB FColor() const;
  const TRGB& SColor() const { return fSColor; }
  void SetSColor(const TRGB& value) { fSColor = value; }
  const TRGB& FocusedColor() const { return fFocusedColor; }
  virtual void SetFocusedColor(const TRGB& value);
  void SetAllColors(const TRGB& colour);
  // The stored colours, whatever the selection (what files hold).
  const TRGB& StoredPColor() const { return fPColor; }
  const TRGB& StoredLColor() const { return fLColor; }
  const TRGB& StoredFColor() const { return fFColor; }

  // The setters of the three drawing values refuse (ERangeError) a value outside the range declared
  // for the published property, and keep the old one.
  virtual float LineWidth() const;
  virtual void SetLineWidth(float value);
  virtual float Alpha() const;
  virtual void SetAlpha(float value);
  virtual bool AlphaEnabled() const;
  virtual void SetAlphaEnabled(bool value);
  float VectorPlotScale() const { return fVectorPlotScale; }
  virtual void SetVectorPlotScale(float value);
  bool Filled() const { return fFilled; }
  virtual void SetFilled(bool value);
  bool Lined() const { return fLined; }
  virtual void SetLined(bool value);
  bool Pointed() const { return fPointed; }
  virtual void SetPointed(bool value);
  bool Vectored() const { return fVectored; }
  virtual void SetVectored(bool value);
  bool Edged() const { return fEdged; }
  virtual void SetEdged(bool value);
  bool Directioned() const { return fDirectioned; }
  virtual void SetDirectioned(bool value);
  bool Focused() const { return fFocused; }
  virtual void SetFocused(bool value);
  bool Selected() const { return fSelected; }
  virtual void SetSelected(bool value);
  bool BlockColor() const { return fBlockColor; }
  virtual void SetBlockColor(bool value);
  bool NeedReplot() const { return fNeedReplot; }
  virtual void SetNeedReplot(bool value);
  virtual bool MayBeTransparent() const;

  // The published colour wrappers: each read gives a new wrapper (the caller frees it); a write
  // goes through the virtual colour writer.
  TRGBWrapper* PointColor();
  void SetPointColor(TRGBWrapper* value);
  TRGBWrapper* LineColor();
  void SetLineColor(TRGBWrapper* value);
  TRGBWrapper* FilledColor();
  void SetFilledColor(TRGBWrapper* value);

  // --- local system (owned; writers keep a private copy) ---
  TBaseSystem* LocalSystem() const { return fLCSys; }
  // A copy of value becomes the object's system, judged as its Local System row judges it: a system
  // that is no number or lies beyond the drawable limit, or one that leaves the object or what is
  // built on it with a shape its create command refuses, is refused (ERangeError) and nothing changes.
  void SetLocalSystem(const TBaseSystem* value);
  // What SetLocalSystem does once judged: building an object, a file read and a give-back use it,
  // and each class keeps what follows its system (nodes, generated objects) here.
  virtual void SetLocalSystemUnjudged(const TBaseSystem* value);

  // --- geometry ---
  virtual TVector Center() const = 0;
  virtual TBoundingBox CalculateBoundingBox() const = 0;
  // Moving and turning change a copy of the system and give it to SetLocalSystem, so they are judged
  // as it is and everything that follows the system follows them. Nothing when there is no system.
  void Move(const TVector& dv);
  void MoveTo(const TVector& v);
  void Rotate(const TVector& da);
  virtual void ReFreshGeometry();
  virtual void ReFreshOnChange() = 0;
  void ReFreshOwners();
  virtual void ClearCachedGeometry();
  virtual void CalculateDirections();
  virtual void ReservedHook(bool value);

  // --- owners ---
  const TGeomObjectArray& Owners() const { return fOwners; }
  void AddOwner(TGeomObject* object);
  void DeleteOwner(TGeomObject* object);
  virtual bool AssignOwnership();
  virtual void RemoveReference(TGeomObject* object);
  void NotifyOwnersDestroyed();
  bool CanBeDeleted() const;
  // Depth first: the generator chain first, then each owner in order; nil when nothing matches.
  TGeomObject* FindFirstOwnerOrGenerator(TClass aClass) const;

  // --- generated objects ---
  bool IsGenerated() const { return fIsGenerated; }
  void SetIsGenerated(bool value);
  TGeomObject* Generator() const { return fGenerator; }
  void SetGenerator(TGeomObject* value);
  bool DestroyGenerated() const { return fDestroyGenerated; }
  void SetDestroyGenerated(bool value) { fDestroyGenerated = value; }
  virtual TClass GeneratedObjectsClass() const;
  virtual int GeneratedObjectsNumber() const;
  virtual TGeomObject* GetGeneratedObjects(int index) const;
  const TGeomObjectArray& GeneratedObjectsArray() const { return fGeneratedObjects; }
  virtual void CreateGeneratedObjects();
  virtual void PlaceGeneratedObjects();
  virtual void FreeGeneratedObjects();
  virtual void ForgetGeneratedObject(TGeomObject* object);
  virtual void LeaveGenerator();
  virtual void DetachGeneratedObjects();
  virtual void AttachGeneratedObjects();
  virtual void PassLocalSystemToGenerated();
  int SelectGenerated(bool selection, bool recursive);
  void AddToObjects(bool withGenerated, TGeomObjectArray& objects);

  // --- drawing on the current screen ---
  virtual void ApplyAlphaBlending();
  virtual void ApplyTransparency(bool use);
  virtual void ApplyInverseBlending();
  virtual void PreparePointDrawing(bool useAlpha);
  virtual void PrepareLineDrawing(bool useAlpha);
  virtual void PrepareFillDrawing(bool useAlpha);
  virtual void DrawSign();
  virtual void PlotDirections();
  virtual void PlotObject(bool useAlpha) = 0;
  virtual void Plot();
  virtual void Show();
  virtual void ShowOwners();
  virtual void ShowOwnersNeedReplot();
  virtual void Hide();
  virtual void PlotFocused();
  virtual void SaveColors();
  virtual void RestoreColors();
  virtual void SaveLineWidth();
  virtual void RestoreLineWidth();

  // --- the editing protocol of the object inspector ---
  virtual void ReFreshBeforeEditing();
  virtual void HideOldInstance();
  virtual void ReFreshAfterEditing();

  // --- identity, persistence and restoring links ---
  // The ID source of the object's class: the counter shared by plain geometry objects, unless a
  // class keeps a counter of its own. Create and SetNewID take IDs from here.
  virtual int NewObjectID() { return NextID(); }
  static int NextID();
  static void SetCurrentID(int value);
  static void ResetCurrentID();
  static int CurrentID();
  // The counter itself, for the models that hold its objects.
  static TObjectIDCounter& IDCounter();
  static int GetMaxID(const TGeomObjectArray& objects);
  static void UpdateCurrentID(const TGeomObjectArray& objects);
  static bool CompressIDs(TGeomObjectArray& objects);
  static bool SetNewID(TGeomObject* object);
  static bool SetNewIDs(TGeomObjectArray& objects);
  static bool SetCopyName(TGeomObject* copy);
  static bool SetCopyNames(TGeomObjectArray& copies);
  static bool TryLoadIDAttributesToUntyped(TUntypedDataIO& untyped, int OID, const std::string& OName);
  static bool TryReadIDAttributesFromUntyped(TUntypedDataIO& untyped, int& OID, std::string& OName);
  static void LoadIDAttributesArrayToUntyped(const TGeomObjectArray& objects, TUntypedDataIO& untyped);
  static bool ReadIDAttributesArrayFromUntyped(TUntypedDataIO& untyped, TIntArray& ids, TStringArray& names);
  static bool NeedRestoreObjects(const TGeomObjectArray& objects);
  static bool RestoreObjectsConnections(bool willtryagain, TGeomObjectArray& objects);
  // Owner lists read from a file are trusted only as far as the objects are really built on one
  // another: an owner of the array that is not built on the object (a line among its own owners,
  // a line and a surface each listed as the other's owner) would refresh without end or be told
  // of an object that is long gone. Such owners are dropped, the stored order of the others is
  // kept, and error gets one line per cycle ("Owner links form a cycle: A, B") or, without a
  // cycle, one line per object whose owners were refused. False when anything was refused.
  // Owners stored with an object that restores no references of its own (HoldsStoredOwners) are
  // linked first, so that they are checked too; one naming no object of the array is dropped with
  // the line "Object(s) not found for X".
  static bool RefuseFalseOwners(const TGeomObjectArray& objects, std::string& error);
  // For an object that nothing is built on (a boundary-element set, a source, a detector), every
  // owner it holds was linked from a file and is false: they are dropped with the same one line.
  bool RefuseEveryOwner(std::string& error);
  static bool RemoveObjectsOwnersAndRestoreInfo(bool generatedremove, TGeomObjectArray& objects);
  static void GetNotGenerated(const TGeomObjectArray& objects, TGeomObjectArray& items);
  static TGeomObject* NearestObject(const TGeomObjectArray& objects, const TCanonicLine& line);
  static TGeomObject* NearestObject(const TGeomObjectArray& objects, const TVector& base,
                                    const TVector& direction);
  static TGeomObject* RefocusObjects(int FocusedNumber, TGeomObjectArray& objects);
  static TGeomObject* RefocusObjects(TGeomObject* Focused, TGeomObjectArray& objects);
  static TGeomObject* RefocusObjects(const TCanonicLine& line, TGeomObjectArray& objects);
  static int UnfocusObjects(TGeomObjectArray& objects);

  virtual bool LoadIDAttributesToUntyped(TUntypedDataIO& untyped);
  virtual bool ReadIDAttributesFromUntyped(TUntypedDataIO& untyped);
  bool LoadOwnersAttributes(TUntypedDataIO& untyped);
  virtual bool LoadGeneratedToUntyped(TUntypedDataIO& untyped);
  virtual bool ReadGeneratedFromUntyped(TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);
  bool NeedRestoreConnections() const { return fNeedRestoreConnections; }
  // Owners read from a file that RestoreConnections will not link, as the object restores no
  // references (a point, a curve or a surface given by formulas): only RefuseFalseOwners does.
  bool HoldsStoredOwners() const { return !fNeedRestoreConnections && !fRestoreOwnersIDs.empty(); }
  virtual bool RestoreConnections(bool willtryagain, const TGeomObjectArray& objects);
  virtual bool RestoreGeometryConnections(const TGeomObjectArray& objects);

  // The single-reference restore operations of objects that refer to one geometry object.
  void ClearRestoreGeometryInfo();
  void SetRestoreGeometryInfo(const std::string& name, int id);
  void AssignRestoreGeometryInfo(TGeomObject* geom);
  void LoadGeometryIDAttributesToUntyped(TGeomObject* geom, TUntypedDataIO& untyped);
  // Binds the stored reference: to the object of the stored object identity when there is one;
  // else by ID and name, or by the ID alone where the link was judged to be made against the geometry
  // it is restored in (JudgeRestoreGeometry).
  bool FindRestoreGeometry(const TGeomObjectArray& objects, TGeomObject*& geom);
  // The identity of the object the stored reference names; empty when unknown (a file of an earlier
  // release).
  const std::string& RestoreObjectIdentity() const { return fRestoreObjectIdentity; }
  void SetRestoreObjectIdentity(const std::string& value) { fRestoreObjectIdentity = value; }
  // The identities of a link to geom (the bound object, nil for none), written after its ID and name:
  // the geometry's ("GeometryIdentity") and the object's ("LinkedObjectIdentity"), and for an object
  // first read from a file of an earlier release the ID and name that file stored it under
  // ("LinkedEarlierID", "LinkedEarlierName").
  void LoadLinkIdentitiesToUntyped(const TGeomObject* geom, TUntypedDataIO& untyped) const;
  // Reads any of those keys; false for any other.
  bool ReadLinkIdentity(const std::string& dataname, TUntypedDataIO& untyped);
  // The identity of the geometry model the stored reference was made against; empty when unknown (a
  // file of an earlier release). An ID names one object only within one geometry's history: a link
  // made against another geometry (another file, a stand-in for a missing one) binds by ID and name.
  const std::string& RestoreGeometryIdentity() const { return fRestoreGeometryIdentity; }
  void SetRestoreGeometryIdentity(const std::string& value) { fRestoreGeometryIdentity = value; }
  // Judges the stored reference against the geometry it is to be restored in, before the restore.
  // In the problem's own geometry file (ownFile) a link that stores no object identity binds only an
  // object read from a file that stored none (ReadWithoutIdentity), and one whose stored identity
  // matches nothing an object whose identity was only given at this read, which takes the link's. An
  // object identity the release before this one drew from the object's ID and name is none.
  void JudgeRestoreGeometry(const std::string& geometryIdentity, bool geometryStandsIn,
                            TLinkMatch earlier = TLinkMatch::lmIDAndName, bool ownFile = false,
                            bool geometryIdentityGivenAtRead = false);
  TLinkMatch RestoreMatch() const { return fRestoreMatch; }
  // Whether the last restore bound by ID and name alone outside the geometry the link was made in:
  // a face so bound must also lie on the solid the link names.
  bool RestoredByIDAndName() const { return fRestoredByIDAndName; }
  // Whether the last restore found an object of what the link stores that the dependant does not lie
  // on (another object under that ID and name): it stays unconnected for that reason, not for want of
  // an object.
  bool RestoreMisfit() const { return fRestoreMisfit; }
  // The geometry object another model's object (a mesh, a source, a detector) is bound to; nil for none
  // and for the objects of the geometry itself.
  virtual TGeomObject* LinkedGeometryObject() const { return nullptr; }
  // The class of what the stored reference binds: another model's object binds only one of it.
  virtual TClass LinkedClass() const { return TGeomObject::StaticClass(); }
  // Whether the object lies on (or in) target, judged on target's exact geometry: what a link bound by
  // what it stores of a file, not by an identity, must show before it binds.
  virtual bool LiesOnLinked(TGeomObject&) const { return true; }
  // Whether the last bind replaced copies the object stores of what it is bound to (a source's
  // measures of its solid) that were not that object's: to be told once, so false afterwards.
  virtual bool TakeCopiesRepairedAtBind() { return false; }
  // The ID of the one stored reference, -1 when none is stored.
  int StoredGeometryID() const { return fRestoreGeometryIDs.empty() ? -1 : fRestoreGeometryIDs[0]; }
  const TIntArray& RestoreOwnersIDs() const { return fRestoreOwnersIDs; }
  const TStringArray& RestoreOwnersNames() const { return fRestoreOwnersNames; }
  const TIntArray& RestoreGeometryIDs() const { return fRestoreGeometryIDs; }
  const TStringArray& RestoreGeometryNames() const { return fRestoreGeometryNames; }

  TGeomBasic GetGeomBasic() const;
  virtual std::string Information() const;
  virtual TStringArray Details() const;

 protected:
  // A record read back in place (TUntypedDataIO::ReadsInPlace) into the object that wrote it leaves
  // its links as they stand: the objects it is built on and its owners are linked, its record holds
  // them as IDs and names to restore, and whether it frees what it generated is its holder's. The
  // reader of a record keeps them while it lives, when the read is in place.
  class TKeptLinks {
   public:
    TKeptLinks(TGeomObject& object, bool inPlace);
    ~TKeptLinks();
    TKeptLinks(const TKeptLinks&) = delete;
    TKeptLinks& operator=(const TKeptLinks&) = delete;

   private:
    TGeomObject* fObject;
    TGeomObjectArray fOwners;
    bool fNeedRestoreConnections = false;
    TIntArray fRestoreOwnersIDs;
    TStringArray fRestoreOwnersNames;
    TIntArray fRestoreGeometryIDs;
    TStringArray fRestoreGeometryNames;
    std::string fRestoreGeometryIdentity;
    std::string fRestoreObjectIdentity;
    int fRestoreEarlierID = -1;
    std::string fRestoreEarlierName;
    TLinkMatch fRestoreMatch = TLinkMatch::lmIDAndName;
    TGeomObject* fGenerator = nullptr;
    bool fIsGenerated = false;
    bool fDestroyGenerated = false;
  };

  virtual void CreateDefaultSystem();
  // Reads the record's keys by ReadByName, then judges the keys that name an object only as a pair
  // (KeepStoredPair): every reader of a geometry object's record reads it so.
  bool ReadRecordByNames(TUntypedDataIO& untyped);
  // The stored references as read, for subclasses that store the objects they are built on.
  void SetRestoreGeometryPair(int index, int id, const std::string& name);
  // A private copy of sys as the local system (nil for nil), nothing else.
  void CopyLocalSystem(const TBaseSystem* sys);

  int fID = 0;
  std::string fName;
  std::string fObjectIdentity;
  bool fReadWithoutIdentity = false;
  std::string fEarlierName;
  int fEarlierID = -1;
  bool fIdentityGivenAtRead = false;
  bool fIdentityTakenFromLink = false;
  std::string fSharedStoredIdentity;
  bool fIdentityRenewedAtRead = false;
  // Which keys of the pairs judged at the end of a read the record held.
  enum : std::uint8_t { EarlierIDRead = 1, EarlierNameRead = 2, LinkedEarlierIDRead = 4, LinkedEarlierNameRead = 8 };
  std::uint8_t fPairKeysRead = 0;
  std::string fNameAsRead;
  TNameTaken fNameTaken;
  TReferenceHeld fReferenceHeld;
  TGeomObjectArray fOwners;
  TGraphicsQuality fQuality = TGraphicsQuality::gqDefault;
  TSignMode fSignMode = TSignMode::smNone;
  TRGB fPColor{0, 0, 0};
  TRGB fLColor{0, 0, 0};
  TRGB fFColor{0, 0, 0};
  TRGB fPColor_{0, 0, 0};
  TRGB fLColor_{0, 0, 0};
  TRGB fFColor_{0, 0, 0};
  bool fBlockColor = false;
  TRGB fFocusedColor{0, 0, 0};
  TRGB fSColor{0, 0, 0};
  bool fVectored = false;
  float fVectorPlotScale = 0;
  bool fFilled = false;
  bool fLined = false;
  bool fPointed = false;
  bool fEdged = false;
  bool fDirectioned = false;
  bool fFocused = false;
  bool fSelected = false;
  TAngleUnit fAngleUnits = auRadian;
  float fAlpha = 0;
  bool fAlphaEnabled = false;
  float fLineWidth = 0;
  float fLineWidth_ = 0;
  bool fNeedReplot = false;
  TBaseSystem* fLCSys = nullptr;  // owned
  bool fNeedRestoreConnections = false;
  TIntArray fRestoreOwnersIDs;
  TStringArray fRestoreOwnersNames;
  TIntArray fRestoreGeometryIDs;
  TStringArray fRestoreGeometryNames;
  std::string fRestoreGeometryIdentity;
  std::string fRestoreObjectIdentity;
  // The ID and name the linked object's file stored it under when the object was first read from a
  // file of an earlier release (it bears them again when that file is put back); -1 and empty for
  // none.
  int fRestoreEarlierID = -1;
  std::string fRestoreEarlierName;
  TLinkMatch fRestoreMatch = TLinkMatch::lmIDAndName;
  bool fRestoreInOwnFile = false;
  bool fRestoredByIDAndName = false;
  bool fRestoreMisfit = false;
  bool fIsGenerated = false;
  TGeomObject* fGenerator = nullptr;
  TGeomObjectArray fGeneratedObjects;
  bool fDestroyGenerated = false;
};

// A new object of class T made by its Create(args...); freed when that raises, with what it had
// generated by then (nothing else holds those yet).
template <class T, class... Args>
T* NewGeomObject(Args&&... args) {
  T* object = new T();
  try {
    object->Create(std::forward<Args>(args)...);
  } catch (...) {
    if constexpr (requires { object->SetDestroyGenerated(true); }) object->SetDestroyGenerated(true);
    Free(object);
    throw;
  }
  return object;
}

// --- kind tables ---
extern const std::array<const char*, GeomBasicCount> GeomBasicNames;
extern const std::array<const char*, GeomBasicCount> GeomBasicCaptions;
// The class of each kind; nil for gbBase and for a kind whose class is not yet registered.
const std::array<TClass, GeomBasicCount>& GeomBasicClasses();
// Sets the class that stands for a kind (done once, by the geometry registration).
void SetGeomBasicClass(TGeomBasic basic, TClass aClass);
TGeomBasic GetClassGeomBasic(TClass aClass);
TClass GetGeomBasicClass(TGeomBasic basic);

// --- free operations on arrays of geometry objects ---
int IndexOfGeomObject(const TGeomObject* object, const TGeomObjectArray& objects);
// The object of the ID and name (the name it bears or, when its reader repaired it, the one it was
// stored under); failing that, when followsID (the ID was given by the geometry the objects are of),
// the object of the ID alone: an object renamed since the link was stored is still the one. -1 when none.
int IndexOfGeomObjectByIDAndName(int id, const std::string& name, const TGeomObjectArray& objects,
                                 bool followsID = true);
// The object a link binds to: the one of its object identity when it stores one (id, then only
// looked at first), whatever geometry holds it; else as judged (JudgedLinkMatch), among the objects
// read without an identity only when readWithoutIdentity. -1 for none.
int IndexOfLinkedGeomObject(int id, const std::string& name, const std::string& objectIdentity, TLinkMatch match,
                            const TGeomObjectArray& objects, bool readWithoutIdentity = false);
// The object a link of the identity binds to: of two objects the file stored with it (one was given a
// new identity at the read), the one of the link's ID and name; -1 for none (and when neither is).
int IndexOfGeomObjectByLinkIdentity(const std::string& identity, int id, const std::string& name,
                                    const TGeomObjectArray& objects);
// Of the objects whose identity was only given at this read, the one a link binds as judged; -1 for
// none.
int IndexOfGeomObjectGivenItsIdentityAtRead(int id, const std::string& name, TLinkMatch match,
                                            const TGeomObjectArray& objects, TClass linked = nullptr);
// What a stored link names its object by: its ID and name, its identity (empty when unknown), and
// the ID and name the object's earlier file stored it under (-1 and empty when none).
struct TStoredLinkKey {
  int ID = -1;
  std::string Name;
  std::string Identity;
  int EarlierID = -1;
  std::string EarlierName;
  // The class of what the link binds (nil for any): an object of another class bearing its ID and name
  // is never it.
  TClass Class = nullptr;
};
// The object a stored link binds to as judged (IndexOfLinkedGeomObject). In the problem's own file
// (ownFile), a link whose identity no object has binds the object of the ID and name its earlier file
// stored it under, or of its own, whose identity was only given at this read (an earlier release saved
// the file again, or the file was put back): that object is to take the link's identity
// (TakeLinkIdentity) once the caller has judged it the one. Into another geometry, where a caller that judges whether the
// dependant lies on what it binds asks so (judgesEvidence), a link whose identity no object has binds
// by ID and name as a link that stores none: by the ID and name its object's earlier file stored it
// under, else its own. byIDAndName tells whether a link of an identity bound either way. -1 for none.
int IndexOfStoredLink(const TStoredLinkKey& link, TLinkMatch match, const TGeomObjectArray& objects, bool ownFile,
                      bool& byIDAndName, bool judgesEvidence = false);
// The object takes the identity a link stores, and is marked so (IdentityTakenFromLink).
void TakeLinkIdentity(TGeomObject& taker, const std::string& identity);
// The object of the identity; -1 for none (and for an empty identity).
int IndexOfGeomObjectByIdentity(const std::string& identity, const TGeomObjectArray& objects, int hintID = -1);
int IndexOfGeomObjectByName(const std::string& name, const TGeomObjectArray& objects);
// The first index whose object has the ID, -1 when none (and for a negative ID).
int IndexOfGeomObjectByID(int id, const TGeomObjectArray& objects);
int IndexesOfGeomObjects(const TIntArray& ids, const TStringArray& names, const TGeomObjectArray& objects,
                         TIntArray& indexes);
void AddObjectsTo(const TGeomObjectArray& objects, bool withGenerated, TGeomObjectArray& target);
void AddGeneratedObjects(TGeomObjectArray& objects);
bool AddObjectsWithNewIDs(TGeomObjectArray& objects, bool withGenerated, TGeomObjectArray& target);
int SetObjectsSelected(bool selected, const TGeomObjectArray& objects);
bool RemoveGeomObject(const TGeomObject* object, TGeomObjectArray& objects);
int RemoveGeomObjects(const TGeomObjectArray& toRemove, bool flag, TGeomObjectArray& objects);
bool DeleteGeomObject(TGeomObject* object, bool destroy, TGeomObjectArray& objects);
int DeleteGeomObjects(const TGeomObjectArray& toDelete, bool destroy, TGeomObjectArray& objects);
bool DestroyGeomObjects(TGeomObjectArray& objects, std::string& errors);
// Orders the objects so that each comes after every object of the array it is built on (its
// owners and its generator after it); where the links leave a choice, the order is kept. DestroyGeomObjects, which
// frees from the last, then frees every object before what it is built on, while those are still
// there to hear that it is gone. Objects whose owners form a cycle come last, in their order.
void OrderBuiltOnFirst(TGeomObjectArray& objects);
// Frees objects that may be built on one another; the array holds every object that any of them
// generates (AddGeneratedObjects). Each goes before what it is built on, a generator before what it
// generated; where the links leave a choice, stored objects go first (last to first), then generated
// ones. No generator frees what it generated itself, so every object goes once, whether it was read
// whole or its read failed half-way. The array is emptied; errors as DestroyGeomObjects.
bool DestroyLinkedGeomObjects(TGeomObjectArray& objects, std::string& errors);
TStringArray GetSelectedObjectsDetails(const TGeomObjectArray& objects);
void PlotGeomObjects(const TGeomObjectArray& objects, bool withFocused);
void PlotFocusedObjects(const TGeomObjectArray& objects);
void PlotBasicObjects(TGeomBasic basic, const TGeomObjectArray& objects, bool withFocused);
bool IsNonBasicObject(const TGeomObject* object);
void PlotNonBasicObjects(const TGeomObjectArray& objects);
int CountSelectedObjects(const TGeomObjectArray& objects);
int CountSelectedBasicObjects(const TGeomObjectArray& objects, TGeomBasic basic);
bool IsNotGenerated(TObject* object);
void FocusGeomObject(TGeomObject* object, bool focus);

// Reads an Integer item holding the ordinal of an enumeration of count values. An ordinal outside
// the enumeration is damaged data: refused (false), and value keeps what it had.
bool ReadStoredOrdinal(TUntypedDataIO& untyped, int count, std::uint8_t& value);
template <class E>
bool ReadStoredOrdinal(TUntypedDataIO& untyped, int count, E& value) {
  auto ordinal = static_cast<std::uint8_t>(value);
  if (!ReadStoredOrdinal(untyped, count, ordinal)) return false;
  value = static_cast<E>(ordinal);
  return true;
}
// Raises EObjectIDsExhausted, adding nothing, when the copies would need more IDs than are left.
bool CopyGeomObjects(const TGeomObjectArray& objects, TGeomObjectArray& target, int& sourceCount, int& addedCount);

// A new system of the class geometry objects take by default (Cartesian).
TBaseSystem* NewDefaultSystem();

}  // namespace veltra
