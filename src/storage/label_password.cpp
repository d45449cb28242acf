#include "storage/label_password.h"

#include <sodium.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kv {
namespace {

constexpr std::uint32_t kFrameMagic = 0x033E0F0Du;
// The file's character table: 64 distinct printable ASCII characters, no "=".
constexpr char kTable[] = "KoRvAnTabBcCdDeEfFgGhHiIjJkLlMmNOpPqQrsStuUVwWxXyYzZ0123456789+/";
static_assert(sizeof(kTable) == 65);

// Marker of the hashed form; it cannot start a password-hash string.
constexpr std::string_view kHashMarker = "kvh1:";

void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t GetU32(const Bytes& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

Bytes Compress(const Bytes& plain) {
  Bytes frame;
  PutU32(frame, kFrameMagic);
  PutU32(frame, static_cast<std::uint32_t>(plain.size()));
  if (plain.empty()) return frame;
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes stream(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  stream.resize(size);
  return frame + stream;
}

Bytes Uncompress(const Bytes& frame) {
  if (frame.size() < 8 || GetU32(frame, 0) != kFrameMagic) return {};
  const std::uint32_t length = GetU32(frame, 4);
  if (length == 0) return {};
  // A password field never holds more than a few bytes; refuse a length that
  // the stream cannot plausibly hold (deflate expands at most ~1032:1).
  const std::size_t streamSize = frame.size() - 8;
  if (length > streamSize * 1032 + 64) return {};
  Bytes out(length, '\0');
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return {};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(frame.data() + 8));
  zs.avail_in = static_cast<uInt>(streamSize);
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = length;
  const int rc = inflate(&zs, Z_FINISH);
  const auto produced = zs.total_out;
  inflateEnd(&zs);
  // Bytes after the end of the stream are ignored; the stream must end and
  // give exactly the announced length.
  if (rc != Z_STREAM_END || produced != length) return {};
  return out;
}

int TableIndex(char c) {
  const void* p = std::memchr(kTable, c, 64);
  return p == nullptr ? 62 : static_cast<int>(static_cast<const char*>(p) - kTable);
}

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

Text LabelFile_EncodePassword(const Bytes& plain) {
  Bytes frame = Compress(plain);
  if (frame.empty()) return {};
  const std::size_t r = frame.size() % 3;
  if (r > 0) frame.append(3 - r, '\0');
  Text out;
  out.reserve(frame.size() / 3 * 4);
  for (std::size_t i = 0; i < frame.size(); i += 3) {
    const auto b1 = static_cast<unsigned char>(frame[i]);
    const auto b2 = static_cast<unsigned char>(frame[i + 1]);
    const auto b3 = static_cast<unsigned char>(frame[i + 2]);
    out.push_back(kTable[b1 >> 2]);
    out.push_back(kTable[((b1 & 3) << 4) | (b2 >> 4)]);
    out.push_back(kTable[((b2 & 15) << 2) | (b3 >> 6)]);
    out.push_back(kTable[b3 & 63]);
  }
  if (r == 1) out.replace(out.size() - 2, 2, "==");
  if (r == 2) out.back() = '=';
  return out;
}

Bytes LabelFile_DecodePassword(const Text& storedIn) {
  const std::size_t n = storedIn.size();
  if (n == 0 || n % 4 != 0) return {};
  Text stored = storedIn;
  if (stored[n - 1] == '=') {
    stored[n - 1] = 'A';
    if (stored[n - 2] == '=') stored[n - 2] = 'A';
  }
  Bytes frame;
  frame.reserve(n / 4 * 3);
  for (std::size_t i = 0; i < n; i += 4) {
    const int s1 = TableIndex(stored[i]), s2 = TableIndex(stored[i + 1]);
    const int s3 = TableIndex(stored[i + 2]), s4 = TableIndex(stored[i + 3]);
    frame.push_back(static_cast<char>(((s1 << 2) | (s2 >> 4)) & 0xFF));
    frame.push_back(static_cast<char>((((s2 & 15) << 4) | (s3 >> 2)) & 0xFF));
    frame.push_back(static_cast<char>((((s3 & 3) << 6) | s4) & 0xFF));
  }
  return Uncompress(frame);
}

bool Password_IsHashed(const Text& stored) {
  return stored.size() > kHashMarker.size() && stored.compare(0, kHashMarker.size(), kHashMarker) == 0;
}

Text Password_Hash(const Text& password) {
  if (password.empty() || Password_IsHashed(password)) return password;
  if (!SodiumReady()) return {};
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return {};
  }
  return Text(kHashMarker) + hash;
}

bool Password_Matches(const Text& stored, const Text& typed) {
  if (!Password_IsHashed(stored)) {
    return stored.size() == typed.size() &&
           (stored.empty() || sodium_memcmp(stored.data(), typed.data(), stored.size()) == 0);
  }
  if (!SodiumReady()) return false;
  const Text hash = stored.substr(kHashMarker.size());
  // Only hashes made with our own cost settings are checked, so a crafted
  // field cannot make the check take gigabytes or minutes.
  if (crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return false;
  }
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace kv
