// The problem's geometry commands: each wraps the geometry model's command of the same name with
// the model check, the name warnings, the log lines, the drawn primitives, the plot flags and the
// notification the forms wait for.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Analytics.h"
#include "BVP.Problem.h"
#include "BVP.Utils.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Veltra.Messages.h"

namespace veltra {

namespace {

// Shared by the refusal texts of the parametric curve, line on surface, parametric surface and
// parametric solid commands, so they all spell their parameters alike.
std::string Parameters(const TStringArray& pnames, const TStringArray& pvalues) {
  return NamesValuesToText(pnames, pvalues, false);
}

}  // namespace

// Writes the outcome of a trial to the information log. A failure is written even when its hint is
// empty, while a success is written only when the model had something to say, so a trial that
// succeeds with no hint leaves the log untouched. Without an information log nothing happens, and
// the caller still gets the result from TryCreateLogged.
void TPhysicalProblem::ShowTrialObject(bool success, const std::string& hint) {
  if (!success || !hint.empty()) {
    if (fInformationLog) fInformationLog->WriteHint(hint);
  }
}

// Common body of the TryCreate commands: check the model, run the trial, show the hint. A trial
// makes no log line through Error or Information here, sets no plot flags and sends no message to
// the forms, and it leaves fCreationRefusal as it was. The callables passed in use fGeometryModel
// without a test of their own, so the model check has to come before make is called.
bool TPhysicalProblem::TryCreateLogged(const std::function<TGeomObject*(std::string&)>& make) {
  if (!CheckGeometryModel()) return false;
  std::string hint;
  // The call fills hint through its reference, so it must finish before ShowTrialObject reads it.
  // The returned pointer is only compared with null and not kept; FreeTrialObject is the command
  // that has the model drop its trial object.
  const bool success = make(hint) != nullptr;
  ShowTrialObject(success, hint);
  return success;
}

// Common body of the Create commands. make runs the model's command and returns the new object or
// null, and failureLine builds the first line of the refusal. failureLine is called only after a
// failure, so a successful creation never pays for composing that text. Both callables capture
// their arguments by reference, which holds because they are run before this method returns and
// are not stored.
bool TPhysicalProblem::CreateLogged(const std::function<TGeomObject*(std::string&)>& make,
                                    const std::function<std::string()>& failureLine) {
  // Cleared before anything can fail, so after a success it is empty and a refusal from an earlier
  // command cannot be taken for one from this command.
  fCreationRefusal.clear();
  if (!CheckGeometryModel()) {
    // On this path only the refusal text is set; neither make nor failureLine is run, and no Error
    // call is made here.
    fCreationRefusal = GeometryModelNotLoaded;
    return false;
  }
  std::string errors;
  TGeomObject* object = make(errors);
  // The pointer alone decides success. The error text may be filled even when an object was made,
  // and is then passed on to be logged as a warning, not treated as a refusal.
  if (object) {
    GeometryObjectCreated(object, errors);
  } else {
    // The stored refusal and the logged error are the same text: the command's own line, a
    // carriage return, then the model's errors. For a point with coordinates 1, 2*a and 0 it
    // starts with "Could not create point by 1 2*a 0".
    fCreationRefusal = failureLine() + "\r" + errors;
    Error(fCreationRefusal);
  }
  return object != nullptr;
}

// Runs after every successful Create command and after an external object is accepted. It logs the
// object, makes its kind visible in the model's primitives, switches the plot to geometry and then
// tells the forms. The object is dereferenced at once, so it must not be null; the model and the
// plot parameters are tested, and the step for one that is absent is skipped.
void TPhysicalProblem::GeometryObjectCreated(TGeomObject* object, const std::string& errors) {
  Information("Geom object created : " + object->Name() + " (" + ClassNameToCaption(object->ClassName()) + ")" +
              "\r" + object->Information());
  // The object exists at this point, so the errors are told as a warning after the creation line.
  // An empty text adds no second entry.
  if (!errors.empty()) Warning("But error(s) occured:\r" + errors);
  if (fGeometryModel) {
    const TGeomBasic basic = object->GetGeomBasic();
    TGeomBasics primitives = fGeometryModel->Primitives();
    // A solid replaces the whole set of drawn primitives, while any other kind is added to it.
    // With points drawn, a new line gives points and lines; a new solid then leaves solids alone;
    // a surface made after that gives solids and surfaces.
    if (basic == TGeomBasic::gbSolid)
      primitives = TGeomBasics{TGeomBasic::gbSolid};
    else
      primitives.Include(basic);
    fGeometryModel->SetPrimitives(primitives);
  }
  if (fPlotParameters) {
    TProblemPlotObjects p = fPlotParameters->PlotObjects();
    // Boundary, boundary conditions and result are taken out and geometry is put in; any other
    // flag keeps its state. A plot showing only the boundary and a result therefore ends up
    // showing only the geometry.
    p = p - TProblemPlotObjects{ppoBoundary, ppoBoundaryConditions, ppoResult};
    p.Include(ppoGeometry);
    fPlotParameters->SetPlotObjects(p);
  }
  // Sent last, so that a form which redraws on this message finds the new primitives and plot
  // flags already in place.
  FormMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYADDED);
}

