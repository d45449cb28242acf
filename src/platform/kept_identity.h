// Names for kept values, so a cache below the store that keeps a value can
// find what it made of that value without reading the value again.
#pragma once

#include <atomic>
#include <cstdint>

namespace kv {

// Names one value a store keeps, for as long as it keeps it: every value it
// keeps gets a number never handed out before (in any thread), and a value
// it changes or drops takes its number with it. 0 names nothing.
using KeptIdentity = std::uint64_t;

inline KeptIdentity KeptIdentity_New() {
  static std::atomic<KeptIdentity> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace kv
