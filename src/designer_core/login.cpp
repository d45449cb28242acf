#include "designer_core/login.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdint>

#include "designer_core/settings.h"
#include "platform/edb/edb.h"
#include "platform/paths.h"

namespace kv {

namespace {

constexpr const char* kAlias = "mima";

std::string StorePassword() { return Settings_Get("Password", "Store", "pomrut"); }

// What identifies the store file as it was opened: a change on disk (a new
// file, another writer), another folder or another store password opens it
// afresh.
struct StoreKey {
  std::string path;
  std::string password;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  bool operator==(const StoreKey&) const = default;
};

bool KeyOf(const std::string& path, std::string password, StoreKey& key) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  key = StoreKey{path, std::move(password), st.st_dev, st.st_ino, st.st_size,
                 std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  return true;
}

// The key of the store held open, empty when none is.
StoreKey& HeldKey() {
  static StoreKey key;
  return key;
}

// The store, current with its cursor on the first record. Opening checks the
// store password against its slow hash, so the store stays open for the run
// and is opened again only when the file or the settings change.
bool SelectStore() {
  EdbEngine& e = Edb_Engine();
  StoreKey now;
  if (!KeyOf(Login_StorePath(), StorePassword(), now)) return false;
  if (!(e.IsOpen(kAlias) && HeldKey() == now)) {
    if (e.IsOpen(kAlias)) e.Close(kAlias);
    HeldKey() = StoreKey{};
    if (!e.Open(now.path, kAlias, now.password)) return false;
    HeldKey() = now;
  }
  if (!e.Select(kAlias)) return false;
  e.GoFirst();
  return true;
}

// After this program wrote the store: the file as it now is stays the one held.
void KeepWrittenStore() {
  StoreKey now;
  if (KeyOf(Login_StorePath(), StorePassword(), now)) HeldKey() = now;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The stored hash, or nothing when the store cannot be read.
bool StoredHash(std::string& hash) {
  if (!SelectStore() || Edb_Engine().FieldCount() < 1) return false;
  hash = Edb_Engine().Eof() ? std::string() : Edb_Engine().Field(1).AsText();
  return true;
}

}  // namespace

std::string Login_StorePath() { return Paths_StateDir() + "/systemkvz.fno"; }

void Login_Wipe(std::string& text) {
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
  text.shrink_to_fit();
}

LoginStore Login_ReadStore() {
  if (!Exists(Login_StorePath())) return LoginStore::kMissing;
  std::string hash;
  if (!StoredHash(hash)) return LoginStore::kUnreadable;
  return hash.empty() ? LoginStore::kNoPassword : LoginStore::kPassword;
}

bool Login_Verify(std::string& typed) {
  std::string hash;
  bool right = false;
  if (typed.size() <= kLoginPasswordMax && StoredHash(hash) && !hash.empty() && sodium_init() >= 0 &&
      hash.size() < crypto_pwhash_STRBYTES) {
    right = crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
  }
  Login_Wipe(typed);
  return right;
}

bool Login_SetPassword(std::string& password) {
  std::string hash;
  if (!password.empty()) {
    char out[crypto_pwhash_STRBYTES];
    if (password.size() > kLoginPasswordMax || sodium_init() < 0 ||
        crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
      Login_Wipe(password);
      return false;
    }
    hash = out;
  }
  Login_Wipe(password);
  if (!Exists(Login_StorePath()) && !Edb_Create(Login_StorePath(), {EdbField{"mima", false}}, StorePassword()))
    return false;
  if (!SelectStore()) return false;
  EdbEngine& e = Edb_Engine();
  const bool written = e.Eof() ? e.Append({EdbValue::Text(hash)}) : e.SetField(1, EdbValue::Text(hash));
  KeepWrittenStore();
  return written;
}

}  // namespace kv
