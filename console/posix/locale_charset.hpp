// The character set that the user's locale declares for the terminal, and
// the console text's characters converted into it.
#pragma once

#include "console/terminal_text.hpp"

namespace tul {

// The set named as nl_langinfo(CODESET) names it: UTF-8 as it is, any other
// set through iconv, character by character, with the ASCII stand-in for each
// character that the set lacks. A set that iconv does not know gets the
// stand-ins throughout.
TerminalCharset charsetNamed(const char* codeset);

// The set of the locale that the environment chooses for character types;
// the C and POSIX locales are ASCII.
TerminalCharset localeCharset();

}  // namespace tul
