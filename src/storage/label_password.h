// The label password field: the password bytes in a zlib frame (magic
// 0x033E0F0D, uncompressed length, zlib stream), written as printable text
// three bytes to four characters over the file's own 64-character table.
//
// Label and lock passwords are kept as salted slow hashes: what goes into the
// field is the hashed form (a version marker followed by a libsodium
// password-hash string). Fields of older files hold the password itself and
// are checked by plain comparison; saving stores them hashed.
#pragma once

#include "model/common_records.h"

namespace kv {

// The stored form of the given bytes; empty when compression failed.
Text LabelFile_EncodePassword(const Bytes& plain);
// The bytes the stored form holds; empty bytes on any fault.
Bytes LabelFile_DecodePassword(const Text& stored);

// True when the text is the hashed form this program stores.
bool Password_IsHashed(const Text& stored);
// The hashed form of a password; a text that already is one comes back as
// it is. Empty stays empty (no password). Empty also when hashing failed
// (out of memory), which the caller must treat as a failed save.
Text Password_Hash(const Text& password);
// True when the typed text is the password that the stored form (hashed or,
// from older files, plain) stands for. Comparison is exact.
bool Password_Matches(const Text& stored, const Text& typed);

}  // namespace kv
