// The tests' one random generator: Marsaglia's xorshift, the same words on
// every platform and every run, for tests that sweep values the engine must
// get right. A seed is mixed by SplitMix64 first, so that any seed, a small
// one or 0 included, starts on well-mixed words.
#pragma once

#include <cstdint>

namespace tul::test {

class Xorshift {
public:
    Xorshift() = default;
    explicit Xorshift(uint64_t seed) {
        uint64_t z = seed + 0x9e3779b97f4a7c15u;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        z ^= z >> 31;
        if (z != 0) state_ = z;  // xorshift's one state that stays put
    }

    uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    uint64_t state_ = 88172645463325252u;
};

}  // namespace tul::test