// --- the creation pairs ---

bool TPhysicalProblem::TryCreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                      const std::string& sx3, const std::string& LCSName) {
  // The pattern of the trial commands: the arguments go to the model's command unchanged, as text,
  // and e is the hint string owned by TryCreateLogged. Nothing is parsed or checked at this level.
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreatePoint(aName, sx1, sx2, sx3, LCSName, e);
  });
}
bool TPhysicalProblem::CreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                   const std::string& sx3, const std::string& LCSName) {
  // The pattern of the creating commands: the first callable does the work and the second words
  // the refusal from the same arguments. The refusal here names the three coordinates but not the
  // object's name or LCSName.
  return CreateLogged([&](std::string& e) { return fGeometryModel->CreatePoint(aName, sx1, sx2, sx3, LCSName, e); },
      [&] { return "Could not create point by " + sx1 + " " + sx2 + " " + sx3; });
}

bool TPhysicalProblem::TryCreatePointAtLine(const std::string& aName, const std::string& TargetLineName,
                                            const std::string& lc) {
  return TryCreateLogged([&](std::string& e) { return fGeometryModel->TryCreatePointAtLine(aName, TargetLineName, lc, e); });
}
bool TPhysicalProblem::CreatePointAtLine(const std::string& aName, const std::string& TargetLineName,
                                         const std::string& lc) {
  return CreateLogged([&](std::string& e) { return fGeometryModel->CreatePointAtLine(aName, TargetLineName, lc, e); },
      [&] {
        // For line L1 and an lc of 0.5 the text ends in "=L1 l=0.5", with the caption of the line
        // kind before the first equals sign.
        return "Could not create point by " + GeomKind(TGeomBasic::gbLine) + "=" + TargetLineName + " " + "l" + "=" +
               lc;
      });
}

bool TPhysicalProblem::TryCreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                                             const std::string& EndPointName, const std::string& LCSName) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateStraightLine(aName, BeginPointName, EndPointName, LCSName, e);
  });
}
bool TPhysicalProblem::CreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                                          const std::string& EndPointName, const std::string& LCSName) {
  // Begin comes before End in the call as in the refusal. Both are plain strings, so the compiler
  // would not notice them swapped.
  return CreateLogged([&](std::string& e) { return fGeometryModel->CreateStraightLine(aName, BeginPointName, EndPointName, LCSName, e); },
      [&] {
        return "Could not create Straight " + GeomKind(TGeomBasic::gbLine) + " by " + "Begin " +
               GeomKind(TGeomBasic::gbPoint) + "=" + BeginPointName + " End " + GeomKind(TGeomBasic::gbPoint) + "=" +
               EndPointName;
      });
}

