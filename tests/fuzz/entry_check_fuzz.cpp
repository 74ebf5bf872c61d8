// Fuzzes the entry check: arbitrary bytes are assembled into a line block by
// block as readLine does, then judged by parseNumberEntry. The oracle knows
// only the rules: the line is everything before the first "\n" or byte 26
// with every "\r" dropped, and it is accepted exactly when it is the plain
// decimal spelling of a value below 9,000,000,000,000,000,000.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_assembly.hpp"
#include "dialogue/number_entry.hpp"

namespace {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "entry check fuzz: %s\n", what);
    std::abort();
}

std::string referenceLine(std::string_view input) {
    std::string line;
    for (const char byte : input) {
        if (byte == '\n' || byte == '\x1a') break;
        if (byte != '\r') line += byte;
    }
    return line;
}

// The value that the line spells, when it spells one that is accepted.
std::optional<uint64_t> referenceEntry(const std::string& line) {
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // Digit strings of one length compare as their values do.
    if (line.size() > 19 || (line.size() == 19 && line >= "9000000000000000000")) return std::nullopt;
    uint64_t value = 0;
    for (const char byte : line) value = value * 10 + static_cast<unsigned>(byte - '0');
    if (std::to_string(value) != line) return std::nullopt;  // a leading zero
    return value;
}

// Block sizes to split the input by: single bytes, sizes around the valid
// lengths and around the kept-line bound, and readLine's own block size.
constexpr size_t kBlockSizes[] = {1, 2, 3, 7, 19, 20, 4095, 4096, 4097};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t blockSize = kBlockSizes[data[0] % (sizeof kBlockSizes / sizeof kBlockSizes[0])];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    tul::LineAssembly assembled;
    for (size_t at = 0; at < input.size() && !assembled.ended; at += blockSize) {
        tul::addInputBlock(assembled, input.substr(at, blockSize));
    }
    const std::string line = referenceLine(input);
    check(assembled.ended == (input.find_first_of(std::string_view("\n\x1a", 2)) != std::string_view::npos),
          "line end");
    check(assembled.kept == line.substr(0, tul::kKeptLineBytes), "kept line");

    constexpr uint64_t kUntouched = 0xfeedfacecafebeefu;
    uint64_t value = kUntouched;
    const bool accepted = tul::parseNumberEntry(assembled.kept, value);
    const std::optional<uint64_t> expected = referenceEntry(line);
    check(accepted == expected.has_value(), "accepted or rejected");
    check(value == (accepted ? *expected : kUntouched), "value");
    return 0;
}
