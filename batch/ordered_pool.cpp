// One lock guards the chunks' states and the counts; the bytes of a chunk are
// touched by one thread at a time, the one whose turn its state says it is,
// and never under the lock. The chunks form a ring, so memory is fixed: the
// reader waits for the writer to free a chunk before it reads into it. The
// reader starts the workers as the chunks it reads find none waiting, so a
// short input starts one worker rather than one a core (starting fifteen
// threads took a one-line input from 1.1 to 2.4 ms).
#include "batch/ordered_pool.hpp"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace tul::batch {

namespace {

enum class ChunkState { Free, Read, Answered };

struct Slot {
    std::vector<char> text;  // the words, then kChunkSlack bytes
    size_t size = 0;
    ChunkAnswer answer;
    ChunkState state = ChunkState::Free;
};

// Shared with the reader, which may outlive the call when a write fails.
struct Shared {
    std::mutex lock;
    std::condition_variable read;      // a chunk was read, or the input ended
    std::condition_variable answered;  // a chunk was answered
    std::condition_variable freed;     // a chunk was written and may be read into again
    std::vector<Slot> slots;
    uint64_t readCount = 0;     // chunks read so far
    uint64_t takenCount = 0;    // chunks a worker has taken
    uint64_t writtenCount = 0;  // chunks written
    bool inputEnded = false;    // readCount is final
    int readError = 0;          // errno of the read that ended the input, if one failed
    bool stopped = false;       // a write failed: every thread stops
    std::function<long(char*, size_t)> readInput;
    bool (*isSeparator)(char) = nullptr;
    // The workers started so far, of at most `mostWorkers`, and how many of
    // them wait for a chunk. Only the reader starts them, under the lock and
    // never once stopped, so the writer may take them over once the reader
    // has ended or `stopped` is set.
    std::vector<std::thread> workers;
    int mostWorkers = 1;
    int waitingWorkers = 0;
    const ChunkWork* work = nullptr;
};

void answerChunks(Shared& s, int worker);

// Where the last separator in [from, to) ends, or nullptr.
const char* afterLastSeparator(const char* from, const char* to, bool (*isSeparator)(char)) {
    for (const char* at = to; at != from; --at) {
        if (isSeparator(at[-1])) return at;
    }
    return nullptr;
}

// Reads into the free chunks in turn. Each read that brings whole words makes
// a chunk at once, however few bytes it brought, so that a line typed at a
// terminal is answered without waiting for more; the unfinished word after
// the last separator opens the next chunk.
void readChunks(const std::shared_ptr<Shared>& shared, size_t chunkBytes) {
    Shared& s = *shared;
    std::vector<char> held;
    for (uint64_t sequence = 0;; ++sequence) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(s.lock);
            s.freed.wait(lock, [&] { return s.stopped || sequence - s.writtenCount < s.slots.size(); });
            if (s.stopped) return;
            slot = &s.slots[sequence % s.slots.size()];
        }
        std::vector<char>& text = slot->text;
        if (text.size() < held.size() + chunkBytes + kChunkSlack) text.resize(held.size() + chunkBytes + kChunkSlack);
        std::copy(held.begin(), held.end(), text.begin());
        size_t size = held.size();
        long got = 0;
        const char* cut = nullptr;  // the end of the chunk's last whole word
        for (;;) {
            if (size == text.size() - kChunkSlack) text.resize(2 * size + kChunkSlack);  // one word fills the chunk
            const size_t room = text.size() - kChunkSlack - size;
            got = s.readInput(text.data() + size, room < chunkBytes ? room : chunkBytes);
            if (got <= 0) break;
            cut = afterLastSeparator(text.data() + size, text.data() + size + got, s.isSeparator);
            size += static_cast<size_t>(got);
            if (cut != nullptr) break;
        }
        const int error = got < 0 ? errno : 0;
        if (got > 0) {
            const char* end = text.data() + size;
            held.assign(cut, end);
            size = static_cast<size_t>(cut - text.data());
        } else {
            held.clear();  // at the end, the last word is the chunk's; after a failed read it is lost
            if (got < 0) size = 0;
        }
        std::memset(text.data() + size, 0, kChunkSlack);
        std::unique_lock lock(s.lock);
        if (s.stopped) return;
        if (got >= 0 && size > 0) {
            slot->size = size;
            slot->state = ChunkState::Read;
            ++s.readCount;
            const uint64_t untaken = s.readCount - s.takenCount;
            if (untaken > static_cast<uint64_t>(s.waitingWorkers) &&
                static_cast<int>(s.workers.size()) < s.mostWorkers) {
                s.workers.emplace_back(answerChunks, std::ref(s), static_cast<int>(s.workers.size()));
            }
        }
        if (got <= 0) {
            s.inputEnded = true;
            s.readError = error;
        }
        lock.unlock();
        if (got > 0) {
            s.read.notify_one();
            continue;
        }
        s.read.notify_all();
        s.answered.notify_one();  // the writer may be waiting for the end with everything written
        return;
    }
}

