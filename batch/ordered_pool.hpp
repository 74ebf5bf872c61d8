// Work on several threads with the answers kept in the order of the input: a
// reader cuts the input into chunks of whole words, workers turn each chunk
// into its answer, and the writer, on the calling thread, writes the answers
// one after another in the order of their chunks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tul::batch {

// Bytes that may be read past the end of a chunk's text, the first of them
// '\0': room for loads and copies of a fixed size.
constexpr size_t kChunkSlack = 32;

// Words of the input, each with the separator after it, except that the last
// chunk of the input may end in a word without one.
struct Chunk {
    const char* text;
    size_t size;
};

// A message for standard error, written after the first `at` bytes of the
// answer's output and before the rest.
struct Note {
    size_t at;
    std::string text;
};

// What a chunk gives: bytes for standard output, the messages among them in
// the order of `at`, and an exit status, of which the run's is the largest.
struct ChunkAnswer {
    std::string output;
    std::vector<Note> notes;
    int status = 0;
};

struct PoolStreams {
    // As readStandardInput: bytes read, 0 at the end, -1 with errno set.
    std::function<long(char*, size_t)> read;
    // Writes all the bytes; false with errno set when they could not be.
    std::function<bool(const char*, size_t)> writeOutput;
    std::function<bool(const char*, size_t)> writeError;
};

// Called on a worker thread, `worker` from 0 to the number of workers less
// one, so that each worker may keep its own state; `answer` comes empty.
using ChunkWork = std::function<void(int worker, const Chunk& chunk, ChunkAnswer& answer)>;

struct PoolShape {
    bool (*isSeparator)(char) = nullptr;  // what ends a word: a chunk ends after such a byte
    int workers = 1;              // at most: each started when a chunk read finds none waiting
    size_t chunkBytes = 1 << 14;  // the most one read asks for
    int chunksPerWorker = 4;      // chunks read ahead or answered but not yet written, per worker
};

enum class PoolEnd { InputEnded, ReadFailed, WriteFailed };

struct PoolResult {
    PoolEnd end = PoolEnd::InputEnded;
    int error = 0;   // errno of the failed read or write
    int status = 0;  // the largest status of the answers written
};

// Answers the whole input and writes every answer. A read that fails ends
// the input there: what came before it is still answered and written. A
// write that fails stops everything at once: no further chunk is answered or
// written, and the reader, which may be waiting for input that never comes,
// is left to end with the process.
PoolResult runOrderedPool(const PoolShape& shape, const PoolStreams& streams, const ChunkWork& work);

}  // namespace tul::batch
