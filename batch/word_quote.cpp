// The bytes below 128 are ASCII in every charset the C library offers, so
// they are judged alone; the rest go through the locale's multibyte decoder.
#include "batch/word_quote.hpp"

#include <cwchar>
#include <cwctype>

namespace tul::batch {

namespace {

void putOctal(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

void putAscii(std::string& out, char byte) {
    switch (byte) {
        case '\a': out += "\\a"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\v': out += "\\v"; return;
        case '\\': out += "\\\\"; return;
        case '\'': out += "\\'"; return;
        default: break;
    }
    if (byte >= ' ' && byte <= '~') {
        out += byte;
    } else {
        putOctal(out, static_cast<unsigned char>(byte));
    }
}

}  // namespace

std::string quoteWord(std::string_view word) {
    const size_t shown = word.size() < kShownWordBytes ? word.size() : kShownWordBytes;
    std::string out = "'";
    std::mbstate_t state{};
    size_t at = 0;
    while (at < shown) {
        const char byte = word[at];
        if (static_cast<unsigned char>(byte) < 0x80) {
            putAscii(out, byte);
            ++at;
            continue;
        }
        wchar_t character = 0;
        const size_t length = std::mbrtowc(&character, word.data() + at, word.size() - at, &state);
        if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0 ||
            !std::iswprint(static_cast<std::wint_t>(character))) {
            // Not a printable character: this byte alone, and the decoder starts afresh at the next.
            putOctal(out, static_cast<unsigned char>(byte));
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        if (at + length > shown) break;  // a character that the cut would split is left out whole
        out.append(word.data() + at, length);
        at += length;
    }
    out += '\'';
    if (shown < word.size()) out += "... (" + std::to_string(word.size()) + " bytes)";
    return out;
}

}  // namespace tul::batch
