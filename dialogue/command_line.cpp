// The command line, read the way GNU tools read their long options, and the
// answers to --help and --version. They go to standard output as plain text,
// with no screen clear and no key wait.
#include "dialogue/command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tul {
namespace {

constexpr const char* kUsage = "Usage: tul [OPTION]\n"
                               "Clear the terminal, ask for one positive whole number below\n"
                               "9,000,000,000,000,000,000 and show its prime factors, with Italian texts;\n"
                               "then wait for a key. The number is one line of standard input.\n"
                               "\n"
                               "      --help     display this help and exit\n"
                               "      --version  output version information and exit\n"
                               "\n"
                               "Any other argument is ignored.\n"
                               "Exit status: 0 after a report, 1 after an input error, 2 when the output\n"
                               "could not be written.\n"
                               "For many numbers, or the numbers in a file, use tul-factor.\n"
                               "Full documentation: man tul (on Windows, README.txt beside tul.exe)\n";

constexpr const char* kVersion = "tul (TUL) " TUL_VERSION "\n"
                                 "Copyright (C) 2026 the TUL authors.\n"
                                 "License MIT: <https://opensource.org/license/mit>.\n"
                                 "This is free software: you are free to change and redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n";

// "--" followed by at least one letter of the option's name.
bool abbreviates(std::string_view argument, std::string_view option) {
    return argument.size() > 2 && option.starts_with(argument);
}

}  // namespace

Request requestOf(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (abbreviates(argument, "--help")) return Request::Help;
        if (abbreviates(argument, "--version")) return Request::Version;
    }
    return Request::Run;
}

int answerRequest(Request request) {
    const char* const text = request == Request::Help ? kUsage : kVersion;
    // The stream may hold the text until it is flushed, so only the flush
    // tells whether it arrived.
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "tul: write error: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace tul
