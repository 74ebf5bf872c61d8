// Developer tool: the time of whole runs of programs that read one value, as a
// multiple of the time of /bin/true. Each run starts through posix_spawn in a
// session of its own (so no terminal, and the final wait ends at once), with
// standard input a file holding the value and its other streams /dev/null.
// Each round runs /bin/true and then every program, in an order that turns
// round by round; the figure of a program is the median of its rounds' ratios.
// A PROGRAM may carry arguments after blanks ("build/tul-factor 360"), for the
// programs that take the value as an argument rather than on standard input.
// Usage: tul-whole-run ROUNDS VALUE PROGRAM...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The words of a command, split at blanks.
std::vector<std::string> wordsOf(const char* command) {
    std::istringstream stream(command);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// The wall time of one run in nanoseconds; a negative figure when it could not
// be started or did not end normally.
double runNanoseconds(const std::vector<std::string>& command, const char* inputPath) {
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, inputPath, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&streams, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    const int failure = posix_spawn(&child, arguments[0], &streams, &attributes, arguments.data(), environ);
    int status = 0;
    if (failure == 0) waitpid(child, &status, 0);
    const Clock::time_point end = Clock::now();
    posix_spawn_file_actions_destroy(&streams);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0 || !WIFEXITED(status)) return -1;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
}

double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const size_t middle = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 3 ? std::atoi(argv[1]) : 0;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: tul-whole-run ROUNDS VALUE PROGRAM...\n");
        return 2;
    }
    char inputPath[] = "/tmp/tul-whole-run-XXXXXX";
    const int input = mkstemp(inputPath);
    if (input < 0) {
        std::perror("tul-whole-run: mkstemp");
        return 2;
    }
    const std::string line = std::string(argv[2]) + "\n";
    const bool written = write(input, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(input);
    const std::vector<const char*> programs(argv + 3, argv + argc);
    std::vector<std::vector<std::string>> commands;
    commands.reserve(programs.size());
    for (const char* program : programs) commands.push_back(wordsOf(program));
    const std::vector<std::string> trueCommand = {"/bin/true"};
    bool failed = !written;
    for (const std::vector<std::string>& command : commands) failed = failed || command.empty();
    std::vector<std::vector<double>> ratios(programs.size());
    std::vector<double> trueTimes;
    for (int round = 0; round < rounds && !failed; ++round) {
        const double reference = runNanoseconds(trueCommand, inputPath);
        failed = reference <= 0;
        trueTimes.push_back(reference);
        for (size_t k = 0; k < programs.size() && !failed; ++k) {
            const size_t which = (k + static_cast<size_t>(round)) % programs.size();
            const double time = runNanoseconds(commands[which], inputPath);
            failed = time <= 0;
            ratios[which].push_back(time / reference);
        }
    }
    unlink(inputPath);
    if (failed) {
        std::fprintf(stderr, "tul-whole-run: a run failed to start or did not exit\n");
        return 1;
    }
    std::printf("%-20s /bin/true %7.1f us", argv[2], median(trueTimes) / 1000);
    for (size_t k = 0; k < programs.size(); ++k) std::printf("  %s %.2f", programs[k], median(ratios[k]));
    std::printf("\n");
    return 0;
}
