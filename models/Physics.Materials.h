#pragma once
// The materials solids are made of. Every material has a name, a state of matter, a density, an
// effective atomic number Z and an effective electron density Z/A: the three numbers the transport
// engine needs. The isotropic solid also keeps elastic, thermal and electric constants with their
// derived values (Lame's coefficients, shear and bulk moduli, inverses) consistent whenever one of
// them is set, and converts between stress and strain tensors.
//
// One rule for every value: the range of each published property is declared once, in the class
// description. The setters (the inspector's and code's) refuse a value outside it naming the
// property, the material and the range, and change nothing; so does a setter whose value would
// leave another constant out of its own rule (a derived constant that is not a finite number, E
// from lambda and mu not above 0). The transport engine takes a material whose effective atomic
// number Z lies in 0 < Z <= 150, whose Z/A lies in 0 < Z/A <= 1 and whose density is a finite number
// not below 0 (above 0 for a mass material, 0 for vacuum): EngineRefusal tells the solver's set-up.
//
// Reading: a material read from a file is a bare instance holding exactly the stored keys, derived
// constants included; reading recomputes nothing. A record lacking a key its writer always writes
// (a file without "Rho", say) is refused, as is a number the program could never have written (a
// Z or Z/A that is not finite, a density not above 0). A constant an older release's setters took
// is kept as stored and written back as it is, even where today's setter refuses it (a Z of 200, a
// negative Z/A, a Poisson ratio of 0.5 from lambda, a Young's modulus below 0, an overflowed derived
// constant): the elastic, thermal and electric constants are not used by the transport, and the
// set-up refuses what the engine cannot take. The material model repairs names (Models.Material.h).
//
// Class functions (GetUnitMaterial) are virtual members answered by any instance, bare or made.

#include <functional>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Physics.h"
#include "Reflection.h"

namespace veltra {

class TUntypedDataIO;
class TBaseMaterial;

// A class reference of the material family.
using TMaterialClass = TClass;
using TMaterials = std::vector<TBaseMaterial*>;

// Why a material cannot be called name, taken aside ("" when it can): solids name their material,
// so a material needs a name without a blank at either end (ObjectNames.h).
std::string RefusedMaterialName(const std::string& name);
// The refusal of a name another material of the model has: Material already exists "NAME".
std::string MaterialExistsText(const std::string& name);

class TBaseMaterial : public TPersistent {
  VELTRA_CLASS(TBaseMaterial, TPersistent)

  // Name "BaseMaterial", Z 1, Z/A 0.5.
  void Create() override;

  virtual TPhysicalState GetState() const = 0;
  virtual TFloat GetDensity() const = 0;
  virtual std::string Information() const;
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  // A class function: a new material of this kind with its defaults; nil for kinds that have none.
  virtual TBaseMaterial* GetUnitMaterial() const { return nullptr; }
  // Why a value read from a file cannot stand (a number the program could never have written),
  // naming the key and the material; empty when every value can.
  virtual std::string RefusedStoredValue() const;
  // Why the transport engine cannot take the material (its Z, Z/A or density outside what the
  // class description declares), naming the property, the material and the range; empty when it can.
  std::string EngineRefusal() const;

  const std::string& Name() const { return fName; }
  // Refuses a name the rule of ObjectNames.h refuses, and one another material of the owning model
  // has ('Material already exists "NAME".'), with EConvertError.
  void SetName(const std::string& value);
  // The materials of the model that owns this one, whose names it must not take; nil while no
  // model owns it. The model sets it when it takes the material.
  void SetModelMaterials(const TMaterials* materials) { fModelMaterials = materials; }
  // The model's reader gives a material read under a name the rule refuses its repaired name.
  void SetStoredName(const std::string& value) { fName = value; }
  TFloat Z() const { return fZeffective; }
  // The engine takes Z, Z/A and the density as they stand: a value outside the declared range (0 <
  // Z <= 150, 0 < Z/A <= 1), or not a finite number, raises ERangeError naming the property, the
  // material and the range, and changes nothing.
  void SetZ(TFloat value);
  TFloat ZA() const { return fEeffective; }
  void SetZA(TFloat value);
  TFloat Density() const { return GetDensity(); }
  TFloat Rho() const { return GetDensity(); }
  TPhysicalState State() const { return GetState(); }

