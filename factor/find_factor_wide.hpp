// The split the engine offers past two words: the quadratic sieve on
// numbers of up to kWideSieveBits bits, for a tool that holds them in a
// library of its own and sends it those the sieve takes sooner than curves.
#pragma once

#include <array>
#include <cstdint>

#include "factor/progress.hpp"

namespace tul {

// A number of up to four words, the least significant first.
using WideWords = std::array<uint64_t, 4>;

// 64 digits (2^212 is about 6.6 10^63): past them the sieve's values leave
// two words.
constexpr int kWideSieveBits = 212;

// n odd, composite, not a prime power, of 129 to kWideSieveBits bits, with
// no prime factor below 8167: a proper factor of n, or zero when the sieve
// gives up (which no test has seen it do). Only where the compiler has a
// 128-bit integer, as the two-word engine.
WideWords findFactorWide(const WideWords& n, Progress* progress = nullptr);

}  // namespace tul
