// Arbitrary bytes as an object-picture (.kvt) file: the reader refuses or
// gives the picture, which goes through the picture loader.
#include <cstdint>
#include <cstdlib>

#include "fuzz_common.h"
#include "render/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::fuzz::StartGui();
  const std::string path = kv::fuzz::WriteScratch(data, size, "kvt");
  const kv::Bytes picture = kv::ObjPicture_Read(path);
  if (picture.size() > size) std::abort();
  (void)kv::Picture_LoadBitmap(path);
  return 0;
}
