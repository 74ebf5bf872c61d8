// How many processors this process may run on.
#pragma once

namespace tul::batch {

// The processors of the process's affinity mask where the system has one,
// else those the system reports; at least 1.
int usableProcessors();

}  // namespace tul::batch
