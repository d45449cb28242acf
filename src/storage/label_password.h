// The label password field: the password bytes in a zlib frame (magic
// 0x033E0F0D, uncompressed length, zlib stream), written as printable text
// three bytes to four characters over the file's own 64-character table.
//
// Label and lock passwords are kept as salted slow hashes: what goes into the
// field is the hashed form, a marker that no typed text can hold (its first
// byte 0xFF is no GBK byte) followed by a libsodium password-hash string.
// Fields of older files hold the password itself and are checked by plain
// comparison; saving stores them hashed.
#pragma once

#include <cstddef>

#include "model/common_records.h"

namespace kv {

// The stored form of the given bytes; empty when compression failed.
Text LabelFile_EncodePassword(const Bytes& plain);
// The bytes the stored form holds; empty bytes on any fault.
Bytes LabelFile_DecodePassword(const Text& storedIn);
// The character stage alone: any frame bytes as field text (the encoder's
// second step; tests build damaged frames with it).
Text LabelFile_FrameToField(Bytes frame);

// The largest password the field decodes; longer announced lengths are refused
// before anything is allocated.
inline constexpr std::size_t kMaxPasswordBytes = 4096;

// The label password is hashed at interactive strength; object lock
// passwords, of which a label may hold many, with a lighter cost.
enum class PasswordUse { Label, ObjectLock };

// True when the text is the hashed form this program stores, with one of the
// two cost settings above; anything else is a plain password.
bool Password_IsHashed(const Text& stored);
// The hashed form of a password; a text that already is one comes back as
// it is. Empty stays empty (no password). Empty also when hashing failed
// (out of memory), which the caller must treat as a failed save.
Text Password_Hash(const Text& password, PasswordUse use = PasswordUse::Label);
// A password text as read from a file: hashed forms written by earlier
// builds (the marker "kvh1:" with a hash of the interactive cost) become the
// current hashed form; everything else is kept as it is.
Text Password_FromStored(const Text& stored);
// True when the typed text is the password that the stored form (hashed or,
// from older files, plain) stands for. Comparison is exact.
bool Password_Matches(const Text& stored, const Text& typed);

}  // namespace kv
