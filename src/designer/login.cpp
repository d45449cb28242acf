/*
 * Keeps the login password as a libsodium hash in the first record of a small database file.
 * Access to the record goes through OpenStore, which holds the file open for one operation only.
 * An empty hash means that no password is set. Login_Verify and Login_SetPassword wipe the
 * caller's string whatever the outcome.
 */
#include "designer/login.h"

#include <sodium.h>
#include <sys/stat.h>

#include "designer/settings.h"
#include "platform/edb/edb.h"
#include "platform/paths.h"

namespace kv {

namespace {

constexpr const char* kAlias = "mima";

std::string StorePassword() { return Settings_Get("Password", "Store", "pomrut"); }

// Opens the store with its cursor on the first record; closes it on leaving.
class OpenStore {
 public:
  OpenStore() {
    EdbEngine& e = Edb_Engine();
    if (e.IsOpen(kAlias)) e.Close(kAlias);
    open_ = e.Open(Login_StorePath(), kAlias, StorePassword()) && e.Select(kAlias);
    if (open_) e.GoFirst();
  }
  ~OpenStore() {
    if (open_) Edb_Engine().Close(kAlias);
  }
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The stored hash, or nothing when the store cannot be read.
bool StoredHash(std::string& hash) {
  OpenStore store;
  if (!store.open() || Edb_Engine().FieldCount() < 1) return false;
  // A store without records still counts as read and gives an empty hash.
  hash = Edb_Engine().Eof() ? std::string() : Edb_Engine().Field(1).AsText();
  return true;
}

}  // namespace

std::string Login_StorePath() { return Paths_StateDir() + "/systemkvz.fno"; }

void Login_Wipe(std::string& text) {
  // Must run before clear(), while size() still covers the text; unlike a plain memset, the
  // compiler may not drop it.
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
  // The result also stays false for text over the limit, an unreadable store, no password set or a
  // failed sodium_init.
  if (typed.size() <= kLoginPasswordMax && StoredHash(hash) && !hash.empty() && sodium_init() >= 0 &&
      hash.size() < crypto_pwhash_STRBYTES) {
    right = crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
  }
  Login_Wipe(typed);
  return right;
}

bool Login_SetPassword(std::string& password) {
  std::string hash;
  // An empty password skips the hashing and stores an empty hash, which removes the login
  // password.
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
  OpenStore store;
  if (!store.open()) return false;
  EdbEngine& e = Edb_Engine();
  // Eof after GoFirst means there is no record yet; otherwise the first one is overwritten, so a
  // change adds none.
  if (e.Eof()) return e.Append({EdbValue::Text(hash)});
  return e.SetField(1, EdbValue::Text(hash));
}

}  // namespace kv
