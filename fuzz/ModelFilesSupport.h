#pragma once
// What the model-file target and the seed writer share: the class families with which every model
// file and the problem file are read (the modelling program's own registration), and how a file is
// told to be a model file.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Models.Fictitious.h"
#include "Viziv.Classes.h"
#include "WindowHooks.h"

namespace veltra::fuzz {

// The modelling program's own families, and the fictitious model that the viewer reads as well.
// Nobody watches a progress window here and thousands of files are read a second: the progress
// threads of long reads open theirs (a headless one) without the usual delay.
inline void InitializeModelFileReading() {
  RegisterGammaProgramClasses();
  RegisterFictitiousModelClasses();
  TWindowHooks hooks = WindowHooks();
  hooks.ProgressShowDelay = 0;
  InstallWindowHooks(hooks);
}

// The name of the problem whose file the target reads.
inline constexpr const char* ProblemName = "Fuzz";

// A model file begins its body with the named object "Model" (the problem file with its own keys):
// the string item of that name is looked for among the first bytes.
inline bool IsModelFile(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t item[] = {'_', 'D', '_', 'S', 'T', 'R', '_', '_', 5, 0, 0, 0,
                                      'M', 0,   'o', 0,   'd', 0,   'e', 0,   'l', 0};
  const std::uint8_t* end = data + std::min<std::size_t>(size, 128);
  return std::search(data, end, std::begin(item), std::end(item)) != end;
}

}  // namespace veltra::fuzz
