// The C library's streams are bypassed so that the bytes and their order are
// exactly those of the calls: nothing is held in a buffer between them.
#include "batch/standard_output.hpp"

#include "batch/signal_guard.hpp"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#include <climits>
#endif

namespace tul::batch {

namespace {

#ifdef _WIN32
constexpr size_t kWholeWrite = 1 << 16;
#else
constexpr size_t kWholeWrite = PIPE_BUF;  // a pipe takes a write of this size whole or not at all
#endif

bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        beginWrite();
#ifdef _WIN32
        const long wrote = _write(fd, bytes, static_cast<unsigned>(size));
#else
        const long wrote = static_cast<long>(write(fd, bytes, size));
#endif
        endWrite();
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

bool writeStandardOutput(const char* bytes, size_t size) {
    while (size > kWholeWrite) {
        size_t piece = kWholeWrite;  // up to the last line feed within it
        while (piece > 0 && bytes[piece - 1] != '\n') --piece;
        if (piece == 0) piece = kWholeWrite;  // a line longer than a piece goes as it is
        if (!writeAll(1, bytes, piece)) return false;
        bytes += piece;
        size -= piece;
    }
    return writeAll(1, bytes, size);
}

bool writeStandardError(const char* bytes, size_t size) { return writeAll(2, bytes, size); }

}  // namespace tul::batch
