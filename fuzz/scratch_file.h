// A per-process scratch file for the fuzz targets whose readers take a path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace kv::fuzz {

// Writes the bytes to this process's scratch file (ending in extension) and
// returns its path.
inline std::string WriteScratch(const std::uint8_t* data, std::size_t size, const std::string& extension) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path =
      std::string(dir ? dir : "/tmp") + "/kv_fuzz_" + std::to_string(getpid()) + "." + extension;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
  return path;
}

}  // namespace kv::fuzz