bool TPhysicalProblem::TryCreateParametric3DCurve(const std::string& aName, const std::string& sx1,
                                                  const std::string& sx2, const std::string& sx3,
                                                  const std::string& LCSName, const TStringArray& pnames,
                                                  const TStringArray& pvalues) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateParametric3DCurve(aName, sx1, sx2, sx3, LCSName, pnames, pvalues, e);
  });
}
bool TPhysicalProblem::CreateParametric3DCurve(const std::string& aName, const std::string& sx1,
                                               const std::string& sx2, const std::string& sx3,
                                               const std::string& LCSName, const TStringArray& pnames,
                                               const TStringArray& pvalues) {
  return CreateLogged([&](std::string& e) {
        return fGeometryModel->CreateParametric3DCurve(aName, sx1, sx2, sx3, LCSName, pnames, pvalues, e);
      },
      [&] {
        // The parameters go on a line of their own after the carriage return, so the functions and
        // LCSName stay readable on the first line however many parameters there are.
        return "Could not create Parametric " + GeomKind(TGeomBasic::gbLine) + " by " + " " + sx1 + " " + sx2 + " " +
               sx3 + " " + LCSName + "\r" + Parameters(pnames, pvalues);
      });
}

bool TPhysicalProblem::TryCreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                                              const std::string& sf1, const std::string& sf2,
                                              const std::string& LCSName, const TStringArray& pnames,
                                              const TStringArray& pvalues) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateLineOnSurface(aName, TargetSurfaceName, sf1, sf2, LCSName, pnames, pvalues, e);
  });
}
bool TPhysicalProblem::CreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                                           const std::string& sf1, const std::string& sf2, const std::string& LCSName,
                                           const TStringArray& pnames, const TStringArray& pvalues) {
  // The target surface is passed by name and left to the model to find. Two function texts follow
  // it, against three for the curve in space.
  return CreateLogged([&](std::string& e) {
        return fGeometryModel->CreateLineOnSurface(aName, TargetSurfaceName, sf1, sf2, LCSName, pnames, pvalues, e);
      },
      [&] {
        return "Could not create Line on Surface by  " + TargetSurfaceName + " " + sf1 + " " + sf2 + " " + LCSName +
               "\r" + Parameters(pnames, pvalues);
      });
}

bool TPhysicalProblem::TryCreateParametric3DSurface(const std::string& aName, const std::string& sx1,
                                                    const std::string& sx2, const std::string& sx3,
                                                    const std::string& LCSName, const TStringArray& pnames,
                                                    const TStringArray& pvalues) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateParametric3DSurface(aName, sx1, sx2, sx3, LCSName, pnames, pvalues, e);
  });
}
bool TPhysicalProblem::CreateParametric3DSurface(const std::string& aName, const std::string& sx1,
                                                 const std::string& sx2, const std::string& sx3,
                                                 const std::string& LCSName, const TStringArray& pnames,
                                                 const TStringArray& pvalues) {
  // The argument list is the same as that of CreateParametric3DCurve, so calling the wrong one of
  // the two model commands would compile; the command name and the kind in the refusal are what
  // tell them apart.
  return CreateLogged([&](std::string& e) {
        return fGeometryModel->CreateParametric3DSurface(aName, sx1, sx2, sx3, LCSName, pnames, pvalues, e);
      },
      [&] {
        return "Could not create Parametric " + GeomKind(TGeomBasic::gbSurface) + " by " + " " + sx1 + " " + sx2 + " " +
               sx3 + " " + LCSName + "\r" + Parameters(pnames, pvalues);
      });
}

bool TPhysicalProblem::TryCreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                               const std::string& SecondLineName, const std::string& LCSName) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateTwoLineSurface(aName, FirstLineName, SecondLineName, LCSName, e);
  });
}
bool TPhysicalProblem::CreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                            const std::string& SecondLineName, const std::string& LCSName) {
  return CreateLogged([&](std::string& e) {
        return fGeometryModel->CreateTwoLineSurface(aName, FirstLineName, SecondLineName, LCSName, e);
      },
      [&] {
        // Only the two lines are named in the refusal; LCSName goes to the model but is not
        // repeated here.
        return "Could not create Two Line " + GeomKind(TGeomBasic::gbSurface) + " by " + "First " +
               GeomKind(TGeomBasic::gbLine) + "=" + FirstLineName + " Second " + GeomKind(TGeomBasic::gbLine) + "=" +
               SecondLineName;
      });
}

