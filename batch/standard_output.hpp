// Writes to standard output and standard error in the platform's own call,
// for output that several threads produce and one writes.
#pragma once

#include <cstddef>

namespace tul::batch {

// Writes all `size` bytes, which end at a line feed, in pieces that end at
// line feeds and are small enough for the system to pass a pipe whole, so
// that a signal that ends the process between two writes never leaves half a
// line. False with errno set when a write fails.
bool writeStandardOutput(const char* bytes, size_t size);

// Writes a message; a failure goes unreported, as with the C library's stderr.
bool writeStandardError(const char* bytes, size_t size);

}  // namespace tul::batch
