// Developer tool: prints an input set, one value a line.
// Usage: tul-make-input-set random|semiprime|prime|unbalanced|top|small|balanced|full COUNT SEED
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/input_sets/input_sets.hpp"

int main(int argc, char** argv) {
    tul::inputs::InputClass inputClass;
    if (argc != 4 || !tul::inputs::inputClassNamed(argv[1], inputClass)) {
        std::fprintf(
            stderr, "usage: tul-make-input-set random|semiprime|prime|unbalanced|top|small|balanced|full COUNT SEED\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const uint64_t seed = std::strtoull(argv[3], nullptr, 10);
    std::string out;
    for (const uint64_t value : tul::inputs::makeInputSet(inputClass, count, seed)) {
        out += std::to_string(value);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
