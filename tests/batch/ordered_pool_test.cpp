// The ordered pool alone, on words of a toy work: whatever order the workers
// finish in, the bytes come out as one thread would write them; slow input is
// answered as it comes; read-ahead is bounded; failures stop it.
#include "batch/ordered_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using tul::batch::Chunk;
using tul::batch::ChunkAnswer;
using tul::batch::PoolEnd;
using tul::batch::PoolResult;
using tul::batch::PoolShape;
using tul::batch::PoolStreams;

bool isBlank(char c) { return c == ' ' || c == '\n'; }

// The toy work, word by word: a word is answered with its length on standard
// output, except a word starting with 'x', which gets a message on standard
// error and status 1.
void answerWord(const std::string& word, ChunkAnswer& answer) {
    if (word[0] == 'x') {
        answer.notes.push_back({answer.output.size(), "bad " + word + "\n"});
        answer.status = 1;
    } else {
        answer.output += word + "=" + std::to_string(word.size()) + "\n";
    }
}

void answerWords(const char* text, size_t size, ChunkAnswer& answer) {
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (!isBlank(text[i])) {
            word += text[i];
        } else if (!word.empty()) {
            answerWord(word, answer);
            word.clear();
        }
    }
    if (!word.empty()) answerWord(word, answer);
}

// Both streams in one record, as a terminal would show them.
struct Screen {
    std::mutex lock;
    std::string text;
    std::condition_variable changed;
    void add(const char* bytes, size_t size) {
        {
            std::lock_guard guard(lock);
            text.append(bytes, size);
        }
        changed.notify_all();
    }
};

// What one thread writes for the input: the answer of the whole input as one chunk.
std::string writtenByOne(const std::string& input) {
    ChunkAnswer answer;
    answerWords(input.data(), input.size(), answer);
    std::string text;
    size_t from = 0;
    for (const auto& note : answer.notes) {
        text += answer.output.substr(from, note.at - from) + note.text;
        from = note.at;
    }
    return text + answer.output.substr(from);
}

std::string randomWords(std::mt19937& random, int count) {
    std::string input;
    for (int i = 0; i < count; ++i) {
        if (random() % 10 == 0) input += 'x';
        input += std::string(1 + random() % 12, static_cast<char>('a' + random() % 26));
        input += random() % 3 == 0 ? "\n" : " ";
        if (random() % 50 == 0) input += "  \n";
    }
    input += "tail";  // a last word without its separator
    return input;
}

// Reads `input` in pieces of random sizes, as a pipe might give it.
struct PieceReader {
    std::shared_ptr<std::string> input;
    std::shared_ptr<size_t> at = std::make_shared<size_t>(0);
    std::shared_ptr<std::mt19937> random;
    long operator()(char* buffer, size_t size) const {
        size_t piece = 1 + (*random)() % 300;
        piece = std::min({piece, size, input->size() - *at});
        std::memcpy(buffer, input->data() + *at, piece);
        *at += piece;
        return static_cast<long>(piece);
    }
};

