// The byte grammar of key presses: UTF-8 by its lead byte; escape sequences
// by ECMA-48 (CSI: parameters and intermediates up to a final byte; SS3: one
// byte), with the two forms that break its rules: the X10 mouse report
// (CSI M and three raw bytes) and the Linux console's F1 to F5 (CSI [ and a
// letter).
#include "console/key_sequence.hpp"

namespace tul {
namespace {

constexpr char kEscape = '\x1b';

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes the UTF-8 character that this byte opens has; 1 for ASCII
// and for a byte that cannot open one.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// One character, the key's own or the one after an Esc for Alt.
bool characterGoesOn(std::string_view soFar) {
    const std::size_t length = utf8Length(static_cast<unsigned char>(soFar[0]));
    if (soFar.size() >= length) return false;
    return isContinuationByte(static_cast<unsigned char>(soFar.back())) || soFar.size() == 1;
}

// The bytes after "ESC [".
bool controlSequenceGoesOn(std::string_view body) {
    if (body.empty()) return true;
    if (body[0] == 'M') return body.size() < 4;  // X10 mouse: button, column, row
    if (body[0] == '[') return body.size() < 2;  // Linux console F1 to F5
    const auto last = static_cast<unsigned char>(body.back());
    return last >= 0x20 && last <= 0x3F;  // parameter and intermediate bytes; a final byte ends it
}

}  // namespace

bool keyPressGoesOn(std::string_view soFar) {
    if (soFar.empty()) return true;
    if (soFar.size() >= kLongestKeyPress) return false;
    if (soFar[0] != kEscape) return characterGoesOn(soFar);
    if (soFar.size() == 1) return true;
    const std::string_view rest = soFar.substr(1);
    if (rest[0] == '[') return controlSequenceGoesOn(rest.substr(1));
    if (rest[0] == 'O') return rest.size() < 2;
    return keyPressGoesOn(rest);  // Alt and a key
}

}  // namespace tul
