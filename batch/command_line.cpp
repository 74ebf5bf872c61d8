// Long options by their whole name, -h alone or with other words; a word that
// starts with '-' and is no option is a mistake, as a negative number is.
#include "batch/command_line.hpp"

#include <cstring>

namespace tul::batch {

const char* const kHelpText = "Usage: tul-factor [OPTION]... [NUMBER]...\n"
                              "Print the prime factors of each NUMBER, a whole number from 0 to\n"
                              "18446744073709551615, one line each in the format of GNU factor.\n"
                              "Without NUMBERs, factor the words of standard input: numbers separated by\n"
                              "blanks, tabs or line breaks.\n"
                              "\n"
                              "  -h, --exponents    print a prime that divides more than once as p^e\n"
                              "  -t, --threads=N    factor standard input on N threads, its order kept;\n"
                              "                     by default one per processor this process may run on\n"
                              "      --engine-time  print the time spent factoring on standard error\n"
                              "      --help         show this help and exit\n"
                              "      --version      show the version and exit\n"
                              "\n"
                              "Exit status: 0 when every word was factored; 1 when a word was not such a\n"
                              "number (every other word is still factored), an option was wrong, or\n"
                              "input or output failed.\n";

bool parseThreadCount(const char* text, int& threads) {
    int count = 0;
    if (*text == '\0') return false;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        count = count * 10 + (*at - '0');
        if (count > kMostThreads) return false;
    }
    if (count == 0) return false;
    threads = count;
    return true;
}

namespace {

// The number after -t: in the same word (-t4, --threads=4) or the next.
void takeThreadCount(CommandLine& command, const char* inWord, int& i, int argc, char** argv) {
    const char* text = inWord;
    if (text == nullptr) {
        if (i + 1 == argc) {
            if (command.mistake.empty()) command.mistake = std::string("option '") + argv[i] + "' needs a number";
            return;
        }
        text = argv[++i];
    }
    if (!parseThreadCount(text, command.threads) && command.mistake.empty()) {
        command.mistake = std::string("invalid number of threads '") + text + "'";
    }
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine command;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const char* const word = argv[i];
        if (optionsEnded || word[0] != '-' || word[1] == '\0') {
            command.numbers.push_back(word);
        } else if (std::strcmp(word, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(word, "--help") == 0) {
            help = true;
        } else if (std::strcmp(word, "--version") == 0) {
            version = true;
        } else if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--exponents") == 0) {
            command.exponents = true;
        } else if (std::strcmp(word, "-t") == 0 || std::strcmp(word, "--threads") == 0) {
            takeThreadCount(command, nullptr, i, argc, argv);
        } else if (std::strncmp(word, "-t", 2) == 0) {
            takeThreadCount(command, word + 2, i, argc, argv);
        } else if (std::strncmp(word, "--threads=", 10) == 0) {
            takeThreadCount(command, word + 10, i, argc, argv);
        } else if (std::strcmp(word, "--engine-time") == 0) {
            command.engineTime = true;
        } else if (command.mistake.empty()) {
            command.mistake =
                std::string(word[1] == '-' ? "unknown option '" : "unknown option or negative number '") + word + "'";
        }
    }
    if (help) {
        command.request = Request::Help;
    } else if (version) {
        command.request = Request::Version;
    } else if (!command.mistake.empty()) {
        command.request = Request::Mistake;
    }
    return command;
}

}  // namespace tul::batch
