// Input classes for measurement and differential checks. Primes are found
// with the engine's own test; whoever uses a set checks it against `factor`.
#include "tests/input_sets/input_sets.hpp"

#include <algorithm>

#include "factor/primality/primality.hpp"

namespace tul::inputs {
namespace {

uint64_t uniform(std::mt19937_64& generator, uint64_t low, uint64_t high) {
    return std::uniform_int_distribution<uint64_t>(low, high)(generator);
}

uint64_t primeAtOrBelow(uint64_t n) {
    while (!isPrime(n)) --n;
    return n;
}

uint64_t randomPrime(std::mt19937_64& generator, uint64_t low, uint64_t high) {
    for (;;) {
        const uint64_t p = primeAtOrBelow(uniform(generator, low, high));
        if (p >= low) return p;
    }
}

}  // namespace

bool inputClassNamed(std::string_view name, InputClass& inputClass) {
    if (name == "random")
        inputClass = InputClass::random;
    else if (name == "semiprime")
        inputClass = InputClass::semiprime;
    else if (name == "prime")
        inputClass = InputClass::prime;
    else if (name == "unbalanced")
        inputClass = InputClass::unbalanced;
    else if (name == "top")
        inputClass = InputClass::top;
    else if (name == "small")
        inputClass = InputClass::small;
    else if (name == "balanced")
        inputClass = InputClass::balanced;
    else if (name == "full")
        inputClass = InputClass::full;
    else
        return false;
    return true;
}

std::vector<uint64_t> makeInputSet(InputClass inputClass, int count, uint64_t seed) {
    std::mt19937_64 generator(seed);
    std::vector<uint64_t> values;
    uint64_t below = kInputLimit;
    while (static_cast<int>(values.size()) < count) {
        switch (inputClass) {
            case InputClass::random: values.push_back(uniform(generator, 1, kInputLimit - 1)); break;
            case InputClass::semiprime: {
                const uint64_t p = randomPrime(generator, 2000000000u, 3000000000u);
                values.push_back(p * primeAtOrBelow((kInputLimit - 1) / p));
                break;
            }
            case InputClass::prime:
                below = primeAtOrBelow(below - 1);
                values.push_back(below);
                break;
            case InputClass::unbalanced: {
                const uint64_t p = randomPrime(generator, uint64_t{1} << 20, (uint64_t{1} << 21) - 1);
                const uint64_t qHigh = std::min((uint64_t{1} << 42) - 1, (kInputLimit - 1) / p);
                values.push_back(p * randomPrime(generator, uint64_t{1} << 41, qHigh));
                break;
            }
            case InputClass::top: {
                // p above 2^31.5 leaves room for a q below 2^32 with p q >= 2^63.
                const uint64_t p = randomPrime(generator, 3037000500u, (uint64_t{1} << 32) - 1);
                const uint64_t qLow = ((uint64_t{1} << 63) - 1) / p + 1;
                values.push_back(p * randomPrime(generator, qLow, (uint64_t{1} << 32) - 1));
                break;
            }
            case InputClass::small: values.push_back(values.size() + 2); break;
            case InputClass::balanced: {
                const uint64_t p = randomPrime(generator, uint64_t{1} << 30, (uint64_t{1} << 32) - 1);
                const uint64_t qHigh = std::min((uint64_t{1} << 32) - 1, (kInputLimit - 1) / p);
                values.push_back(p * randomPrime(generator, uint64_t{1} << 30, qHigh));
                break;
            }
            case InputClass::full: values.push_back(uniform(generator, 1, UINT64_MAX)); break;
        }
    }
    return values;
}

}  // namespace tul::inputs