TEST(OrderedPoolTest, WritesWhatOneThreadWritesWhateverOrderTheWorkersFinishIn) {
    for (const int workers : {1, 2, 3, 8}) {
        for (const size_t chunkBytes : {size_t{7}, size_t{64}, size_t{4096}}) {
            std::mt19937 random(static_cast<unsigned>(workers) * 1000 + static_cast<unsigned>(chunkBytes));
            const std::string input = randomWords(random, 3000);
            auto screen = std::make_shared<Screen>();
            const PoolStreams streams{PieceReader{std::make_shared<std::string>(input), std::make_shared<size_t>(0),
                                                  std::make_shared<std::mt19937>(random())},
                                      [screen](const char* bytes, size_t size) {
                                          screen->add(bytes, size);
                                          return true;
                                      },
                                      [screen](const char* bytes, size_t size) {
                                          screen->add(bytes, size);
                                          return true;
                                      }};
            const auto work = [](int, const Chunk& chunk, ChunkAnswer& answer) {
                // A chunk's words, whole; a worker now and then late, so the answers come out of order.
                EXPECT_EQ(chunk.text[chunk.size], '\0');
                if (chunk.size % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
                answerWords(chunk.text, chunk.size, answer);
            };
            const PoolResult result = runOrderedPool(PoolShape{isBlank, workers, chunkBytes, 2}, streams, work);
            EXPECT_EQ(result.end, PoolEnd::InputEnded);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(screen->text, writtenByOne(input)) << workers << " workers, chunks of " << chunkBytes;
        }
    }
}

// A word longer than a chunk is read whole, into a chunk that grows.
TEST(OrderedPoolTest, TakesAWordLongerThanAChunk) {
    const std::string input = "ab " + std::string(100000, 'w') + " cd\n";
    auto screen = std::make_shared<Screen>();
    const PoolStreams streams{PieceReader{std::make_shared<std::string>(input), std::make_shared<size_t>(0),
                                          std::make_shared<std::mt19937>(1)},
                              [screen](const char* bytes, size_t size) {
                                  screen->add(bytes, size);
                                  return true;
                              },
                              [](const char*, size_t) { return true; }};
    runOrderedPool(PoolShape{isBlank, 3, 16, 2}, streams,
                   [](int, const Chunk& chunk, ChunkAnswer& answer) { answerWords(chunk.text, chunk.size, answer); });
    EXPECT_EQ(screen->text, writtenByOne(input));
}

// Input that comes a line at a time, each line only once the answer to the
// one before has been written: the pool must answer each line as it comes.
TEST(OrderedPoolTest, AnswersEachLineAsItComes) {
    struct Feed {
        std::mutex lock;
        std::condition_variable more;
        std::string pending;
        bool ended = false;
    };
    auto feed = std::make_shared<Feed>();
    auto screen = std::make_shared<Screen>();
    const PoolStreams streams{[feed](char* buffer, size_t size) -> long {
                                  std::unique_lock lock(feed->lock);
                                  feed->more.wait(lock, [&] { return !feed->pending.empty() || feed->ended; });
                                  const size_t piece = std::min(size, feed->pending.size());
                                  feed->pending.copy(buffer, piece);
                                  feed->pending.erase(0, piece);
                                  return static_cast<long>(piece);
                              },
                              [screen](const char* bytes, size_t size) {
                                  screen->add(bytes, size);
                                  return true;
                              },
                              [screen](const char* bytes, size_t size) {
                                  screen->add(bytes, size);
                                  return true;
                              }};
    std::future<PoolResult> run = std::async(std::launch::async, [&] {
        return runOrderedPool(
            PoolShape{isBlank, 4, 1 << 16, 4}, streams,
            [](int, const Chunk& chunk, ChunkAnswer& answer) { answerWords(chunk.text, chunk.size, answer); });
    });
    std::string expected;
    for (const std::string word : {"one", "three", "seventeen", "x", "in two parts"}) {
        {
            std::lock_guard lock(feed->lock);
            feed->pending = word + "\n";
        }
        feed->more.notify_all();
        expected += writtenByOne(word + "\n");
        std::unique_lock lock(screen->lock);
        if (!screen->changed.wait_for(lock, std::chrono::seconds(10), [&] { return screen->text == expected; })) {
            ADD_FAILURE() << "no answer to '" << word << "' while the input waits: " << screen->text;
            break;
        }
    }
    {
        std::lock_guard lock(feed->lock);
        feed->ended = true;
    }
    feed->more.notify_all();
    EXPECT_EQ(run.get().end, PoolEnd::InputEnded);
}

// An endless input into a writer that never catches up: the reader stays a
// fixed number of chunks ahead of what has been written.
TEST(OrderedPoolTest, ReadsAheadAFixedNumberOfChunks) {
    constexpr int kWorkers = 3;
    constexpr int kChunksPerWorker = 2;
    auto reads = std::make_shared<std::atomic<long>>(0);
    auto writes = std::make_shared<std::atomic<long>>(0);
    auto mostAhead = std::make_shared<std::atomic<long>>(0);
    const PoolStreams streams{[reads](char* buffer, size_t size) -> long {
                                  ++*reads;
                                  std::memset(buffer, 'a', size);
                                  buffer[size - 1] = '\n';  // each read one chunk
                                  return static_cast<long>(size);
                              },
                              [=](const char*, size_t) {
                                  std::this_thread::sleep_for(std::chrono::microseconds(100));
                                  const long ahead = *reads - *writes;
                                  if (ahead > *mostAhead) *mostAhead = ahead;
                                  if (++*writes < 300) return true;
                                  errno = ENOSPC;
                                  return false;
                              },
                              [](const char*, size_t) { return true; }};
    const PoolResult result = runOrderedPool(
        PoolShape{isBlank, kWorkers, 100, kChunksPerWorker}, streams,
        [](int, const Chunk& chunk, ChunkAnswer& answer) { answer.output.assign(chunk.text, chunk.size); });
    EXPECT_EQ(result.end, PoolEnd::WriteFailed);
    EXPECT_EQ(result.error, ENOSPC);
    // The chunks in the ring, the one being written among them, and the one the reader holds.
    EXPECT_LE(*mostAhead, kWorkers * kChunksPerWorker + 1);
}

// The process's threads, where the system lists them; 0 elsewhere.
int runningThreads() {
#if defined(__linux__)
    const std::filesystem::path tasks = "/proc/self/task";
    std::error_code error;
    const auto listing = std::filesystem::directory_iterator(tasks, error);
    return error ? 0 : static_cast<int>(std::distance(std::filesystem::begin(listing), std::filesystem::end(listing)));
#else
    return 0;
#endif
}

// Workers start as the input needs them: a line alone is answered by one,
// of the eight allowed; while that one is busy, the next chunks start others.
TEST(OrderedPoolTest, StartsWorkersAsTheInputNeedsThem) {
    struct Seen {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<int> workers;  // the worker of each chunk, as they are answered
        bool othersCame = false;   // the first chunk's wait ended by another's answer
        int threads = 0;           // the process's threads during the work
    };
    const auto readPieces = [](std::vector<std::string> pieces) {
        auto next = std::make_shared<size_t>(0);
        auto all = std::make_shared<std::vector<std::string>>(std::move(pieces));
        return [next, all](char* buffer, size_t) -> long {
            if (*next == all->size()) return 0;
            const std::string& piece = (*all)[(*next)++];
            piece.copy(buffer, piece.size());
            return static_cast<long>(piece.size());
        };
    };
    const auto discard = [](const char*, size_t) { return true; };

    // Counted against the threads already running: under qemu-user the
    // emulator has one of its own.
    const int before = runningThreads();
    auto alone = std::make_shared<Seen>();
    const PoolResult one =
        runOrderedPool(PoolShape{isBlank, 8, 64, 2}, PoolStreams{readPieces({"360\n"}), discard, discard},
                       [alone](int worker, const Chunk&, ChunkAnswer&) {
                           const std::lock_guard guard(alone->lock);
                           alone->workers.push_back(worker);
                           alone->threads = runningThreads();
                       });
    EXPECT_EQ(one.end, PoolEnd::InputEnded);
    EXPECT_EQ(alone->workers, std::vector<int>{0});
    EXPECT_LE(alone->threads, before + 2);  // the reader and the one worker

    // The first chunk's work waits until another worker has answered one; a
    // pool that started no other would wait for ever, so the wait is bounded.
    auto busy = std::make_shared<Seen>();
    const PoolResult many = runOrderedPool(
        PoolShape{isBlank, 8, 64, 2}, PoolStreams{readPieces({"1\n", "2\n", "3\n", "4\n"}), discard, discard},
        [busy](int worker, const Chunk& chunk, ChunkAnswer&) {
            std::unique_lock guard(busy->lock);
            busy->workers.push_back(worker);
            busy->changed.notify_all();
            if (chunk.text[0] == '1') {
                busy->othersCame = busy->changed.wait_for(guard, std::chrono::seconds(10), [&] {
                    return static_cast<size_t>(std::count(busy->workers.begin(), busy->workers.end(), worker)) <
                           busy->workers.size();
                });
            }
        });
    EXPECT_EQ(many.end, PoolEnd::InputEnded);
    EXPECT_TRUE(busy->othersCame);
    ASSERT_EQ(busy->workers.size(), 4u);
    for (const int worker : busy->workers) {
        EXPECT_GE(worker, 0);
        EXPECT_LT(worker, 8);
    }
}

// A failed read ends the input: what was read before it is answered and
// written, the unfinished word is not.
TEST(OrderedPoolTest, AReadErrorEndsTheInputAfterWhatCameBefore) {
    auto calls = std::make_shared<int>(0);
    auto screen = std::make_shared<Screen>();
    const PoolStreams streams{[calls](char* buffer, size_t) -> long {
                                  static const char* const pieces[] = {"ab cd\n", "efg ", "unfinish"};
                                  if (*calls == 3) {
                                      errno = EIO;
                                      return -1;
                                  }
                                  const std::string piece = pieces[(*calls)++];
                                  piece.copy(buffer, piece.size());
                                  return static_cast<long>(piece.size());
                              },
                              [screen](const char* bytes, size_t size) {
                                  screen->add(bytes, size);
                                  return true;
                              },
                              [](const char*, size_t) { return true; }};
    const PoolResult result = runOrderedPool(
        PoolShape{isBlank, 4, 64, 2}, streams,
        [](int, const Chunk& chunk, ChunkAnswer& answer) { answerWords(chunk.text, chunk.size, answer); });
    EXPECT_EQ(result.end, PoolEnd::ReadFailed);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(screen->text, "ab=2\ncd=2\nefg=3\n");
}

// A failed write ends the run at once even while the reader waits for input
// that never comes, and nothing is written after it.
TEST(OrderedPoolTest, AFailedWriteStopsAtOnceWhileTheReaderWaits) {
    auto never = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<std::atomic<bool>>(false);
    auto writesAfter = std::make_shared<std::atomic<int>>(0);
    const PoolStreams streams{[never, once](char* buffer, size_t) -> long {
                                  if (!once->exchange(true)) {
                                      std::string("a b c\n").copy(buffer, 6);
                                      return 6;
                                  }
                                  never->get_future().wait();  // input that never comes
                                  return 0;
                              },
                              [writesAfter](const char*, size_t) {
                                  ++*writesAfter;
                                  errno = EPIPE;
                                  return false;
                              },
                              [](const char*, size_t) { return true; }};
    const PoolResult result = runOrderedPool(
        PoolShape{isBlank, 2, 64, 2}, streams,
        [](int, const Chunk& chunk, ChunkAnswer& answer) { answerWords(chunk.text, chunk.size, answer); });
    EXPECT_EQ(result.end, PoolEnd::WriteFailed);
    EXPECT_EQ(result.error, EPIPE);
    EXPECT_EQ(*writesAfter, 1);
}

}  // namespace
