// The login password of the designer: a record file "systemkvz.fno" in the
// state folder, opened under the alias "mima" with the store password (the
// setting [Password] Store, "pomrut" by default). Field 1 of its first record
// holds the login password as a libsodium password hash (salted, slow);
// empty means no login password. The password itself is never stored.
#pragma once

#include <string>

namespace kv {

// Longest login password taken, in bytes; a longer typed text is wrong.
inline constexpr std::size_t kLoginPasswordMax = 128;

enum class LoginStore {
  kMissing,     // no store: no login, 登录... disabled
  kUnreadable,  // a store that does not open or read: the designer stays locked
  kNoPassword,  // field 1 empty
  kPassword,    // a password is set
};

std::string Login_StorePath();
// What the store holds, read anew.
LoginStore Login_ReadStore();
// Whether the typed text is the stored password (constant-time through the
// hash check). The typed text is wiped before returning.
bool Login_Verify(std::string& typed);
// Stores a new password (empty: none), creating the store when it is
// missing. The text is wiped. False when the store could not be written.
bool Login_SetPassword(std::string& password);
// Overwrites a text's bytes, then empties it.
void Login_Wipe(std::string& text);

}  // namespace kv
