// On POSIX the process ends as a return from main would end it.
#include <cstdlib>

#include "console/process_end.hpp"

namespace tul {

void endProcess(int status) { std::exit(status); }

}  // namespace tul
