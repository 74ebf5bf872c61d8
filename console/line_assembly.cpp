// Carriage returns vanish wherever they stand; a line feed or Ctrl+Z ends the line.
#include "console/line_assembly.hpp"

namespace tul {

std::size_t addInputBlock(LineAssembly& line, std::string_view block) {
    std::size_t used = 0;
    while (used < block.size() && !line.ended) {
        const char byte = block[used++];
        if (byte == '\n' || byte == '\x1a') {
            line.ended = true;
        } else if (byte != '\r' && line.kept.size() < kKeptLineBytes) {
            line.kept.push_back(byte);
        }
    }
    return used;
}

}  // namespace tul
