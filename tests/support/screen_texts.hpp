// The bytes a whole run writes, spelled out here or kept as golden files
// under tests/e2e/golden, so that end-to-end tests compare the program's
// output byte for byte with nothing taken from the program itself.
#pragma once

#include <string>

namespace tul::test {

// Console texts of the dialogue; constants, so that test tables built before
// main can use them.
inline constexpr char kPrompt[] = "\n\r Immettere un intero positivo < 9.000.000.000.000.000.000 ---> \n\n\r";
inline constexpr char kClosing[] = "\r Premere un tasto qualsiasi per terminare...\n";

// Console text that is ASCII throughout as its terminal bytes: each "\n" as "\r\n".
std::string terminalBytes(const std::string& consoleText);

// Exact bytes of a golden file.
std::string golden(const std::string& name);

// The terminal bytes of what follows the prompt, each with its closing prompt:
// the input error, the reports for 360 (golden) and for 36, the message for
// 1 (golden) and the prime message for value.
std::string errorScreen();
std::string report360();
std::string report36();
std::string reportOfOne();
std::string primeMessage(const std::string& value);

// The bytes a run through pipes writes: the title screen in the golden file
// titleFile, the prompt, then afterPrompt.
std::string pipeOutput(const std::string& afterPrompt, const std::string& titleFile = "title_screen.utf8");

// Bytes as they leave a pseudo-terminal whose output processing turns each
// "\n" into "\r\n" once more.
std::string ptyShown(const std::string& bytes);

}  // namespace tul::test
