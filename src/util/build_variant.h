// Which of the two builds is being compiled: the 32-bit one or the 16-bit one.
#pragma once

// The build defines PENNA_16BIT for every target; a lone compile of a file defaults to 32-bit.
#ifndef PENNA_16BIT
#define PENNA_16BIT 0
#endif

namespace penna {

inline constexpr bool kSixteenBit = PENNA_16BIT;

}  // namespace penna
