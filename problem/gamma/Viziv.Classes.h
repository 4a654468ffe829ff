#pragma once
// Every class family that the modelling program's files may name, registered in one call: the
// program and the fuzz target of the model files read with the same families, so a family that
// one of them gains the other reads as well. The windows' editors are registered by the program
// on top of these.

namespace veltra {

// The formula language, coordinate systems, geometry with its test objects, the models and
// materials, boundary sets and conditions, results, measuring, the gamma solver and problem and
// their built-in tests. Safe to call again.
void RegisterGammaProgramClasses();

}  // namespace veltra
