// Developer tool for the exactness of isPrime: reads composites from stdin, the
// first number of each line (Feitsma and Galway's base-2 pseudoprimes below
// 2^64, or any other list of composites), prints each one that isPrime calls
// prime, and fails if there was one. See CONTRIBUTING.md for the list.
// Usage: tul-check-pseudoprimes < list
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "factor/primality/primality.hpp"

int main() {
    uint64_t checked = 0;
    uint64_t wrong = 0;
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        uint64_t n = 0;
        if (std::sscanf(line, "%" SCNu64, &n) != 1) continue;
        ++checked;
        if (tul::isPrime(n)) {
            ++wrong;
            std::printf("called prime: %" PRIu64 "\n", n);
        }
    }
    std::printf("checked %" PRIu64 " composites, %" PRIu64 " called prime\n", checked, wrong);
    return wrong == 0 ? 0 : 1;
}
