// Which of the two builds is being compiled (the 32-bit one or the 16-bit one), and its version.
#pragma once

// The build defines PENNA_16BIT for every target; a lone compile of a file defaults to 32-bit.
#ifndef PENNA_16BIT
#define PENNA_16BIT 0
#endif

// The version is the project's, passed in by the build.
#ifndef PENNA_VERSION
#error "PENNA_VERSION is set by the build (the project's version)"
#endif

namespace penna {

inline constexpr bool kSixteenBit = PENNA_16BIT;
inline constexpr const char* kVersion = PENNA_VERSION;

}  // namespace penna
