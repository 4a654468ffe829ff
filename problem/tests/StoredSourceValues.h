#pragma once
// Gives a source a value as a measuring file may hold it: the stored value is taken as it stands,
// past the range its setter keeps to (a NaN, an energy beyond the engine's tables). What a file
// read this way holds is what the set-up must refuse.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "BaseTypes.h"
#include "IO.Untyped.h"
#include "Measuring.Sources.h"

namespace veltra::testing {

// The key is the source's stored name of the value ("Energy", "EnergyOut", "Activity").
inline void StoreSourceValue(TSource& source, const std::string& key, TFloat value) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("veltra_source_value_" + std::to_string(::getpid()) + ".bin");
  {
    TUntypedDataFile out;
    out.SetName(path.string());
    ASSERT_TRUE(out.OpenToWrite());
    out.WriteDataFloat(value);
    out.Close();
  }
  TUntypedDataFile in;
  in.SetName(path.string());
  ASSERT_TRUE(in.OpenToRead());
  EXPECT_TRUE(source.ReadByName(key, in));
  in.Close();
  std::filesystem::remove(path);
}

// The same for the source's direction, stored as it stands.
inline void StoreSourceDirection(TSource& source, const TVector& direction) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("veltra_source_direction_" + std::to_string(::getpid()) + ".bin");
  {
    TUntypedDataFile out;
    out.SetName(path.string());
    ASSERT_TRUE(out.OpenToWrite());
    out.WriteData(direction);
    out.Close();
  }
  TUntypedDataFile in;
  in.SetName(path.string());
  ASSERT_TRUE(in.OpenToRead());
  EXPECT_TRUE(source.ReadByName("Direction", in));
  in.Close();
  std::filesystem::remove(path);
  ASSERT_EQ(source.Direction(), direction);
}

inline void StoreEnergy(TSource& source, TFloat energy) {
  StoreSourceValue(source, "Energy", energy);
  ASSERT_TRUE(source.Energy() == energy || (std::isnan(energy) && std::isnan(source.Energy())));
}

}  // namespace veltra::testing
