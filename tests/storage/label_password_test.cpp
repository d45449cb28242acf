#include "storage/label_password.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(LabelPassword, EncodingRoundTripsAndPadsLikeBase64) {
  // The frame is 8 bytes plus the zlib stream; try lengths until each
  // remainder class has been seen.
  bool seen[3] = {false, false, false};
  for (std::string p = "a"; p.size() < 40; p += static_cast<char>('b' + p.size() % 20)) {
    const Text field = LabelFile_EncodePassword(p);
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field.size() % 4, 0u);
    EXPECT_EQ(LabelFile_DecodePassword(field), p);
    const bool two = field.size() >= 2 && field.substr(field.size() - 2) == "==";
    const bool one = !two && field.back() == '=';
    seen[two ? 1 : one ? 2 : 0] = true;
    EXPECT_EQ(field.find('='), two ? field.size() - 2 : one ? field.size() - 1 : Text::npos);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(LabelPassword, DamagedFieldsDecodeToNothing) {
  const Text good = LabelFile_EncodePassword("secret");
  Text flipped = good;
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'K' ? 'o' : 'K';
  for (const Text& field : {Text("abcdef"), Text("abc"), good.substr(0, good.size() - 4), flipped,
                            Text("========"), Text("AAAAAAAAAAAA")}) {
    EXPECT_EQ(LabelFile_DecodePassword(field), "") << field;
  }
  EXPECT_EQ(LabelFile_DecodePassword(LabelFile_EncodePassword("")), "");
}

TEST(LabelPassword, HashedFormMatchesOnlyItsPassword) {
  const Text hashed = Password_Hash("abc");
  ASSERT_TRUE(Password_IsHashed(hashed));
  EXPECT_EQ(hashed.find("abc"), Text::npos);
  EXPECT_TRUE(Password_Matches(hashed, "abc"));
  EXPECT_FALSE(Password_Matches(hashed, "abd"));
  EXPECT_FALSE(Password_Matches(hashed, ""));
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

TEST(LabelPassword, CraftedHashWithHugeCostIsRefused) {
  const Text crafted =
      "kvh1:$argon2id$v=19$m=4194304,t=100000,p=1$c29tZXNhbHRzb21lc2FsdA$"
      "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
  EXPECT_FALSE(Password_Matches(crafted, "x"));
}

}  // namespace
}  // namespace kv
