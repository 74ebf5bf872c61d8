// The AVX2 products of avx2_montgomery.hpp lane by lane against 128-bit
// remainders, each lane with its own modulus: moduli of every bit length up
// to each kernel's limit and at its edges, operands at the edges of their
// ranges, and a million random products a kernel.
#include "bench/avx2_product_check.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/avx2_montgomery.hpp"
#include "factor/wide_multiply.hpp"

#if TUL_VECTOR_LANES

namespace {

using tul::u128;
using tul::avx2::kLanes;
using tul::avx2::Plain;
using Signed = std::array<int64_t, kLanes>;

TUL_AVX2_TARGET_BEGIN
// The vector code runs here and hands back plain values, so that the rest of
// the check is compiled for any CPU.
template <tul::avx2::Range kRange>
[[gnu::noinline]] Plain limbProduct(const Plain& n, const Plain& a, const Plain& b) {
    const tul::avx2::LimbModulus m = tul::avx2::makeLimbModulus(n);
    const tul::avx2::Limbs x = tul::avx2::limbsOf(tul::avx2::load(a));
    const tul::avx2::Limbs y = tul::avx2::limbsOf(tul::avx2::load(b));
    return tul::avx2::store(tul::avx2::wholeOf(tul::avx2::mul<kRange>(m, x, y)));
}

template <tul::avx2::Sign kSign>
[[gnu::noinline]] Signed doubleProduct(const Plain& n, const Signed& a, const Signed& b) {
    const tul::avx2::DoubleModulus m = tul::avx2::makeDoubleModulus(n);
    return tul::avx2::integersOf(tul::avx2::mulDouble<kSign>(m, tul::avx2::doublesOf(a), tul::avx2::doublesOf(b)));
}
TUL_AVX2_TARGET_END

uint64_t nextRandom(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// Odd moduli of every bit length from 2 to bits (at most 62): 2^b - 1,
// 2^(b-1) + 1 and random ones between; the limbs' edge 2^31 +- 1 is among them.
std::vector<uint64_t> moduliUpTo(int bits, uint64_t& state) {
    std::vector<uint64_t> moduli;
    for (int b = 2; b <= bits; ++b) {
        const uint64_t top = uint64_t{1} << (b - 1);
        moduli.push_back((top << 1) - 1);
        moduli.push_back(top + 1);
        for (int i = 0; i < 4; ++i) moduli.push_back((top | (nextRandom(state) & (top - 1))) | 1);
    }
    moduli.push_back((uint64_t{1} << bits) - 3);
    return moduli;
}

// One case: a lane's modulus and two operands in [0, bound) (unsigned) or
// (-bound, bound) (signed), with bound n or 2n.
struct Case {
    uint64_t n;
    int64_t a;
    int64_t b;
};

// The operands' edges: 0, 1, 2, the half, and the top of the range, for each
// modulus, every pair of them; then random operands.
std::vector<Case> casesFor(const std::vector<uint64_t>& moduli, uint64_t bound, bool negative, uint64_t& state) {
    std::vector<Case> cases;
    for (const uint64_t n : moduli) {
        const uint64_t top = bound * n - 1;  // bound is 1 or 2: the operands' range is [0, bound n)
        std::vector<int64_t> edges;
        for (const uint64_t e : {uint64_t{0}, uint64_t{1}, uint64_t{2}, top / 2, top / 2 + 1, top - 1, top}) {
            if (e > top) continue;
            edges.push_back(static_cast<int64_t>(e));
            if (negative) edges.push_back(-static_cast<int64_t>(e));
        }
        for (const int64_t a : edges) {
            for (const int64_t b : edges) cases.push_back({n, a, b});
        }
    }
    constexpr int kRandomCases = 1000000;
    for (int i = 0; i < kRandomCases; ++i) {
        const uint64_t n = moduli[nextRandom(state) % moduli.size()];
        const uint64_t range = bound * n;
        int64_t a = static_cast<int64_t>(nextRandom(state) % range);
        int64_t b = static_cast<int64_t>(nextRandom(state) % range);
        if (negative && (nextRandom(state) & 1) != 0) a = -a;
        if (negative && (nextRandom(state) & 1) != 0) b = -b;
        cases.push_back({n, a, b});
    }
    return cases;
}

// x mod n in [0, n) for a signed x.
uint64_t residue(int64_t x, uint64_t n) {
    const uint64_t magnitude = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    const uint64_t r = magnitude % n;
    return x < 0 && r != 0 ? n - r : r;
}
uint64_t productResidue(int64_t a, int64_t b, uint64_t n) {
    return static_cast<uint64_t>(u128{residue(a, n)} * residue(b, n) % n);
}

// Runs the cases four lanes at a time through product (n, a, b -> results)
// and counts the lanes whose result fails accept(case, result).
template <typename Product, typename Accept>
int failures(const char* name, const std::vector<Case>& cases, Product product, Accept accept) {
    int failed = 0;
    // Lane k takes case first + k, each lane a modulus of its own; the last
    // group wraps round to the first cases.
    const auto caseAt = [&](size_t first, int k) -> const Case& {
        return cases[(first + static_cast<size_t>(k)) % cases.size()];
    };
    for (size_t first = 0; first < cases.size(); first += kLanes) {
        Plain n;
        Signed a;
        Signed b;
        for (int k = 0; k < kLanes; ++k) {
            const Case& c = caseAt(first, k);
            n[k] = c.n;
            a[k] = c.a;
            b[k] = c.b;
        }
        const Signed result = product(n, a, b);
        for (int k = 0; k < kLanes; ++k) {
            const Case& c = caseAt(first, k);
            if (accept(c, result[k])) continue;
            if (++failed <= 5) {
                std::printf("FAIL %s: n = %llu, a = %lld, b = %lld gave %lld\n", name,
                            static_cast<unsigned long long>(c.n), static_cast<long long>(c.a),
                            static_cast<long long>(c.b), static_cast<long long>(result[k]));
            }
        }
    }
    std::printf("%s: %zu products, %d wrong\n", name, cases.size(), failed);
    return failed;
}

// The Montgomery product of the limbs: r 2^62 = a b mod n, with r below n
// (Reduced) or 2n (Lazy).
template <tul::avx2::Range kRange>
int checkLimbs(const char* name, int bits, uint64_t& state) {
    constexpr uint64_t bound = kRange == tul::avx2::Range::Reduced ? 1 : 2;
    const std::vector<Case> cases = casesFor(moduliUpTo(bits, state), bound, false, state);
    const auto product = [](const Plain& n, const Signed& a, const Signed& b) {
        Plain ua, ub;
        for (int k = 0; k < kLanes; ++k) {
            ua[k] = static_cast<uint64_t>(a[k]);
            ub[k] = static_cast<uint64_t>(b[k]);
        }
        const Plain r = limbProduct<kRange>(n, ua, ub);
        Signed s;
        for (int k = 0; k < kLanes; ++k) s[k] = static_cast<int64_t>(r[k]);
        return s;
    };
    const auto accept = [](const Case& c, int64_t r) {
        if (r < 0 || static_cast<uint64_t>(r) >= bound * c.n) return false;
        const uint64_t times2To62 = static_cast<uint64_t>((u128{static_cast<uint64_t>(r)} << 62) % c.n);
        return times2To62 == productResidue(c.a, c.b, c.n);
    };
    return failures(name, cases, product, accept);
}

// The plain product in doubles: a b mod n in [0, n) (Unsigned), or congruent
// to it in (-n, n) (Signed).
template <tul::avx2::Sign kSign>
int checkDoubles(const char* name, uint64_t& state) {
    constexpr bool negative = kSign == tul::avx2::Sign::Signed;
    const std::vector<Case> cases = casesFor(moduliUpTo(50, state), 1, negative, state);
    const auto accept = [](const Case& c, int64_t r) {
        const int64_t n = static_cast<int64_t>(c.n);
        if (r >= n || r <= -n || (!negative && r < 0)) return false;
        return residue(r, c.n) == productResidue(c.a, c.b, c.n);
    };
    return failures(name, cases, doubleProduct<kSign>, accept);
}

}  // namespace

int checkAvx2Products() {
    if (!tul::avx2::cpuHasAvx2()) {
        std::puts("AVX2 lanes skipped: this CPU (or its OS) has no AVX2 and FMA");
        return kAvx2Skipped;
    }
    uint64_t state = 0x9e3779b97f4a7c15u;
    int failed = checkLimbs<tul::avx2::Range::Reduced>("31-bit limbs, n < 2^62", 62, state);
    failed += checkLimbs<tul::avx2::Range::Lazy>("31-bit limbs, lazy, n < 2^60", 60, state);
    failed += checkDoubles<tul::avx2::Sign::Unsigned>("doubles, n < 2^50", state);
    failed += checkDoubles<tul::avx2::Sign::Signed>("doubles, signed, n < 2^50", state);
    return failed == 0 ? 0 : 1;
}

#else

int checkAvx2Products() {
    std::puts("AVX2 lanes skipped: this build has none (x86-64 with g++ or clang++ only)");
    return kAvx2Skipped;
}

#endif
