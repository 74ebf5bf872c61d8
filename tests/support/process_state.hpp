// What /proc tells about a child process: its scheduling state and how often
// it has gone to sleep, for waiting on it without timed sleeps.
#pragma once

#include <sys/types.h>

namespace tul::test {

// The state letter ('R', 'S', 'T', 'Z', ...), or 0 once the process is gone.
char processState(pid_t pid);

// How many times the process has gone to sleep so far, or -1 once it is gone.
long processSleeps(pid_t pid);

// Polls until the process is asleep after more than `sleeps` sleeps (so
// whatever woke it has been dealt with) or has ended (a zombie or gone);
// true if asleep, false if ended or still busy after `deadlineMs`.
bool awaitAsleepAgain(pid_t pid, long sleeps, int deadlineMs);

// Polls until the process waits in a read of descriptor fd; false once it
// has ended or after `deadlineMs`.
bool awaitReading(pid_t pid, int fd, int deadlineMs);

}  // namespace tul::test
