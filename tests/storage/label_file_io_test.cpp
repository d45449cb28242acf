#include "storage/label_file_io.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(LabelFileIo, WriterEncodesLittleEndian) {
  Bytes out;
  LabelWriter w(out);
  w.Int(0x01020304);
  w.Float(6.5f);
  w.Bool(true);
  w.Byte(0xAB);
  w.Text("ab");
  w.Text("");
  EXPECT_EQ(out, Bytes("\x04\x03\x02\x01\x00\x00\xD0\x40\x01\x00\x00\x00\xAB\x02\x00\x00\x00" "ab\x00\x00\x00\x00", 23));
}

TEST(LabelFileIo, ReadersPastTheEndGiveZerosAndKeepAdvancing) {
  const Bytes buf("\x05\x00", 2);  // a short int: low bytes only
  LabelReader r(buf, 1);
  EXPECT_EQ(r.Int(), 5);
  EXPECT_EQ(r.position(), 5);
  EXPECT_EQ(r.Int(), 0);
  EXPECT_EQ(r.Float(), 0.0f);
  EXPECT_FALSE(r.Bool());
  EXPECT_EQ(r.Byte(), 0);
  Text read = "x";
  r.TextInto(read);
  EXPECT_EQ(read, "");
  read = "x";
  r.BytesInto(read);
  EXPECT_EQ(read, "");
  EXPECT_EQ(r.position(), 5 + 4 + 4 + 4 + 1 + 4 + 4);
}

TEST(LabelFileIo, TextStopsAtZeroByteAndBytesKeepIt) {
  Bytes buf;
  LabelWriter w(buf);
  w.Bytes(Bytes("a\0b", 3));
  w.Bytes(Bytes("a\0b", 3));
  LabelReader r(buf, 1);
  // Read into a text that held more: only what was read is left.
  Text held(40, 'z');
  r.TextInto(held);
  EXPECT_EQ(held, "a");
  EXPECT_EQ(r.position(), 8);
  r.BytesInto(held);
  EXPECT_EQ(held, Bytes("a\0b", 3));
  r.set_position(1);
  r.TextInto(held);
  EXPECT_EQ(held, "a");
  r.BytesInto(held);
  EXPECT_EQ(held, Bytes("a\0b", 3));
  r.BytesInto(held);  // past the end
  EXPECT_EQ(held, "");
}

TEST(LabelFileIo, HugeOrNegativeCountsAreBoundedByTheData) {
  struct Case {
    std::int32_t count;
    std::size_t minItem;
    std::int32_t expected;
  };
  // 12 bytes follow the count.
  for (const Case& c : {Case{-5, 4, 0}, Case{0x7FFFFFFF, 4, 3}, Case{2, 4, 2}, Case{0x7FFFFFFF, 1, 12}}) {
    Bytes buf;
    LabelWriter w(buf);
    w.Int(c.count);
    buf.append(12, 'x');
    LabelReader r(buf, 1);
    EXPECT_EQ(r.Count(c.minItem), c.expected) << c.count;
  }
  // A text claiming 2 GB takes only what is there.
  Bytes buf;
  LabelWriter w(buf);
  w.Int(0x7FFFFFFF);
  buf += "abc";
  LabelReader r(buf, 1);
  Text read;
  r.TextInto(read);
  EXPECT_EQ(read, "abc");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.Int(), 0);
}

TEST(LabelFileIo, PositionBelowOneReadsFromTheStart) {
  const Bytes buf("\x07\x00\x00\x00", 4);
  LabelReader r(buf, -3);
  EXPECT_EQ(r.Int(), 7);
}

TEST(LabelFileIo, VersionGatesCompareAsFloats) {
  const Bytes none;
  LabelReader r(none, 1, 1.15f);
  EXPECT_TRUE(r.Since(1.15f));
  EXPECT_FALSE(r.Since(1.2f));
  r.set_version(1.2f);
  EXPECT_FALSE(r.Above(1.2f));
  r.set_version(1.21f);
  EXPECT_TRUE(r.Above(1.2f));
}

}  // namespace
}  // namespace kv
