// The sieve's check of which primes divide a candidate, in 32- and 16-bit
// lanes, against index mod p over every place near the ends of each range.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "factor/arith/inverse_mod_word.hpp"
#include "factor/qs/root_flags.hpp"

namespace {

struct Lanes {
    std::vector<uint32_t> prime, inverse, limit, root1, root2;
    std::vector<uint16_t> prime16, inverse16, limit16, root1Narrow, root2Narrow;

    void add(uint32_t p, uint32_t r1, uint32_t r2) {
        prime.push_back(p);
        inverse.push_back(tul::inverseModWord<uint32_t>(p));
        limit.push_back(UINT32_MAX / p);
        root1.push_back(r1);
        root2.push_back(r2);
        prime16.push_back(static_cast<uint16_t>(p));
        inverse16.push_back(static_cast<uint16_t>(tul::inverseModWord<uint32_t>(p)));
        limit16.push_back(static_cast<uint16_t>(UINT16_MAX / p));
        root1Narrow.push_back(static_cast<uint16_t>(r1));
        root2Narrow.push_back(static_cast<uint16_t>(r2));
    }
};

// Small and large odd primes, each with roots at the ends of [0, p), equal
// roots, and roots in between.
Lanes lanesUpTo(uint32_t largest) {
    Lanes lanes;
    for (const uint32_t p : {3u, 5u, 7u, 41u, 251u, 257u, 8191u, 12289u, 32749u, 65521u}) {
        if (p > largest) continue;
        for (const auto& [r1, r2] :
             {std::pair{0u, p - 1}, std::pair{p - 1, p - 1}, std::pair{1u, p / 3}, std::pair{p / 2, p / 2 + 1}}) {
            lanes.add(p, r1, r2);
        }
    }
    return lanes;
}

bool meets(uint32_t index, uint32_t p, uint32_t r1, uint32_t r2) { return index % p == r1 || index % p == r2; }

TEST(QuadraticSieveRootFlagsTest, WideLanesFlagExactlyTheRootsMet) {
    const Lanes lanes = lanesUpTo(UINT32_MAX);
    const int count = static_cast<int>(lanes.prime.size());
    std::vector<uint8_t> flags(lanes.prime.size());
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 140000; ++i) indices.push_back(i);
    for (uint32_t i = 0; i < 140000; ++i) indices.push_back(UINT32_MAX - 65521 - i);
    for (const uint32_t index : indices) {
        tul::qs::flagRootsMet(index, count, lanes.prime.data(), lanes.inverse.data(), lanes.limit.data(),
                              lanes.root1.data(), lanes.root2.data(), flags.data());
        for (size_t i = 0; i < flags.size(); ++i) {
            ASSERT_EQ(flags[i], meets(index, lanes.prime[i], lanes.root1[i], lanes.root2[i]) ? 1 : 0)
                << "index " << index << " p " << lanes.prime[i] << " roots " << lanes.root1[i] << ", "
                << lanes.root2[i];
        }
    }
}

TEST(QuadraticSieveRootFlagsTest, NarrowLanesFlagExactlyTheRootsMetWhileIndexAndPrimeFit) {
    // Every index the sieve may hand them: index + p up to 2^16 - 1.
    for (const uint32_t largest : {257u, 12289u, 32749u, 65521u}) {
        const Lanes lanes = lanesUpTo(largest);
        const int count = static_cast<int>(lanes.prime.size());
        std::vector<uint8_t> flags(lanes.prime.size());
        for (uint32_t index = 0; index + largest <= UINT16_MAX; ++index) {
            tul::qs::flagRootsMetNarrow(index, count, lanes.prime16.data(), lanes.inverse16.data(),
                                        lanes.limit16.data(), lanes.root1Narrow.data(), lanes.root2Narrow.data(),
                                        flags.data());
            for (size_t i = 0; i < flags.size(); ++i) {
                ASSERT_EQ(flags[i], meets(index, lanes.prime[i], lanes.root1[i], lanes.root2[i]) ? 1 : 0)
                    << "index " << index << " p " << lanes.prime[i] << " roots " << lanes.root1[i] << ", "
                    << lanes.root2[i];
            }
        }
    }
}

}  // namespace
