// The locale's character set through nl_langinfo, the conversion through
// iconv: the terminal shows what the locale declares.
#include "console/posix/locale_charset.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

namespace tul {
namespace {

// The character in the target set, or nothing when the set lacks it.
std::string converted(iconv_t conversion, const std::string& utf8) {
    char out[16];
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outAt = out;
    size_t outLeft = sizeof out;
    iconv(conversion, nullptr, nullptr, nullptr, nullptr);
    if (iconv(conversion, &in, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1)) return std::string();
    // A stateful set may need a closing shift sequence.
    if (iconv(conversion, nullptr, nullptr, &outAt, &outLeft) == static_cast<size_t>(-1)) return std::string();
    return std::string(out, static_cast<size_t>(outAt - out));
}

}  // namespace

TerminalCharset charsetNamed(const char* codeset) {
    if (std::strcmp(codeset, "UTF-8") == 0) return utf8Charset();
    TerminalCharset charset = asciiCharset();
    const iconv_t conversion = iconv_open(codeset, "UTF-8");
    // (iconv_t)-1 is how iconv_open says it knows no such conversion.
    if (conversion == reinterpret_cast<iconv_t>(-1)) return charset;  // NOLINT(performance-no-int-to-ptr)
    for (int byte = 128; byte < 256; ++byte) {
        const std::string character = converted(conversion, utf8Of(static_cast<unsigned char>(byte)));
        if (!character.empty()) charset.high[byte - 128] = character;
    }
    iconv_close(conversion);
    return charset;
}

TerminalCharset localeCharset() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) return asciiCharset();
    return charsetNamed(nl_langinfo(CODESET));
}

}  // namespace tul
