// Fuzzes tul-factor's word parser and the number its answers start with. The
// oracle knows only the rules: words are the runs of bytes between blanks,
// tabs, line feeds, carriage returns, vertical tabs and form feeds; a word is
// valid when it is an optional '+' and then digits whose value is below 2^64,
// a two-word value when such digits' value is from 2^64 and below 2^128
// (where the build has two words), and it is shown without the '+' when
// valid, as written otherwise; the answer
// opens with the value in decimal. The first byte chooses how many words the
// parser may give at a time, and whether the input is read in chunks cut after
// separators.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "batch/answer_format.hpp"
#include "batch/word_parse.hpp"

namespace {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "word parse fuzz: %s\n", what);
    std::abort();
}

struct Reference {
    std::string shown;
    uint64_t value = 0;
    bool valid = false;
    bool twoWordValue = false;  // digits past 2^64 - 1 and below 2^128, where the build has two words
};

#if TUL_U128
// Whether the digits' value, built digit by digit with each overflow seen,
// is below 2^128.
bool belowTwoTo128(std::string_view digits) {
    tul::u128 value = 0;
    for (const char byte : digits) {
        const auto digit = static_cast<unsigned>(byte - '0');
        if (value > (~tul::u128{0} - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}
#endif

bool separates(char byte) { return std::string_view(" \t\n\r\v\f").find(byte) != std::string_view::npos; }

Reference referenceWord(std::string_view word) {
    std::string_view digits = word;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    bool valid = !digits.empty();
    uint64_t value = 0;
    for (const char byte : digits) {
        if (byte < '0' || byte > '9') {
            valid = false;
            break;
        }
        const auto digit = static_cast<uint64_t>(byte - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            valid = false;
            break;
        }
        value = value * 10 + digit;
    }
    if (!valid) {
        bool twoWords = false;
#if TUL_U128
        twoWords = !digits.empty() &&
                   std::all_of(digits.begin(), digits.end(), [](char byte) { return byte >= '0' && byte <= '9'; }) &&
                   belowTwoTo128(digits);
#endif
        return {std::string(word), 0, false, twoWords};
    }
    return {std::string(digits), value, true, false};
}

std::vector<Reference> referenceWords(std::string_view input) {
    std::vector<Reference> words;
    size_t at = 0;
    while (at < input.size()) {
        while (at < input.size() && separates(input[at])) ++at;
        size_t end = at;
        while (end < input.size() && !separates(input[end])) ++end;
        if (end > at) words.push_back(referenceWord(input.substr(at, end - at)));
        at = end;
    }
    return words;
}

constexpr int kCapacities[] = {1, 2, 3, 7, 512};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int capacity = kCapacities[data[0] % std::size(kCapacities)];
    const size_t cutEvery = data[0] / std::size(kCapacities) % 4;  // 0: one chunk
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    // The block as the batcher holds it: a NUL after the input, then the slack
    // the parser may read, here digits, which it must not take; the sanitizer
    // catches a read past the slack.
    std::vector<char> block(input.size() + 1 + tul::batch::kParseSlack, '7');
    std::copy(input.begin(), input.end(), block.begin());
    block[input.size()] = '\0';
    // The block read in chunks, each cut after its `cutEvery`-th separator
    // (or not at all), as a reader that shares a block out would cut it.
    const char* begin = block.data();
    const char* const end = begin + input.size();
    std::vector<tul::batch::Word> words;
    std::vector<tul::batch::Word> some(static_cast<size_t>(capacity));
    for (;;) {
        const char* chunkEnd = begin;
        size_t separators = 0;
        while (chunkEnd != end) {
            const bool cut = separates(*chunkEnd++) && cutEvery > 0 && ++separators == cutEvery;
            if (cut) break;
        }
        for (;;) {
            int count = 0;
            const char* stop = tul::batch::parseWords(begin, chunkEnd, some.data(), capacity, count);
            check(stop >= begin && stop <= chunkEnd, "stops outside the chunk");
            begin = stop;
            words.insert(words.end(), some.begin(), some.begin() + count);
            if (count < capacity) break;
        }
        if (chunkEnd == end) break;
        check(begin == chunkEnd, "a chunk cut after a separator leaves an unfinished word");
    }
    check(begin == end || !separates(*begin), "the unfinished word starts with a separator");
    if (begin != end) words.push_back(tul::batch::parseWord(begin, end));

    const std::vector<Reference> expected = referenceWords(input);
    check(words.size() == expected.size(), "number of words");
    std::string line(tul::batch::kLongestAnswer + tul::batch::kFormatSlack, '\0');
    for (size_t i = 0; i < words.size(); ++i) {
        const tul::batch::Word& word = words[i];
        check(word.valid == expected[i].valid, "valid or not");
        check(std::string_view(word.text, word.length) == expected[i].shown, "text shown");
        check(word.value == expected[i].value, "value");
        check(word.twoWordValue == expected[i].twoWordValue, "a two-word value or not");
        if (!word.valid) continue;
        const char* lineEnd = tul::batch::putAnswer(line.data(), word, {nullptr, 0}, false);
        check(std::string_view(line.data(), static_cast<size_t>(lineEnd - line.data())) ==
                  std::to_string(word.value) + ":\n",
              "the number the answer opens with");
    }
    return 0;
}
