// Little-endian field readers for the metafile tests.
#pragma once

#include <cstdint>
#include <string>

namespace kv::test {

inline std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | std::uint8_t(b[at + k]);
  return v;
}
inline std::uint16_t U16(const std::string& b, std::size_t at) {
  return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}
inline std::int32_t S32(const std::string& b, std::size_t at) { return std::int32_t(U32(b, at)); }
inline std::int16_t S16(const std::string& b, std::size_t at) { return std::int16_t(U16(b, at)); }

}  // namespace kv::test
