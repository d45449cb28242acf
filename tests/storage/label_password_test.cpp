/*
 * Checks the two ways a password is kept: a reversible encoding for the label file's password
 * field, and a salted one-way hash with its matcher. The hash is itself a text that goes through
 * the field encoding, so the two are tested together as well as apart. Password_FromStored stands
 * between them on reading: it brings an earlier marker up to date before Password_IsHashed accepts
 * the text. The tests share no state and touch no files.
 */
#include "storage/label_password.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(LabelPassword, EncodingRoundTripsAndPadsLikeBase64) {
  // The frame is 8 bytes plus the zlib stream; try lengths until each
  // remainder class has been seen.
  bool seen[3] = {false, false, false};
  // The added letter depends on the length ("a", "ac", "acd" and so on), so 39 different passwords
  // are tried.
  for (std::string p = "a"; p.size() < 40; p += static_cast<char>('b' + p.size() % 20)) {
    const Text field = LabelFile_EncodePassword(p);
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field.size() % 4, 0u);
    EXPECT_EQ(LabelFile_DecodePassword(field), p);
    const bool two = field.size() >= 2 && field.substr(field.size() - 2) == "==";
    const bool one = !two && field.back() == '=';
    // The slot is the encoded byte count modulo 3: no padding is 0, "==" is 1 and a single "=" is
    // 2.
    seen[two ? 1 : one ? 2 : 0] = true;
    EXPECT_EQ(field.find('='), two ? field.size() - 2 : one ? field.size() - 1 : Text::npos);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(LabelPassword, DamagedFieldsDecodeToNothing) {
  const Text good = LabelFile_EncodePassword("secret");
  Text flipped = good;
  // Picks a letter that differs from the present one, so the field is sure to change.
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'K' ? 'o' : 'K';
  // The first two lengths are not multiples of 4; the rest are, so a length check alone would let
  // them through.
  for (const Text& field : {Text("abcdef"), Text("abc"), good.substr(0, good.size() - 4), flipped,
                            Text("========"), Text("AAAAAAAAAAAA")}) {
    EXPECT_EQ(LabelFile_DecodePassword(field), "") << field;
  }
  // An empty password decodes to the same result as a damaged field, so a caller must tell the two
  // apart by looking at the field.
  EXPECT_EQ(LabelFile_DecodePassword(LabelFile_EncodePassword("")), "");
}

TEST(LabelPassword, HashedFormMatchesOnlyItsPassword) {
  const Text hashed = Password_Hash("abc");
  ASSERT_TRUE(Password_IsHashed(hashed));
  EXPECT_EQ(hashed.find("abc"), Text::npos);
  EXPECT_TRUE(Password_Matches(hashed, "abc"));
  EXPECT_FALSE(Password_Matches(hashed, "abd"));
  EXPECT_FALSE(Password_Matches(hashed, ""));
  // A hash passes through unchanged, so hashing on every save does not bury the password under a
  // second hash.
  EXPECT_EQ(Password_Hash(hashed), hashed);
  EXPECT_NE(Password_Hash("abc"), hashed);  // salted
  EXPECT_EQ(Password_Hash(""), "");
  // The hashed form survives the field encoding.
  EXPECT_EQ(LabelFile_DecodePassword(LabelFile_EncodePassword(hashed)), hashed);
}

TEST(LabelPassword, OlderPlainFormsCompareExactly) {
  EXPECT_TRUE(Password_Matches("abc", "abc"));
  EXPECT_FALSE(Password_Matches("abc", "ABC"));
  EXPECT_FALSE(Password_Matches("abc", "abcd"));
}

TEST(LabelPassword, TypedTextsThatLookHashedStayPasswords) {
  // Whatever the user types is a password: texts that look like the hashed
  // form of this or earlier builds are hashed like any other.
  const Text hashed = Password_Hash("abc");
  const Text earlier = "kvh1:" + hashed.substr(hashed.find('$'));
  // Were one of these taken for a hash, Password_Hash would return it as it is and the typed text
  // would be stored readable.
  for (const Text& typed : {Text("kvh1:"), Text("kvh1:abc"), earlier, hashed.substr(1), hashed.substr(0, 20)}) {
    EXPECT_FALSE(Password_IsHashed(typed)) << typed;
    const Text stored = Password_Hash(typed);
    EXPECT_NE(stored, typed);
    EXPECT_TRUE(Password_Matches(stored, typed)) << typed;
    EXPECT_FALSE(Password_Matches(stored, "abc")) << typed;
  }
}

TEST(LabelPassword, EarlierHashedFormReadsAsHashed) {
  const Text hashed = Password_Hash("abc");
  const Text earlier = "kvh1:" + hashed.substr(hashed.find('$'));
  // Only text read from a file takes this path, which is why the earlier marker counts here but
  // not when typed.
  const Text read = Password_FromStored(earlier);
  EXPECT_TRUE(Password_IsHashed(read));
  EXPECT_TRUE(Password_Matches(read, "abc"));
  EXPECT_FALSE(Password_Matches(read, earlier));
  // Older plain passwords that merely start with the marker stay plain.
  EXPECT_EQ(Password_FromStored("kvh1:abc"), "kvh1:abc");
  EXPECT_EQ(Password_FromStored("plain"), "plain");
}

TEST(LabelPassword, LockPasswordsUseTheLighterCost) {
  const Text lock = Password_Hash("abc", PasswordUse::ObjectLock);
  const Text label = Password_Hash("abc", PasswordUse::Label);
  ASSERT_TRUE(Password_IsHashed(lock));
  EXPECT_TRUE(Password_Matches(lock, "abc"));
  EXPECT_FALSE(Password_Matches(lock, "abd"));
  // Argon2 gives m in KiB, so a lock check takes 1 MiB and a label check 64 MiB. The comma keeps a
  // longer number from matching.
  EXPECT_NE(lock.find("m=1024,"), Text::npos);
  EXPECT_NE(label.find("m=65536,"), Text::npos);
}

TEST(LabelPassword, CraftedHashWithHugeCostIsRefused) {
  // Argon2 takes its cost from the text itself: this one asks for 4 GiB and 100000 passes, so it
  // has to be refused before any hashing starts.
  const Text crafted =
      "kvh1:$argon2id$v=19$m=4194304,t=100000,p=1$c29tZXNhbHRzb21lc2FsdA$"
      "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
  EXPECT_FALSE(Password_Matches(crafted, "x"));
  const Text current = Password_FromStored(crafted);
  EXPECT_FALSE(Password_IsHashed(current));
  const Text hashed = Password_Hash("x");
  // Puts the current marker before the same cost, so the refusal cannot rest on the earlier
  // marker.
  const Text costly = hashed.substr(0, hashed.find('$')) + crafted.substr(crafted.find('$'));
  EXPECT_FALSE(Password_IsHashed(costly));
  EXPECT_FALSE(Password_Matches(costly, "x"));
}

TEST(LabelPassword, FramesAnnouncingMoreThanAPasswordAreRefused) {
  // The frame announces a length the stream does hold; past a password's
  // size it is refused, at or below it read.
  for (std::size_t n : {kMaxPasswordBytes, kMaxPasswordBytes + 1}) {
    const Text field = LabelFile_EncodePassword(Bytes(n, 'p'));
    EXPECT_EQ(LabelFile_DecodePassword(field).size(), n <= kMaxPasswordBytes ? n : 0u) << n;
  }
}

}  // namespace
}  // namespace kv
