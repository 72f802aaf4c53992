// Expectations that differ between the 32-bit and the 16-bit build: every such test runs in both test
// binaries and takes the value of the build it was compiled for.
#pragma once

#include <string>

#include "util/build_variant.h"

namespace penna::test_support {

// One expectation, keyed by the build.
template <class T>
struct PerBuild {
  T bit32;
  T bit16;
  const T& operator()() const { return kSixteenBit ? bit16 : bit32; }
};

template <class T>
PerBuild(T, T) -> PerBuild<T>;

// The settings file of the program "penna".
inline const std::string kSettingsFile = PerBuild<std::string>{"penna.ini", "penna.INI"}();

}  // namespace penna::test_support
