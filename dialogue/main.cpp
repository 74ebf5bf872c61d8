// Program entry: --help and --version are answered, every other argument is
// ignored, and the run's status is the exit status.
#include "console/process_end.hpp"
#include "dialogue/command_line.hpp"
#include "dialogue/main_flow.hpp"
#include "factor/cpu/lane_path.hpp"

int main(int argc, char** argv) {
    const tul::Request request = tul::requestOf(argc, argv);
    if (request != tul::Request::Run) return tul::answerRequest(request);
    // One value in a fresh process: there the scalar lanes are the faster,
    // since the vector code's first pages and the wide unit's first use cost
    // more than its lanes save (on a CPU with both, tul-factor on one
    // balanced semiprime a process: a median of 57 against 72 us, the
    // slowest 150 against 495).
    tul::chooseLanePath(tul::LanePath::scalar);
    tul::endProcess(tul::runMainFlow());
}
