// The upper half of code page 437 mapped to Unicode and to ASCII stand-ins,
// and the UTF-8 encoding that most POSIX terminals expect.
#include "console/terminal_text.hpp"

#include <cstdint>

#include "console/line_breaks.hpp"

namespace tul {
namespace {

// Unicode code points of the bytes 128 to 255 of code page 437.
constexpr uint16_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// One character each, so that the screens keep their columns: letters lose
// their accents, lines and corners become '-', '|', '=' and '+', blocks and
// shades '#'.
constexpr std::string_view kAsciiStandIns = "CueaaaaceeeiiiAA"
                                            "EaAooouuyOUcLYPf"
                                            "aiounNao?--%%!<>"
                                            "###|++++++|+++++"
                                            "++++-++++++++=++"
                                            "+++++++++++#####"
                                            "asGpSsutFTOd8fen"
                                            "=+><||/~o..vn2# ";
static_assert(kAsciiStandIns.size() == 128);

}  // namespace

char32_t unicodeOf(unsigned char consoleByte) {
    return consoleByte < 128 ? consoleByte : kCodePage437High[consoleByte - 128];
}

std::string utf8Of(unsigned char consoleByte) {
    const char32_t codePoint = unicodeOf(consoleByte);
    std::string out;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
        return out;
    }
    if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    return out;
}

char asciiStandIn(unsigned char consoleByte) {
    return consoleByte < 128 ? static_cast<char>(consoleByte) : kAsciiStandIns[consoleByte - 128];
}

TerminalCharset utf8Charset() {
    TerminalCharset charset;
    for (int byte = 128; byte < 256; ++byte) charset.high[byte - 128] = utf8Of(static_cast<unsigned char>(byte));
    return charset;
}

TerminalCharset asciiCharset() {
    TerminalCharset charset;
    for (int byte = 128; byte < 256; ++byte) {
        charset.high[byte - 128] = std::string(1, asciiStandIn(static_cast<unsigned char>(byte)));
    }
    return charset;
}

std::string toTerminalText(std::string_view consoleText, const TerminalCharset& charset) {
    const std::string withBreaks = withConsoleLineBreaks(consoleText);
    std::string out;
    out.reserve(withBreaks.size() + withBreaks.size() / 2);
    for (const char c : withBreaks) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 128) {
            out.push_back(c);
        } else {
            out += charset.high[byte - 128];
        }
    }
    return out;
}

}  // namespace tul
