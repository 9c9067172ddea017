// The component's result codes in words, for what hosts tell their users
// (lxview's line on standard error, lxshow's window title).
#pragma once

#include <cstdint>
#include <string>

namespace lxhost {

// What a result code of the component means, in a few words; empty for a
// code the component does not give.
std::string ResultWords(uint32_t code);

}  // namespace lxhost
