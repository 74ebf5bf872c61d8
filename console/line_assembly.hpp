// Builds the entered line from blocks of raw input, whatever their size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tul {

// Nothing longer than a few bytes can be a valid entry, so past this many
// bytes the line is still consumed but no longer kept: an endless line costs
// constant memory and is rejected like any other overlong one.
constexpr std::size_t kKeptLineBytes = 4096;

struct LineAssembly {
    std::string kept;
    bool ended = false;
};

// Adds one block of input; sets ended at "\n" or byte 26. Returns how many
// bytes of the block belong to the line, its terminator included; the bytes
// after the end are not looked at.
std::size_t addInputBlock(LineAssembly& line, std::string_view block);

}  // namespace tul
