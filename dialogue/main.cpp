// Program entry: --help and --version are answered, every other argument is
// ignored, and the run's status is the exit status.
#include "console/process_end.hpp"
#include "dialogue/command_line.hpp"
#include "dialogue/main_flow.hpp"

int main(int argc, char** argv) {
    const tul::Request request = tul::requestOf(argc, argv);
    if (request != tul::Request::Run) return tul::answerRequest(request);
    tul::endProcess(tul::runMainFlow());
}