bool TPhysicalProblem::TryCreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                                const std::string& SecondLineName, const std::string& ThirdLineName,
                                                const std::string& FourthLineName) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateFourLineSurface(aName, FirstLineName, SecondLineName, ThirdLineName,
                                                    FourthLineName, e);
  });
}
bool TPhysicalProblem::CreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                             const std::string& SecondLineName, const std::string& ThirdLineName,
                                             const std::string& FourthLineName) {
  // The four lines are handed on in the order given, and the refusal numbers them First to Fourth
  // in that same order, so a user can see which position held which name.
  return CreateLogged([&](std::string& e) {
        return fGeometryModel->CreateFourLineSurface(aName, FirstLineName, SecondLineName, ThirdLineName,
                                                     FourthLineName, e);
      },
      [&] {
        // The kind's caption is fetched once because the text below uses it four times.
        const std::string line = GeomKind(TGeomBasic::gbLine);
        return "Could not create Four Line " + GeomKind(TGeomBasic::gbSurface) + " by " + "First " + line + "=" +
               FirstLineName + " Second " + line + "=" + SecondLineName + " Third " + line + "=" + ThirdLineName +
               " Fourth " + line + "=" + FourthLineName;
      });
}

bool TPhysicalProblem::TryCreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                                const std::string& DirectiveLineName) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateExtrudedSurface(aName, ExtrudedLineName, DirectiveLineName, e);
  });
}
bool TPhysicalProblem::CreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                             const std::string& DirectiveLineName) {
  // The extruded line comes first and the directive line second, in the trial, the creation and
  // the refusal alike.
  return CreateLogged([&](std::string& e) { return fGeometryModel->CreateExtrudedSurface(aName, ExtrudedLineName, DirectiveLineName, e); },
      [&] {
        return "Could not create Extruded " + GeomKind(TGeomBasic::gbSurface) + " by " + "Extruded " +
               GeomKind(TGeomBasic::gbLine) + "=" + ExtrudedLineName + " Directive " + GeomKind(TGeomBasic::gbLine) +
               "=" + DirectiveLineName;
      });
}

bool TPhysicalProblem::CreateSolid(const std::string& aName, const std::string& aMaterialName) {
  // A solid that is made here goes through GeometryObjectCreated like the other kinds, and so
  // narrows the drawn primitives to solids.
  return CreateLogged([&](std::string& e) { return fGeometryModel->CreateSolid(aName, aMaterialName, e); },
      [&] {
        return "Could not create " + GeomKind(TGeomBasic::gbSolid) + " by " + " Name = " + aName +
               " Material name = " + aMaterialName;
      });
}

bool TPhysicalProblem::TryCreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                                      const std::string& aMaterialName, const TStringArray& pvalues) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateCustomParametricSolid(aName, aClassName, aMaterialName, pvalues, e);
  });
}
bool TPhysicalProblem::CreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                                   const std::string& aMaterialName, const TStringArray& pvalues) {
  return CreateLogged([&](std::string& e) {
        return fGeometryModel->CreateCustomParametricSolid(aName, aClassName, aMaterialName, pvalues, e);
      },
      [&] {
        // This command receives parameter values without names, so they are listed with
        // StringArrayToText and not with the name and value helper used by the other parametric
        // commands.
        return "Could not create Custom Parametric " + GeomKind(TGeomBasic::gbSolid) + " by " + " Name = " + aName +
               " Class Name = " + aClassName + " Material name = " + aMaterialName +
               " Parameter Values = " + StringArrayToText(pvalues, false);
      });
}

