/*
 * Builds the editor windows of compound properties, each opened on a fixed sample value. Most
 * builders wrap the value in an object and hand it to Shown, which creates the form, runs its
 * Execute under a hook that hides the form at once, and returns the form for the caller to show.
 * The wrapped objects must outlive the form, so their release is tied to its destroyed signal and
 * deleting the window is all a caller does.
 */
#include "Screenshots.PropertyEditors.h"

#include "Analytics.Wrappers.h"
#include "BaseWrappers.h"
#include "CoordinateSystems.h"
#include "CoordinateSystems.Registry.h"
#include "FCR.Wrappers.h"
#include "UnitFBasisEditor.h"
#include "UnitFLCSEditor.h"
#include "UnitFParameterEditor.h"
#include "UnitFParametricVectorEditor.h"
#include "UnitFParametricVectorsEditor.h"
#include "UnitFRGBEditor.h"
#include "UnitFTypeKindEditor.h"
#include "UnitFVectorEditor.h"

namespace veltra {

namespace {

// The window shows the object as Execute does; its modal run ends at once, so the picture is
// taken of the window as the user first sees it. The object (and what it refers to) goes with
// the window.
template <class TWindow>
QWidget* Shown(TObject* value, const char* caption, std::function<void()> alsoFree = {}) {
  auto* form = CreateForm<TWindow>(TFormOwner::None());
  // The hook stays in force until it is replaced, so the previous one is put back right after
  // Execute; otherwise later modal runs would hide their windows too.
  TModalHook previous = SetModalHook([](TForm& f) { f.hide(); });
  form->Execute(value, caption);
  SetModalHook(std::move(previous));
  // The destroyed signal comes from a base-class destructor, after the form's own destructor has
  // run, so the form can use the value until then. The value goes before alsoFree, because it may
  // still point at what alsoFree releases.
  QObject::connect(form, &QObject::destroyed, [value, alsoFree] {
    Free(value);
    if (alsoFree) alsoFree();
  });
  return form;
}

}  // namespace

QWidget* SampleRGBEditorWindow() {
  auto* w = NewObject<TRGBWrapper>();
  w->Create(TRGB{0.5f, 0.4f, 0.4f});
  return Shown<TFRGBEditor>(w, "Filled Color");
}

QWidget* SampleVectorEditor() {
  auto* w = NewObject<TVectorWrapper>();
  w->Create(TVector{1.5, -2, 0.25});
  return Shown<TFVectorEditor>(w, "Position");
}

QWidget* SampleParametricVectorEditor() {
  auto* w = NewObject<TParametricVectorWrapper>();
  w->SetValue({"R*cos(t)", "R*sin(t)", "H*t/(2*Pi)"});
  return Shown<TFParametricVectorEditor>(w, "Functions");
}

QWidget* SampleParameterEditor() {
  auto* translator = NewObject<TTranslator>();
  const int first = translator->GetVariablesNumber();
  translator->AddVariables({"R", "H", "Alpha"}, {"0.5", "2", "Pi/4"});
  auto* w = NewObject<TParameterWrapper>();
  // The count taken before the adding serves as the index of the first new variable, which leaves
  // out any the translator already had: with 4 present, R, H and Alpha would be 4 to 6.
  w->Create(translator, first, first + 2);
  return Shown<TFParameterEditor>(w, "Parameters", [translator] { Free(translator); });
}

QWidget* SampleParametricVectorsEditor() {
  auto* functions = new TStringVectorArray{{"u", "v", "0"}, {"u", "0", "v"}, {"0", "u", "v"}};
  auto* w = NewObject<TStringVectorArrayWrapper>();
  w->Create(functions);
  return Shown<TFParametricVectorsEditor>(w, "Surface Functions", [functions] { delete functions; });
}

QWidget* SampleBasisEditor() {
  struct TBasis {
    TStringArray Names{"J0(k1*r)", "J1(k1*r)*cos(phi)", "J1(k1*r)*sin(phi)", "J2(k2*r)*cos(2*phi)"};
    TIntArray Numbers{0, 1, 2, 3};
    TBoolArray Selected{true, true, false, true};
  };
  auto* basis = new TBasis;
  auto* w = NewObject<TFCRBasisWrapper>();
  // The wrapper is given the addresses of three parallel arrays, one entry per basis function, so
  // the struct holding them is deleted only after the wrapper.
  w->Create(&basis->Names, &basis->Numbers, &basis->Selected);
  return Shown<TFBasisEditor>(w, "Basis", [basis] { delete basis; });
}

QWidget* SampleLCSEditor() {
  RegisterCoordinateSystems();
  auto* system = NewObject<TCylindricalSystem>();
  system->SetTranslation({0, 0, 1.5});
  system->SetEulerAngles({0, 90, 0});
  return Shown<TFLCSEditor>(system, "Coordinate Sytem");
}

// The inspector's property-kinds dialog with the inspector's default kinds ticked.
QWidget* SamplePropertyKindsEditor() {
  auto value = std::make_shared<TTypeKindClass>();
  value->SetKinds(DefaultObjectDataOptions().PropertyKinds);
  auto* form = CreateForm<TFTypeKindEditor>(TFormOwner::None());
  TModalHook previous = SetModalHook([](TForm& f) { f.hide(); });
  form->Execute(value.get(), "Property Kinds");
  SetModalHook(std::move(previous));
  // The empty slot exists for its capture: the connection holds a share of the value, which is
  // dropped when the form goes.
  QObject::connect(form, &QObject::destroyed, [value] {});
  return form;
}

}  // namespace veltra