void answerChunks(Shared& s, int worker) {
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(s.lock);
            ++s.waitingWorkers;
            s.read.wait(lock, [&] { return s.stopped || s.takenCount < s.readCount || s.inputEnded; });
            --s.waitingWorkers;
            if (s.stopped || s.takenCount == s.readCount) return;  // stopped, or every chunk taken
            slot = &s.slots[s.takenCount++ % s.slots.size()];
        }
        slot->answer.output.clear();
        slot->answer.notes.clear();
        slot->answer.status = 0;
        (*s.work)(worker, Chunk{slot->text.data(), slot->size}, slot->answer);
        {
            std::lock_guard lock(s.lock);
            slot->state = ChunkState::Answered;
        }
        s.answered.notify_one();  // only the writer waits for answers
    }
}

// The output in the pieces between the notes, each note at its place.
bool writeAnswer(const ChunkAnswer& answer, const PoolStreams& streams) {
    size_t from = 0;
    for (const Note& note : answer.notes) {
        if (note.at > from && !streams.writeOutput(answer.output.data() + from, note.at - from)) return false;
        from = note.at;
        streams.writeError(note.text.data(), note.text.size());
    }
    return from == answer.output.size() ||
           streams.writeOutput(answer.output.data() + from, answer.output.size() - from);
}

}  // namespace

PoolResult runOrderedPool(const PoolShape& shape, const PoolStreams& streams, const ChunkWork& work) {
    const auto shared = std::make_shared<Shared>();
    Shared& s = *shared;
    s.slots.resize(static_cast<size_t>(shape.workers) * static_cast<size_t>(shape.chunksPerWorker));
    s.readInput = streams.read;
    s.isSeparator = shape.isSeparator;
    s.mostWorkers = shape.workers;
    s.workers.reserve(static_cast<size_t>(shape.workers));
    s.work = &work;

    std::thread reader(readChunks, shared, shape.chunkBytes);

    PoolResult result;
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(s.lock);
            s.answered.wait(lock, [&] {
                return (s.writtenCount < s.readCount &&
                        s.slots[s.writtenCount % s.slots.size()].state == ChunkState::Answered) ||
                       (s.inputEnded && s.writtenCount == s.readCount);
            });
            if (s.writtenCount == s.readCount) {
                if (s.readError != 0) {
                    result.end = PoolEnd::ReadFailed;
                    result.error = s.readError;
                }
                break;
            }
            slot = &s.slots[s.writtenCount % s.slots.size()];
        }
        if (!writeAnswer(slot->answer, streams)) {
            result.end = PoolEnd::WriteFailed;
            result.error = errno;
            {
                std::lock_guard lock(s.lock);
                s.stopped = true;
            }
            s.read.notify_all();
            s.freed.notify_all();
            break;
        }
        if (slot->answer.status > result.status) result.status = slot->answer.status;
        {
            std::lock_guard lock(s.lock);
            slot->state = ChunkState::Free;
            ++s.writtenCount;
        }
        s.freed.notify_one();  // only the reader waits for free chunks
    }
    if (result.end == PoolEnd::WriteFailed) {
        reader.detach();  // it may be waiting on a read; it holds `shared` and stops once that returns
    } else {
        reader.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(s.lock);
        workers.swap(s.workers);
    }
    for (std::thread& worker : workers) worker.join();
    return result;
}

}  // namespace tul::batch