 protected:
  // Every number the material stores, in its key order.
  virtual void NumericFields(std::vector<TFloat*>& fields);
  // Why each of those numbers cannot stand after a change (in the same order, "" for one that can):
  // a setter may not leave a constant out of its rule that was within it before.
  virtual void ConstantRefusals(std::vector<std::string>& refusals) const;
  // Runs change, which sets property to the value it is given; when a constant that stood before no
  // longer does (a derived constant that overflowed, say), puts every number back and raises
  // EConvertError naming the property's own bound with the other constants as they are.
  void ChangeChecked(const char* property, TFloat value, const std::function<void(TFloat)>& change);

  std::string fName;
  TFloat fZeffective = 0;
  TFloat fEeffective = 0;

 private:
  const TMaterials* fModelMaterials = nullptr;
};

class TMassMaterial : public TBaseMaterial {
  VELTRA_CLASS(TMassMaterial, TBaseMaterial)

  // Density 1, then the constants that depend on it.
  void Create() override;
  TFloat GetDensity() const override { return fRho; }
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

  std::string RefusedStoredValue() const override;

  virtual void RecalculateConstants() = 0;
  // Accepts finite values above 0, then recalculates; any other raises ERangeError.
  virtual void SetDensity(TFloat value);
  void SetRho(TFloat value) { SetDensity(value); }

 protected:
  void NumericFields(std::vector<TFloat*>& fields) override;
  void ConstantRefusals(std::vector<std::string>& refusals) const override;

  TFloat fRho = 0;
};

class TGasMaterial : public TMassMaterial {
  VELTRA_CLASS(TGasMaterial, TMassMaterial)
  void Create() override;
  TPhysicalState GetState() const override { return psGas; }
};

class TIdealGas : public TGasMaterial {
  VELTRA_CLASS(TIdealGas, TGasMaterial)
  void RecalculateConstants() override {}
};

class TLiquidMaterial : public TMassMaterial {
  VELTRA_CLASS(TLiquidMaterial, TMassMaterial)
  void Create() override;
  TPhysicalState GetState() const override { return psLiquid; }
};

class TIdealLiquid : public TLiquidMaterial {
  VELTRA_CLASS(TIdealLiquid, TLiquidMaterial)
  void RecalculateConstants() override {}
};

class TSolidMaterial : public TMassMaterial {
  VELTRA_CLASS(TSolidMaterial, TMassMaterial)
  void Create() override;
  TPhysicalState GetState() const override { return psSolid; }

  virtual bool StressStrainSymmetric() const = 0;
  virtual TTenzor Stresses(const TTenzor& strains) const = 0;
  virtual TTenzor Strains(const TTenzor& stresses) const = 0;
  virtual TTenzor ThermalStresses(TFloat dt, const TTenzor& strains) const = 0;
  virtual TTenzor ThermalStrains(TFloat dt, const TTenzor& stresses) const = 0;
};

class TIsotropicSolid : public TSolidMaterial {
  VELTRA_CLASS(TIsotropicSolid, TSolidMaterial)

  // E 1, Nu 0.3, C 1, K 1, Epsilon 1 and AlphaT 1, then every derived constant.
  void Create() override;
  TBaseMaterial* GetUnitMaterial() const override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  void RecalculateConstants() override { RecalculateDiffusivity(); }

  bool StressStrainSymmetric() const override { return true; }
  TTenzor Stresses(const TTenzor& strains) const override;
  TTenzor Strains(const TTenzor& stresses) const override;
  TTenzor ThermalStresses(TFloat dt, const TTenzor& strains) const override;
  TTenzor ThermalStrains(TFloat dt, const TTenzor& stresses) const override;

