// Which argument lists ask for the usage or the version, and which are a run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "dialogue/command_line.hpp"

namespace {

using tul::Request;

Request requestOf(std::initializer_list<const char*> arguments) {
    std::vector<const char*> argv{"tul"};
    argv.insert(argv.end(), arguments);
    return tul::requestOf(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, NamesTheRequestOfEachArgumentList) {
    const struct {
        std::initializer_list<const char*> arguments;
        Request request;
    } cases[] = {
        {{}, Request::Run},
        {{"--help"}, Request::Help},
        {{"--version"}, Request::Version},
        {{"--h"}, Request::Help},
        {{"--hel"}, Request::Help},
        {{"--v"}, Request::Version},
        {{"--vers"}, Request::Version},
        // Every other argument is ignored, wherever it stands.
        {{"360"}, Request::Run},
        {{"-h"}, Request::Run},
        {{"-"}, Request::Run},
        {{"--"}, Request::Run},
        {{"--helpme"}, Request::Run},
        {{"--versions"}, Request::Run},
        {{"--x"}, Request::Run},
        {{"help"}, Request::Run},
        {{"360", "--help"}, Request::Help},
        {{"-x", "--vers", "junk"}, Request::Version},
        // The first of the two wins, and "--" ends the options.
        {{"--version", "--help"}, Request::Version},
        {{"--help", "--version"}, Request::Help},
        {{"--", "--help"}, Request::Run},
        {{"360", "--", "--version"}, Request::Run},
    };
    for (const auto& c : cases) {
        std::vector<const char*> shown(c.arguments);
        EXPECT_EQ(requestOf(c.arguments), c.request) << testing::PrintToString(shown);
    }
}

}  // namespace
