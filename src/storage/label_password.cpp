#include "storage/label_password.h"

#include <sodium.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace kv {
namespace {

constexpr std::uint32_t kFrameMagic = 0x033E0F0Du;
// The file's character table: 64 distinct printable ASCII characters, no "=".
constexpr char kTable[] = "KoRvAnTabBcCdDeEfFgGhHiIjJkLlMmNOpPqQrsStuUVwWxXyYzZ0123456789+/";
static_assert(sizeof(kTable) == 65);

// Marker of the hashed form. 0xFF is no GBK byte, so no typed password
// starts with it.
constexpr std::string_view kHashMarker = "\xFFkvh2:";
// Marker of the hashed form that earlier builds wrote; read only.
constexpr std::string_view kOldHashMarker = "kvh1:";

// The field of a damaged or hostile file decodes no further than this.
constexpr std::size_t kMaxFieldChars = (8 + kMaxPasswordBytes + kMaxPasswordBytes / 64 + 64) / 3 * 4 + 4;

struct HashCost {
  unsigned long long ops;
  std::size_t mem;
};
constexpr HashCost kLabelCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
// A lock only keeps an object from being edited by mistake; a label may
// hold a hundred of them, each hashed on its first save.
constexpr HashCost kLockCost{1, std::size_t(1) << 20};

// True when hash is a libsodium password-hash string of exactly this cost.
bool HasCost(const std::string& hash, HashCost cost) {
  return crypto_pwhash_str_needs_rehash(hash.c_str(), cost.ops, cost.mem) == 0;
}
bool HasKnownCost(const std::string& hash) { return HasCost(hash, kLabelCost) || HasCost(hash, kLockCost); }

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
  // A password is a few bytes: a frame announcing more is damaged or
  // hostile and is refused before anything is allocated.
  if (length == 0 || length > kMaxPasswordBytes) return {};
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return {};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(frame.data() + 8));
  zs.avail_in = static_cast<uInt>(frame.size() - 8);
  // Inflate in small chunks and stop as soon as the output passes the
  // announced length, whatever the stream would expand to.
  Bytes out;
  char chunk[1024];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - zs.avail_out);
    if (out.size() > length) break;
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // stream cut short
  }
  inflateEnd(&zs);
  // Bytes after the end of the stream are ignored; the stream must end and
  // give exactly the announced length.
  if (rc != Z_STREAM_END || out.size() != length) return {};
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
  return LabelFile_FrameToField(std::move(frame));
}

Text LabelFile_FrameToField(Bytes frame) {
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
  if (n == 0 || n % 4 != 0 || n > kMaxFieldChars) return {};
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
  if (stored.size() <= kHashMarker.size() || stored.compare(0, kHashMarker.size(), kHashMarker) != 0) return false;
  if (!SodiumReady()) return false;
  const std::string hash = stored.substr(kHashMarker.size());
  return hash.find('\0') == std::string::npos && HasKnownCost(hash);
}

Text Password_FromStored(const Text& stored) {
  if (stored.size() <= kOldHashMarker.size() || stored.compare(0, kOldHashMarker.size(), kOldHashMarker) != 0) {
    return stored;
  }
  if (!SodiumReady()) return stored;
  const std::string hash = stored.substr(kOldHashMarker.size());
  if (hash.find('\0') != std::string::npos || !HasCost(hash, kLabelCost)) return stored;
  return Text(kHashMarker) + hash;
}

Text Password_Hash(const Text& password, PasswordUse use) {
  if (password.empty() || Password_IsHashed(password)) return password;
  if (!SodiumReady()) return {};
  const HashCost cost = use == PasswordUse::Label ? kLabelCost : kLockCost;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), cost.ops, cost.mem) != 0) return {};
  return Text(kHashMarker) + hash;
}

bool Password_Matches(const Text& stored, const Text& typed) {
  // Only hashes made with our own cost settings count as hashes, so a
  // crafted field cannot make the check take gigabytes or minutes.
  if (!Password_IsHashed(stored)) {
    return stored.size() == typed.size() &&
           (stored.empty() || sodium_memcmp(stored.data(), typed.data(), stored.size()) == 0);
  }
  const std::string hash = stored.substr(kHashMarker.size());
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace kv