bool TPhysicalProblem::TryCreateParametricSolid(const std::string& aName, const std::string& LCSName,
                                                const std::string& aMaterialName, const TStringArray& pnames,
                                                const TStringArray& pvalues, const TStringVectorArray& sfunctions) {
  return TryCreateLogged([&](std::string& e) {
    return fGeometryModel->TryCreateParametricSolid(aName, LCSName, aMaterialName, pnames, pvalues, sfunctions, e);
  });
}
bool TPhysicalProblem::CreateParametricSolid(const std::string& aName, const std::string& LCSName,
                                             const std::string& aMaterialName, const TStringArray& pnames,
                                             const TStringArray& pvalues, const TStringVectorArray& sfunctions) {
  return CreateLogged([&](std::string& e) {
        return fGeometryModel->CreateParametricSolid(aName, LCSName, aMaterialName, pnames, pvalues, sfunctions, e);
      },
      [&] {
        // The vector functions are written out under the component labels F1, F2 and F3, which
        // serve this text only and are not passed to the model's command.
        return "Could not create Parametric " + GeomKind(TGeomBasic::gbSolid) + " by " + " Name = " + aName +
               " System Name = " + LCSName + " Material name = " + aMaterialName +
               " Parameters = " + Parameters(pnames, pvalues) + " Functions = " +
               TTranslator::TransformVectorFunctionsToStr(TStringVector{"F1", "F2", "F3"}, sfunctions, false);
      });
}

// --- whole-model commands and queries ---

bool TPhysicalProblem::AddExternalGeometryObject(TGeomObject* instance) {
  // Takes an object made elsewhere, so no model command builds it. Once the model accepts it, it
  // gets the same log line, drawn primitives, plot flags and form message as a created one. On
  // refusal this method does not delete the instance.
  if (!CheckGeometryModel()) return false;
  // The null test comes first, so AddExternalObject is never called without an object; a null
  // instance ends in the error below.
  if (instance && fGeometryModel->AddExternalObject(instance)) {
    GeometryObjectCreated(instance, "");
    return true;
  }
  Error("Could not add External Geometry Object \"" + GetObjectTitle(instance) + "\"" + "\r" +
        GetObjectInformation(false, false, instance));
  return false;
}

// Adds the objects of another model file to the loaded geometry. The admit callback is handed to
// the model untouched. A false return means the model refused the addition; a true return can
// still come with a warning, since the error text may be filled on success too.
bool TPhysicalProblem::AddGeometryFromModelFile(const std::string& filename,
                                                const std::function<bool(const TStringArray& refusals)>& admit) {
  if (!fGeometryModel) {
    Error(GeometryModelNotLoaded);
    return false;
  }
  std::string added, error;
  // Counted before the addition, because afterwards the total includes the new objects. With 5
  // objects present, first is 5, which lets NoteSolidMaterials tell the earlier objects from those
  // added.
  const std::size_t first = fGeometryModel->Objects().size();
  if (!fGeometryModel->AddObjectsFromModelFile(filename, added, error, admit)) {
    Error("Could not add geometry model from " + filename + "\r" + error);
    return false;
  }
  // A solid the problem cannot solve is told before the renames and repairs, which may be many.
  NoteSolidMaterials(filename, first);
  Information("Geometry model \"" + added + "\" added from " + filename);
  // The objects renamed or repaired on their way in are told in the open's box.
  NoteRead(filename, "", fGeometryModel->AddedRepairs());
  // The repairs given to NoteRead above are also written to the log, one entry each.
  for (const std::string& repair : fGeometryModel->AddedRepairs()) Information(repair);
  // The copy, delete and merge messages spell it this way; the users' scripts match the text.
  if (!error.empty()) Warning("But error(s) ocuured:\r" + error);
  return true;
}

