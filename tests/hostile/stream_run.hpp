// Runs the program on standard streams left non-blocking by whoever started
// it, a mode shared with everyone else who holds them.
#pragma once

#include <string>

#include "tests/support/run_program.hpp"

namespace tul::test {

// Standard input a non-blocking pipe: `first` is there at the start, `rest`
// comes only once the program has taken `first` and had to wait (or ended).
ProgramRun runWithNonBlockingInput(const std::string& path, const std::string& first, const std::string& rest);

// Standard output a non-blocking pipe already full when the program starts;
// it is drained only once the program has had to wait (or ended). `filler`
// gets what filled it, which comes first in the output.
ProgramRun runWithNonBlockingFullOutput(const std::string& path, const std::string& input, std::string& filler);

}  // namespace tul::test
