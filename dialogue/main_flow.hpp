// One run of the program, from the title screen to the exit status.
#pragma once

namespace tul {

// Returns the exit status: 0 after a report, 1 after the input-error screen,
// 2 whenever the output was lost.
int runMainFlow();

}  // namespace tul
