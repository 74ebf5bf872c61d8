// Long options by their whole name, -h alone or with other words; a word that
// starts with '-' and is no option is a mistake, as a negative number is.
#include "batch/command_line.hpp"

#include <cstring>

#include "factor/factorize_u128.hpp"

namespace tul::batch {

// The largest number, as the build's engine has it: two words, or one where
// the compiler has no 128-bit integer.
#if TUL_U128
#define TUL_LARGEST_NUMBER "340282366920938463463374607431768211455 (2^128 - 1)"
#else
#define TUL_LARGEST_NUMBER "18446744073709551615 (2^64 - 1)"
#endif

const char* const kHelpText = "Usage: tul-factor [OPTION]... [NUMBER]...\n"
                              "Print the prime factors of each NUMBER, a whole number from 0 to\n" TUL_LARGEST_NUMBER
                              ",\none line each in the format of GNU factor.\n"
                              "Without NUMBERs, factor the words of standard input: numbers separated by\n"
                              "blanks, tabs or line breaks.\n"
                              "\n"
                              "  -h, --exponents    print a prime that divides more than once as p^e\n"
                              "      --engine-time  print the time spent factoring on standard error\n"
                              "      --help         show this help and exit\n"
                              "      --version      show the version and exit\n"
                              "\n"
                              "Exit status: 0 when every word was factored; 1 when a word was not such a\n"
                              "number (every other word is still factored), an option was wrong, or\n"
                              "input or output failed.\n";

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
