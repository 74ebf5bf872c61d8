// Signals that end the process, held back while a write is under way.
#pragma once

namespace tul::batch {

// From here on, SIGINT, SIGTERM, SIGHUP and SIGQUIT, where they have their
// default action, are taken by a thread of their own, which lets the write
// at hand finish and then ends the process by the same signal, as the
// default action would have. Threads started later inherit the blocking.
// Call it before starting any thread; nothing on Windows, where a console's
// Ctrl+C ends the process between two writes of the C runtime.
void guardWritesFromSignals();

// Whether guardWritesFromSignals has been called.
bool writesGuarded();

// A function the signal thread calls once it holds the lock on writes, just
// before it ends the process: for what must be put right on the screen.
void clearBeforeSignalEnds(void (*clear)());

// Held around each single write to standard output or error once the guard
// is up; a no-op before.
void beginWrite();
void endWrite();

}  // namespace tul::batch
