// On Windows the process ends through the system call itself.
#include <windows.h>

#include "console/process_end.hpp"

namespace tul {

void endProcess(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace tul
