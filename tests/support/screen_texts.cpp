// Expected bytes of whole runs: prompt, closing prompt, error screen,
// reports, and the golden files.
#include "tests/support/screen_texts.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tul::test {
namespace {

std::string progress(const std::string& value) {
    std::string text = "\n Scomposizione in fattori primi di ";
    text += value;
    text += " in corso . . .";
    return text;
}

}  // namespace

std::string terminalBytes(const std::string& consoleText) {
    std::string bytes;
    for (const char byte : consoleText) {
        if (byte == '\n') bytes += '\r';
        bytes += byte;
    }
    return bytes;
}

std::string golden(const std::string& name) {
    std::ifstream file(std::string(TUL_GOLDEN_DIR) + "/" + name, std::ios::binary);
    if (!file) throw std::runtime_error("no golden file " + name);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string errorScreen() {
    return terminalBytes("\n\n\r ERRORE DI INPUT!\n\n\r Premere un tasto qualsiasi per terminare...\n");
}

std::string report360() { return golden("report_360"); }

std::string report36() {
    std::string text = progress("36");
    text += "\r       Scomposizione in fattori primi di 36";
    text += std::string(50, ' ');
    text += "\n\n";
    text += "\n\r       2 elevato a 2 x";
    text += "\n\r       3 elevato a 2 =";
    text += "\n\r========================================";
    text += "\n\r       36\n\n\n";
    text += kClosing;
    return terminalBytes(text);
}

std::string reportOfOne() { return golden("report_1"); }

std::string primeMessage(const std::string& value) {
    std::string text = progress(value);
    text += "\r       ";
    text += value;
    text += "  E' UN NUMERO PRIMO!";
    text += std::string(47, ' ');
    text += "\n\n\n";
    text += kClosing;
    return terminalBytes(text);
}

std::string pipeOutput(const std::string& afterPrompt, const std::string& titleFile) {
    return golden(titleFile) + terminalBytes(kPrompt) + afterPrompt;
}

std::string ptyShown(const std::string& bytes) { return terminalBytes(bytes); }

}  // namespace tul::test