  // --- the constants; each setter accepts its declared range and recalculates what depends on
  // it; any other value raises ERangeError naming the property, the material and the range ---
  virtual void SetYoungModulus(TFloat value);
  virtual void SetPoissonRatio(TFloat value);
  virtual void SetLameLambda(TFloat value);
  virtual void SetLameMu(TFloat value);
  virtual void SetHeatCapacity(TFloat value);
  virtual void SetHeatConductivity(TFloat value);
  virtual void SetShearModulus(TFloat value);
  virtual void SetPermittivity(TFloat value);
  virtual void SetThermalExpansion(TFloat value);

  TFloat E() const { return fE; }
  TFloat Nu() const { return fNu; }
  TFloat Lambda() const { return fLambda; }
  TFloat Mu() const { return fMu; }
  TFloat G() const { return fG; }
  TFloat Kh() const { return fKh; }
  TFloat C() const { return fC; }
  TFloat K() const { return fK; }
  TFloat Alpha() const { return fAlpha; }
  TFloat Epsilon() const { return fEpsilon; }
  TFloat AlphaT() const { return fAlphaT; }
  TFloat Ei() const { return fEi; }
  TFloat TwoMu() const { return f2Mu; }
  TFloat TwoMui() const { return f2Mui; }
  TFloat Alphai() const { return fAlphai; }
  TFloat SqrtAlphai() const { return fSqrtAlphai; }
  TFloat Epsiloni() const { return fEpsiloni; }

  virtual void RecalculateInverses();
  virtual void RecalculateDiffusivityInverses();
  virtual void RecalculateFromYoung();
  virtual void RecalculateFromLame();
  virtual void RecalculateFromShear();
  virtual void RecalculateDiffusivity();
  virtual void RecalculatePermittivityInverse();

  // Plain formulas on their arguments.
  static void GetLameConstants(TFloat E, TFloat Nu, TFloat& Lambda, TFloat& Mu);
  static void GetShearModulus(TFloat E, TFloat Nu, TFloat& G);
  static void GetElasticityModulus(TFloat Lambda, TFloat Mu, TFloat& E, TFloat& Nu);
  static void GetKirhgofRatioElasticity(TFloat E, TFloat Nu, TFloat& Kh);
  static void GetKirhgofRatioLame(TFloat Lambda, TFloat Mu, TFloat& Kh);
  static void GetAlpha(TFloat Rho, TFloat C, TFloat K, TFloat& Alpha);

 protected:
  void NumericFields(std::vector<TFloat*>& fields) override;
  void ConstantRefusals(std::vector<std::string>& refusals) const override;

 private:
  // Refuses value outside the range declared for property; else sets field to value and runs
  // recalculate (when given), all undone when another constant would no longer stand.
  void SetConstant(const char* property, TFloat value, TFloat& field, void (TIsotropicSolid::*recalculate)());

  TFloat fE = 0;
  TFloat fNu = 0;
  TFloat fLambda = 0;
  TFloat fMu = 0;
  TFloat fG = 0;
  TFloat fKh = 0;
  TFloat fC = 0;
  TFloat fK = 0;
  TFloat fAlpha = 0;
  TFloat fEpsilon = 0;
  TFloat fAlphaT = 0;
  TFloat fEi = 0;
  TFloat f2Mu = 0;
  TFloat f2Mui = 0;
  TFloat fAlphai = 0;
  TFloat fSqrtAlphai = 0;
  TFloat fEpsiloni = 0;
};

class TVacuum : public TBaseMaterial {
  VELTRA_CLASS(TVacuum, TBaseMaterial)
  void Create() override;
  TPhysicalState GetState() const override { return psVacuum; }
  // Vacuum has no density field: always 0.
  TFloat GetDensity() const override { return 0; }
  TBaseMaterial* GetUnitMaterial() const override;
};

class TPlasmaMaterial : public TBaseMaterial {
  VELTRA_CLASS(TPlasmaMaterial, TBaseMaterial)
  void Create() override;
  TPhysicalState GetState() const override { return psPlasma; }
};

}  // namespace veltra
