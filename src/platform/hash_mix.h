// The step of every hash that keys a kept store or a table of our own: a
// value folded into the running hash by a multiply with the golden-ratio
// constant, its high bits then folded down, so that a table indexed by
// either end of the hash sees every input bit.
#pragma once

#include <cstdint>

namespace kv {

inline std::uint64_t Hash_Mix(std::uint64_t h, std::uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace kv
