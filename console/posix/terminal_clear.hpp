// How this terminal clears its screen, from what TERM says it is.
#pragma once

#include <string>

namespace tul {

// The bytes that blank the terminal and home its cursor; empty when TERM is
// unset or names a terminal that cannot clear (dumb). `terminal` is an open
// descriptor of it.
std::string clearSequence(int terminal);

}  // namespace tul
