// A word as a message shows it: quoted the way GNU tools quote, so that no
// byte of it can act on the terminal, and cut when it is very long.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tul::batch {

// How many bytes of a word a message shows at most.
constexpr size_t kShownWordBytes = 128;

// The word between apostrophes. A character that the locale's charset (as
// LC_CTYPE sets it) can print stands as it is; a backslash or an apostrophe
// gets a backslash before it; \a \b \f \n \r \t \v stand for those controls,
// and every other byte, NUL included, is a backslash and three octal digits,
// as GNU factor writes them. Of a word longer than kShownWordBytes, the
// whole characters of its first kShownWordBytes bytes are quoted, then
// "... (N bytes)" says its whole size.
std::string quoteWord(std::string_view word);

}  // namespace tul::batch
