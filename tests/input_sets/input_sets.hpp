// The classes of input on which the engine is measured and checked against
// `factor`, drawn from a seeded generator so every run sees the same.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace tul::inputs {

constexpr uint64_t kInputLimit = 9000000000000000000u;  // every value is below this

enum class InputClass {
    random,      // uniform in [1, 9e18)
    semiprime,   // two primes near 2^32 (2e9 to 4.5e9), product just below 9e18
    prime,       // the largest primes below 9e18, in decreasing order
    unbalanced,  // a prime of about 21 bits times one of about 42 bits
    top,         // two 32-bit primes whose product is at least 2^63
    small,       // the consecutive values from 2
    balanced,    // two random primes of 31 or 32 bits, product below 9e18
    full,        // uniform in [1, 2^64)
};

// The class named `name` ("random", "semiprime", "prime", "unbalanced", "top",
// "small", "balanced", "full"); false if none.
bool inputClassNamed(std::string_view name, InputClass& inputClass);

std::vector<uint64_t> makeInputSet(InputClass inputClass, int count, uint64_t seed);

}  // namespace tul::inputs
