// Console services: clear the screen, write text, read the entered line and
// wait for a key press. One backend per platform implements them.
#pragma once

#include <string>
#include <string_view>

namespace tul {

// Blanks the console and homes the cursor; does nothing without a console.
void clearScreen();

// Writes text to standard output at once, each "\n" as "\r\n", in the
// terminal's character set. After a failed write this and every later text
// is dropped.
void writeText(std::string_view text);

// True when a write of standard output has failed; then it has also said why
// on standard error, unless the reader had merely gone away.
bool reportLostOutput();

// One line of standard input without its terminator and with every "\r"
// dropped; ends at "\n", byte 26, end of input or a read error, which it
// names on standard error. A seekable input is left just after the line's
// terminator, for whoever reads next. Brought back to the foreground after a
// stop, the program shows the last text, the prompt, again.
std::string readLine();

// Returns once a key is pressed on the console, without busy waiting, takes
// that key press from the input and discards whatever was typed or pasted
// behind it. Returns at once when there is no console, so that a run without
// one does not wait for ever.
void waitForKey();

}  // namespace tul