// Gives the geometry objects new IDs and keeps the linked models in step. The order matters: load
// the linked models, compress, announce the change, then save the models loaded here. A failure in
// the first two steps returns before anything is announced or saved. A false return after that
// means the IDs are already compressed but at least one model could not be saved.
bool TPhysicalProblem::CompressGeometryIDs() {
  if (!fGeometryModel) {
    Error(GeometryModelNotLoaded);
    return false;
  }
  // A link not in memory finds its object by ID, or by the identity a file of an earlier release
  // does not hold: after new IDs it could find nothing. Loaded, it is bound now.
  std::vector<TBaseModel*> loaded;
  if (!LoadDependentModelFiles(loaded)) {
    // An empty FileName means there is no refusal to report, so the message then ends without a
    // reason.
    const std::string why =
        ModelLoadRefusal().FileName.empty() ? std::string() : "\r" + ModelLoadRefusalText(ModelLoadRefusal());
    Error("Could not compress geometry object IDs: a model linked to the geometry could not be loaded" + why);
    return false;
  }
  if (!fGeometryModel->CompressObjectIDs()) {
    Error("Could not compress geometry object IDs");
    return false;
  }
  Information("Geometry object IDs compressed");
  // A change a save writes: the models loaded before name the old IDs in their files, and are written
  // with the rest.
  NotifyModelChanged(fGeometryModel);
  // The files of the models loaded here name the old IDs, which the geometry holds no longer: they are
  // written now, each link with its object's identity, which finds the object in the geometry as it
  // is and in its file as it was, whether or not the geometry is saved. (A model that was loaded
  // already is written when the user saves it.)
  bool saved = true;
  // The save stands to the left of the &&, so it runs for every model even after one has failed.
  // With three models of which the second fails, saved goes true, false, false, and the third is
  // still written. Turning the operands round would skip the rest after the first failure.
  for (TBaseModel* model : loaded) saved = SaveModelLogged(model, GetModelFileName(model->ClassType())) && saved;
  return saved;
}

// Empties the geometry model. The dependants are told first, then the model destroys its objects,
// and the forms are told only when that succeeded.
bool TPhysicalProblem::DestroyAllGeometryObjects() {
  if (!fGeometryModel) {
    Error(std::string("Could not destroy all geometry objects.\r") + GeometryModelNotLoaded);
    return false;
  }
  // The dependants let go of the objects while they still exist, as they do for a deletion.
  TGeomObjectArray all;
  // With no objects there is nothing for the dependants to release, so both notices are skipped;
  // the model's own command still runs.
  if (fGeometryModel->GetBasicObjects(TGeomBasic::gbBase, all) > 0) {
    GeometryObjectsRemoving(all);
    GeometryObjectsRemoved(all);
  }
  std::string error;
  const bool ok = fGeometryModel->DestroyAllObjects(error);
  if (ok) {
    Information("All geometry objects destroyed");
    // The objects are gone as after a deletion: lists of them must drop them.
    FormMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYDELETED);
  } else
    Error("Could not destroy all geometry objects.\r" + error + "\r" + "Some of objects are kept in the memory." +
          "\r" + "It may cause a memory leak.");
  return ok;
}

// Counts the objects of one kind. The list is filled only because GetBasicObjects asks for one;
// its return value is the count. Without a model the answer is 0 and nothing is logged, so it can
// be asked at any time.
int TPhysicalProblem::GetGeometryBasicNumber(TGeomBasic basic) const {
  if (!fGeometryModel) return 0;
  TGeomObjectArray items;
  return fGeometryModel->GetBasicObjects(basic, items);
}

// Adds up the counts of the kinds in the set: for points and lines, 3 points and 2 lines give 5.
// An empty set gives 0, and so does a problem with no geometry model.
int TPhysicalProblem::GetGeometryBasicsNumber(TGeomBasics basics) const {
  int count = 0;
  for (std::size_t i = 0; i < GeomBasicCount; ++i) {
    // The cast relies on the kinds being numbered from 0 without gaps up to GeomBasicCount; a kind
    // numbered outside that range would not be counted.
    const auto basic = static_cast<TGeomBasic>(i);
    if (basics.Contains(basic)) count += GetGeometryBasicNumber(basic);
  }
  return count;
}

// Returns -1 when there is no geometry model, so a caller must test for it before using the result
// as an ID.
int TPhysicalProblem::MaxGeomID() const { return fGeometryModel ? fGeometryModel->MaxObjectID() : -1; }

// Unlike the counting queries, this one goes through CheckGeometryModel, and it returns an empty
// string when that check fails.
std::string TPhysicalProblem::GetGeometryModelStatistics() {
  if (!CheckGeometryModel()) return {};
  return fGeometryModel->Statistics();
}

// Ends a series of trials by having the model free its trial object. Without a model it does
// nothing and reports nothing, so a form may call it while closing whether or not a trial was
// made.
void TPhysicalProblem::FreeTrialObject() {
  if (fGeometryModel) fGeometryModel->FreeTryObject();
}

}  // namespace veltra
