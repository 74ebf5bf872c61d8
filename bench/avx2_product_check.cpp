// The AVX2 products of avx2_montgomery.hpp lane by lane against 128-bit
// remainders, each lane with its own modulus: moduli of every bit length up
// to each kernel's limit and at its edges, operands at the edges of their
// ranges, and a million random products a kernel.
#include "bench/avx2_product_check.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/avx2_montgomery.hpp"
#include "factor/arith/wide_multiply.hpp"

#if TUL_VECTOR_LANES

namespace {

using tul::u128;
using tul::avx2::kLanes;
using tul::avx2::Plain;

TUL_AVX2_TARGET_BEGIN
// The vector code runs here and hands back plain values, so that the rest of
// the check is compiled for any CPU. Signed values travel as two's complement.
template <tul::avx2::Range kRange>
[[gnu::noinline]] Plain limbProduct(const Plain& n, const Plain& a, const Plain& b) {
    const tul::avx2::LimbModulus m = tul::avx2::makeLimbModulus(n);
    const tul::avx2::Limbs x = tul::avx2::limbsOf(tul::avx2::load(a));
    const tul::avx2::Limbs y = tul::avx2::limbsOf(tul::avx2::load(b));
    return tul::avx2::store(tul::avx2::wholeOf(tul::avx2::mul<kRange>(m, x, y)));
}

[[gnu::noinline]] Plain halfProduct(const Plain& n, const Plain& a, const Plain& b) {
    const tul::avx2::HalfModulus m = tul::avx2::makeHalfModulus(n);
    const tul::avx2::Halves x = tul::avx2::halvesOf(tul::avx2::load(a));
    const tul::avx2::Halves y = tul::avx2::halvesOf(tul::avx2::load(b));
    return tul::avx2::store(tul::avx2::wholeOf(tul::avx2::mul(m, x, y)));
}

template <tul::avx2::Sign kSign>
[[gnu::noinline]] Plain doubleProduct(const Plain& n, const Plain& a, const Plain& b) {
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

// Odd moduli of every bit length from 2 to those of limit: 2^b - 1,
// 2^(b-1) + 1 and random ones between (the limbs' edges 2^31 +- 1 and
// 2^32 +- 1 among them), and limit - 3.
std::vector<uint64_t> moduliBelow(u128 limit, uint64_t& state) {
    std::vector<uint64_t> moduli;
    const int bits = limit > ~uint64_t{0} ? 64 : std::countr_zero(static_cast<uint64_t>(limit));
    for (int b = 2; b <= bits; ++b) {
        const uint64_t top = uint64_t{1} << (b - 1);
        moduli.push_back(top + (top - 1));
        moduli.push_back(top + 1);
        for (int i = 0; i < 4; ++i) moduli.push_back((top | (nextRandom(state) & (top - 1))) | 1);
    }
    moduli.push_back(static_cast<uint64_t>(limit - 3));
    return moduli;
}

// One case: a lane's modulus and two operands in [0, bound n), or for a
// signed kernel in (-n, n).
struct Case {
    uint64_t n;
    uint64_t a;
    uint64_t b;
};

// The operands' edges: 0, 1, 2, the half and the top of the range (and their
// negatives), for each modulus, every pair of them; then random operands.
std::vector<Case> casesFor(const std::vector<uint64_t>& moduli, uint64_t bound, bool negative, uint64_t& state) {
    std::vector<Case> cases;
    for (const uint64_t n : moduli) {
        const uint64_t top = bound * n - 1;  // bound is 1 or 2, and 2 only for n below 2^63
        std::vector<uint64_t> edges;
        for (const uint64_t e : {uint64_t{0}, uint64_t{1}, uint64_t{2}, top / 2, top / 2 + 1, top - 1, top}) {
            if (e > top) continue;
            edges.push_back(e);
            if (negative) edges.push_back(0 - e);
        }
        for (const uint64_t a : edges) {
            for (const uint64_t b : edges) cases.push_back({n, a, b});
        }
    }
    constexpr int kRandomCases = 1000000;
    for (int i = 0; i < kRandomCases; ++i) {
        const uint64_t n = moduli[nextRandom(state) % moduli.size()];
        const u128 range = u128{bound} * n;
        uint64_t a = static_cast<uint64_t>(nextRandom(state) % range);
        uint64_t b = static_cast<uint64_t>(nextRandom(state) % range);
        if (negative && (nextRandom(state) & 1) != 0) a = 0 - a;
        if (negative && (nextRandom(state) & 1) != 0) b = 0 - b;
        cases.push_back({n, a, b});
    }
    return cases;
}

// x mod n in [0, n), x unsigned or, where isSigned, two's complement.
uint64_t residue(uint64_t x, uint64_t n, bool isSigned) {
    if (!isSigned || static_cast<int64_t>(x) >= 0) return x % n;
    const uint64_t r = (0 - x) % n;
    return r == 0 ? 0 : n - r;
}
uint64_t productResidue(const Case& c, bool isSigned) {
    return static_cast<uint64_t>(u128{residue(c.a, c.n, isSigned)} * residue(c.b, c.n, isSigned) % c.n);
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
        Plain a;
        Plain b;
        for (int k = 0; k < kLanes; ++k) {
            const Case& c = caseAt(first, k);
            n[k] = c.n;
            a[k] = c.a;
            b[k] = c.b;
        }
        const Plain result = product(n, a, b);
        for (int k = 0; k < kLanes; ++k) {
            const Case& c = caseAt(first, k);
            if (accept(c, result[k])) continue;
            if (++failed <= 5) {
                std::printf("FAIL %s: n = %llu, a = %llu, b = %llu gave %llu\n", name,
                            static_cast<unsigned long long>(c.n), static_cast<unsigned long long>(c.a),
                            static_cast<unsigned long long>(c.b), static_cast<unsigned long long>(result[k]));
            }
        }
    }
    std::printf("%s: %zu products, %d wrong\n", name, cases.size(), failed);
    return failed;
}

// A Montgomery product: r 2^shift = a b mod n, with r below bound n.
template <typename Product>
int checkMontgomery(const char* name, u128 limit, uint64_t bound, int shift, Product product, uint64_t& state) {
    const std::vector<Case> cases = casesFor(moduliBelow(limit, state), bound, false, state);
    const auto accept = [&](const Case& c, uint64_t r) {
        if (u128{r} >= u128{bound} * c.n) return false;
        return static_cast<uint64_t>((u128{r % c.n} << shift) % c.n) == productResidue(c, false);
    };
    return failures(name, cases, product, accept);
}

// The plain product in doubles: a b mod n in [0, n) (Unsigned), or congruent
// to it in (-n, n) (Signed).
template <tul::avx2::Sign kSign>
int checkDoubles(const char* name, uint64_t& state) {
    constexpr bool isSigned = kSign == tul::avx2::Sign::Signed;
    const std::vector<Case> cases = casesFor(moduliBelow(tul::avx2::kDoubleLimit, state), 1, isSigned, state);
    const auto accept = [](const Case& c, uint64_t r) {
        const int64_t value = static_cast<int64_t>(r);
        const int64_t n = static_cast<int64_t>(c.n);
        if (value >= n || value <= -n || (!isSigned && value < 0)) return false;
        return residue(r, c.n, true) == productResidue(c, isSigned);
    };
    return failures(name, cases, doubleProduct<kSign>, accept);
}

}  // namespace

int checkAvx2Products() {
    if (!tul::avx2::cpuHasAvx2()) {
        std::puts("AVX2 lanes skipped: this CPU (or its OS) has no AVX2 and FMA");
        return kAvx2Skipped;
    }
    using tul::avx2::Range;
    uint64_t state = 0x9e3779b97f4a7c15u;
    int failed = checkMontgomery("32-bit halves, any n", u128{1} << 64, 1, 64, halfProduct, state);
    failed +=
        checkMontgomery("31-bit limbs, n < 2^62", tul::avx2::kReducedLimit, 1, 62, limbProduct<Range::Reduced>, state);
    failed +=
        checkMontgomery("31-bit limbs, lazy, n < 2^60", tul::avx2::kLazyLimit, 2, 62, limbProduct<Range::Lazy>, state);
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
