// The two questions the command line may ask instead of a run: --help and
// --version. Every other argument is ignored.
#pragma once

namespace tul {

enum class Request { Run, Help, Version };

// The first argument that is --help or --version, or an abbreviation that
// names only one of them ("--h", "--vers"), decides; "--" ends the options.
Request requestOf(int argc, const char* const* argv);

// Writes the usage or the version to standard output and returns the exit
// status: 0, or 1 when the text could not be written (then standard error
// says why).
int answerRequest(Request request);

}  // namespace tul
