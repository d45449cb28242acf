// Test helper: evaluates a codeword sequence (first codeword the highest
// power) at 3^1 .. 3^count over GF(929); a sound symbol gives all zeros.
#pragma once

#include <vector>

namespace kv::test {

inline std::vector<int> Gf929_Syndromes(const std::vector<int>& codewords, int count) {
  std::vector<int> out;
  int x = 1;
  for (int i = 1; i <= count; ++i) {
    x = x * 3 % 929;
    long acc = 0;
    for (int c : codewords) acc = (acc * x + c) % 929;
    out.push_back(static_cast<int>(acc));
  }
  return out;
}

}  // namespace kv::test
