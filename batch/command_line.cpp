// getopt_long is glibc's on Linux and MinGW-w64's on Windows; both permute
// the arguments and take abbreviations.
#include "batch/command_line.hpp"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "factor/factorize_u128.hpp"

namespace tul::batch {

// The numbers the build takes: any size with GMP and GMP-ECM; otherwise up
// to the largest the engine has, two words, or one where the compiler has no
// 128-bit integer.
#if TUL_BIG_NUMBERS && TUL_U128
#define TUL_NUMBERS_TAKEN "a whole number of any size,\n"
#elif TUL_U128
#define TUL_NUMBERS_TAKEN "a whole number from 0 to\n340282366920938463463374607431768211455 (2^128 - 1),\n"
#else
#define TUL_NUMBERS_TAKEN "a whole number from 0 to\n18446744073709551615 (2^64 - 1),\n"
#endif

const char* const kHelpText =
    "Usage: tul-factor [OPTION]... [NUMBER]...\n"
    "Print the prime factors of each NUMBER, " TUL_NUMBERS_TAKEN "one line each in the format of GNU factor.\n"
    "Without NUMBERs, factor the words of standard input: numbers separated by\n"
    "blanks, tabs or line breaks.\n"
    "\n"
    "  -h, --exponents  print a prime that divides more than once as p^e\n"
    "  -t, --threads=N  factor standard input on N threads, the order kept;\n"
    "                   by default one per processor this process may run on\n"
    "      --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Exit status: 0 when every word was factored; 1 when a word was not such a\n"
    "number (every other word is still factored), an option was wrong, or\n"
    "input or output failed.\n";

const char* const kVersionText = "tul-factor (TUL) " TUL_VERSION "\n"
                                 "Copyright (C) 2026 the TUL authors.\n"
                                 "License MIT: <https://opensource.org/license/mit>.\n"
                                 "This is free software: you are free to change and redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n";

const char* const kTryHelpText = "Try 'tul-factor --help' for more information.\n";

namespace {

enum Option { kExponents = 'h', kThreads = 't', kHelp = 0x100, kVersion };

// --engine-time means to getopt what --exponents means, so that an
// abbreviation shared by the two (--e) is no ambiguity but --exponents, as
// in GNU factor; which of the two was given, getopt tells by its index. It is
// a benchmark's option, left out of the help.
constexpr int kEngineTimeIndex = 1;
const option kOptions[] = {
    {"exponents", no_argument, nullptr, kExponents},   {"engine-time", no_argument, nullptr, kExponents},
    {"threads", required_argument, nullptr, kThreads}, {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},       {nullptr, 0, nullptr, 0},
};

// The message for a wrong option, in glibc's words on every C library, and
// under the program's own name rather than the path it was started by.
// getopt sets optopt to 0 for an unknown long option, to the option's value
// for a long one given an argument (`word`, the one it has just passed), and
// to the letter for an unknown short one or one that lacks its argument.
void reportMistake(const char* word) {
    std::string message = "tul-factor: ";
    if (optopt == kThreads) {  // the one option that takes an argument, and it has none
        message += word[1] == '-' ? std::string("option '--threads' requires an argument")
                                  : std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
    } else if (optopt == 0) {
        message += std::string("unrecognized option '") + word + "'";
    } else if (optopt == kExponents || optopt == kHelp || optopt == kVersion) {
        const std::string given(word + 2, std::strcspn(word + 2, "="));
        const option* taken = kOptions;
        while (taken->name != nullptr && std::strncmp(taken->name, given.c_str(), given.size()) != 0) ++taken;
        message += std::string("option '--") + (taken->name != nullptr ? taken->name : given.c_str()) +
                   "' doesn't allow an argument";
    } else {
        message += std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
    }
    std::fputs((message + "\n").c_str(), stderr);
}

}  // namespace

bool parseThreadCount(const char* text, int& threads) {
    int count = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        count = count * 10 + (*at - '0');
        if (count > kMostThreads) return false;
    }
    if (count == 0) return false;
    threads = count;
    return true;
}

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine command;
    // getopt reorders the words it is given: it gets a copy.
    std::vector<char*> words(argv, argv + argc);
    words.push_back(nullptr);
    optind = 0;  // a fresh start, on both C libraries
    opterr = 0;
    for (;;) {
        int index = -1;
        const int found = getopt_long(argc, words.data(), "ht:", kOptions, &index);
        if (found == -1) break;
        if (found == kExponents) {
            (index == kEngineTimeIndex ? command.engineTime : command.exponents) = true;
        } else if (found == kThreads) {
            if (!parseThreadCount(optarg, command.threads)) {
                std::fputs((std::string("tul-factor: invalid number of threads '") + optarg + "'\n").c_str(), stderr);
                command.request = Request::Mistake;
                return command;
            }
        } else if (found == kHelp || found == kVersion) {
            command.request = found == kHelp ? Request::Help : Request::Version;
            return command;
        } else {
            reportMistake(words[static_cast<size_t>(optind) - 1]);
            command.request = Request::Mistake;
            return command;
        }
    }
    command.numbers.assign(words.begin() + optind, words.begin() + argc);
    return command;
}

}  // namespace tul::batch
