// Console services on the Windows console. Text and the entered line use the
// standard handles; the clear and the key wait use the console devices, so
// they work even when both standard handles are redirected.
#include <windows.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/line_assembly.hpp"
#include "console/line_breaks.hpp"
#include "console/lost_output.hpp"
#include "console/terminal_text.hpp"
#include "console/windows/key_press.hpp"

namespace tul {
namespace {

// Ctrl+C and Ctrl+Break end the process as the system's own handler does,
// with STATUS_CONTROL_C_EXIT, at any point of the run. Windows does that
// without help; older wine ends the process with status 0 instead, so the
// handler says it outright. Where the parent made the process ignore Ctrl+C,
// the system calls no handler for it, and that stays so. Other events go on
// to the system's handler.
BOOL WINAPI endAsTheSystemDoes(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Installed as the program starts, before the first text.
[[maybe_unused]] const bool controlCHandled = SetConsoleCtrlHandler(endAsTheSystemDoes, TRUE) != 0;

// Events that are not key presses stay queued and keep the input handle
// signalled, so the wait sleeps between peeks instead of waiting on it.
constexpr DWORD kPeekIntervalMs = 10;

HANDLE openConsoleDevice(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// Hands the whole of data to write, which may take only part of it at a time;
// a call that takes nothing fails the write rather than spin.
template <typename Unit, typename Write>
bool writeWhole(const Unit* data, size_t size, Write write) {
    while (size > 0) {
        DWORD written = 0;
        if (!write(data, static_cast<DWORD>(size), &written)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool writeAll(HANDLE handle, const char* data, size_t size) {
    return writeWhole(data, size, [handle](const char* part, DWORD count, DWORD* written) {
        return WriteFile(handle, part, count, written, nullptr) != 0;
    });
}

// A console shows the characters whatever its code page, so it gets them as
// UTF-16; a file or a pipe gets the code page 437 bytes themselves.
bool writeToConsole(HANDLE console, const std::string& consoleText) {
    std::wstring characters;
    characters.reserve(consoleText.size());
    for (const char byte : consoleText) {
        characters.push_back(static_cast<wchar_t>(unicodeOf(static_cast<unsigned char>(byte))));
    }
    return writeWhole(characters.data(), characters.size(),
                      [console](const wchar_t* part, DWORD count, DWORD* written) {
                          return WriteConsoleW(console, part, count, written, nullptr) != 0;
                      });
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The system's message for an error, without its line break and full stop.
std::string systemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

// Takes the events up to and with the first key press from the queue, so
// that the key does not reach whoever reads the console next. True once a
// key was taken. An input that cannot be read can never show a key, so it
// counts as one and the run ends instead of waiting for ever.
bool takeKeyPress(HANDLE input) {
    DWORD queued = 0;
    if (!GetNumberOfConsoleInputEvents(input, &queued)) return true;
    if (queued == 0) return false;
    std::vector<INPUT_RECORD> events(queued);
    DWORD peeked = 0;
    if (!PeekConsoleInputW(input, events.data(), queued, &peeked)) return true;
    const DWORD throughKey = static_cast<DWORD>(eventsThroughKeyPress(events.data(), peeked));
    if (throughKey == 0) return false;
    DWORD taken = 0;
    ReadConsoleInputW(input, events.data(), throughKey, &taken);
    return true;
}

}  // namespace

void clearScreen() {
    const HANDLE output = openConsoleDevice("CONOUT$");
    if (output == INVALID_HANDLE_VALUE) return;
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    if (GetConsoleScreenBufferInfo(output, &buffer)) {
        const DWORD cells = static_cast<DWORD>(buffer.dwSize.X) * static_cast<DWORD>(buffer.dwSize.Y);
        const COORD home{0, 0};
        DWORD filled = 0;
        FillConsoleOutputCharacterA(output, ' ', cells, home, &filled);
        FillConsoleOutputAttribute(output, buffer.wAttributes, cells, home, &filled);
        SetConsoleCursorPosition(output, home);
    }
    CloseHandle(output);
}

void writeText(std::string_view text) {
    if (outputLost()) return;
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const std::string consoleText = withConsoleLineBreaks(text);
    const bool written = isConsole(output) ? writeToConsole(output, consoleText)
                                           : writeAll(output, consoleText.data(), consoleText.size());
    if (!written) {
        const DWORD failure = GetLastError();
        latchLostOutput(failure == ERROR_BROKEN_PIPE || failure == ERROR_NO_DATA, systemMessage(failure));
    }
}

void writeStandardError(std::string_view text) {
    const std::string line = withConsoleLineBreaks(text);
    writeAll(GetStdHandle(STD_ERROR_HANDLE), line.data(), line.size());
}

std::string readLine() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    LineAssembly line;
    char block[4096];
    while (!line.ended) {
        DWORD got = 0;
        if (!ReadFile(input, block, sizeof block, &got, nullptr)) {
            // A pipe whose writer has closed it ends this way: that is the
            // end of the input, not a failure. A console read cut short by
            // Ctrl+C is no failure either: the process is ending.
            const DWORD failure = GetLastError();
            if (failure != ERROR_BROKEN_PIPE && failure != ERROR_HANDLE_EOF && failure != ERROR_OPERATION_ABORTED) {
                writeStandardError("tul: read error: " + systemMessage(failure) + "\n");
            }
            break;
        }
        if (got == 0) break;
        const size_t used = addInputBlock(line, std::string_view(block, got));
        // What follows the line is left for the next reader of a file.
        if (line.ended && used < got && GetFileType(input) == FILE_TYPE_DISK) {
            LARGE_INTEGER back;
            back.QuadPart = -static_cast<LONGLONG>(got - used);
            SetFilePointerEx(input, back, nullptr, FILE_CURRENT);
        }
    }
    return line.kept;
}

void waitForKey() {
    const HANDLE input = openConsoleDevice("CONIN$");
    if (input == INVALID_HANDLE_VALUE) return;  // no console: the key counts as pending at once
    while (!takeKeyPress(input)) Sleep(kPeekIntervalMs);
    // Whatever was typed or pasted after the key would otherwise reach the
    // command prompt as a command line of its own.
    FlushConsoleInputBuffer(input);
    CloseHandle(input);
}

}  // namespace tul
