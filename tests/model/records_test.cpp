#include <gtest/gtest.h>

#include <utility>

#include "model/label_object.h"
#include "test_support.h"

namespace kv {
namespace {

const Text kSong = "\xCB\xCE\xCC\xE5";  // 宋体

// The empty state of each record, including its exceptions to "all zero".
TEST(EmptyRecords, ExceptionsToZero) {
  LabelObjectBody body;
  ASSERT_EQ(body.points.Count(), 2);
  EXPECT_EQ(*body.points.At(1), LabelPoint{});
  EXPECT_EQ(*body.points.At(2), LabelPoint{});
  EXPECT_EQ(body.kind, 0);

  GradientFill gradient;
  ASSERT_EQ(gradient.colours.Count(), 2);
  EXPECT_EQ(*gradient.colours.At(1), 0u);
  EXPECT_EQ(*gradient.colours.At(2), 0u);

  ParagraphSettings paragraph;
  ASSERT_EQ(paragraph.lines.Count(), 1);
  EXPECT_EQ(*paragraph.lines.At(1), "");
  EXPECT_EQ(paragraph.font.size, 9);
  EXPECT_EQ(paragraph.font.face, kSong);

  PolygonShape polygon;
  ASSERT_EQ(polygon.vertices.Count(), 1);
  EXPECT_EQ(*polygon.vertices.At(1), LabelPoint{});
  CurveShape curve;
  ASSERT_EQ(curve.points.Count(), 1);

  TextSettings text;
  EXPECT_EQ(text.font.size, 9);
  EXPECT_EQ(text.font.face, kSong);
  EXPECT_EQ(text.fontDetails.faceBytes, Bytes(33, '\0'));
  EXPECT_EQ(text.size, 0.0f);

  BarcodeSettings barcode;
  EXPECT_EQ(barcode.font.size, 9);
  EXPECT_EQ(barcode.font.face, kSong);

  Barcode2DSettings barcode2D;
  ASSERT_EQ(barcode2D.moduleRows.Count(), 1);
  EXPECT_EQ(*barcode2D.moduleRows.At(1), "");

  PrintSettings print;
  EXPECT_EQ(print.pageNumbers.font.size, 9);
  EXPECT_EQ(print.pageHeader.font.face, kSong);
}

TEST(EmptyRecords, EverythingElseIsZero) {
  // Records whose empty state is plain zero compare equal to a value built
  // member by member from zeros.
  EXPECT_EQ(LineStyle{}, (LineStyle{0, 0, 0, false, false, 0}));
  EXPECT_EQ(ShapeStyle{}, (ShapeStyle{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DataFormat{}, (DataFormat{0, 0, false, false, 0}));
  EXPECT_EQ(SerialSpec{}.step, 0);
  LabelObject object;
  EXPECT_TRUE(object.caption.empty());
  EXPECT_FALSE(object.locked || object.hidden || object.noPrint);
  EXPECT_EQ(object.reservedA + object.reservedB, 0);
  EXPECT_TRUE(object.lockPassword.empty());
  EXPECT_FALSE(object.PasswordLocked());
}

TEST(RecordCopy, IsDeepAndEqual) {
  LabelObject a;
  a.caption = test::Gbk("Ｔ段落1");
  a.reservedA = 7;
  a.reservedB = -3;
  a.body.kind = kKindParagraph;
  a.body.interfaceVariable = true;
  a.body.paragraph().lines.Append(test::Gbk("第二行"));
  a.body.picture().pictureBytes = Bytes("BM\x01\x02");
  a.body.polygon().vertices.Append({10, 20});

  LabelObject b = Record_Copy(a);
  EXPECT_EQ(a, b);
  b.body.paragraph().lines.At(1)->append("x");
  b.body.picture().pictureBytes = Bytes("XM\x01\x02");
  b.body.polygon().vertices.Remove(2);
  b.caption += "z";
  EXPECT_EQ(a.body.paragraph().lines.At(1)->size(), 0u);
  EXPECT_EQ(a.body.picture().pictureBytes.bytes().substr(0, 2), "BM");
  EXPECT_EQ(a.body.polygon().vertices.Count(), 2);
  EXPECT_NE(a, b);

  // A body of another kind still holds empty records of every kind.
  LabelObjectBody line;
  line.kind = kKindLine;
  LabelObjectBody lineCopy = Record_Copy(line);
  EXPECT_EQ(lineCopy.text(), TextSettings{});
  EXPECT_EQ(lineCopy.picture(), PictureSettings{});

  Record_Release(a);
  EXPECT_EQ(a, LabelObject{});
}

// A body makes room for a record only when it may be written: a const read
// of another kind's record gives its empty state and leaves the body as it
// was; held and unheld empty records compare equal, copies are deep.
TEST(KindRecords, TakeRoomOnlyOnceWritten) {
  LabelObjectBody body;
  body.kind = kKindText;
  EXPECT_EQ(body.RecordsHeld(), 0);
  body.text().content = "abc";
  EXPECT_EQ(body.RecordsHeld(), 1);

  const LabelObjectBody& read = body;
  EXPECT_EQ(read.barcode(), BarcodeSettings{});
  EXPECT_EQ(read.dataSource(), DataSourceSettings{});
  EXPECT_EQ(read.RecordsHeld(), 1);

  LabelObjectBody touched = body;
  touched.barcode();  // a non-const access makes room for an empty record
  EXPECT_EQ(touched.RecordsHeld(), 2);
  EXPECT_EQ(touched, body);

  // A write into another kind's record stays, as on any record.
  touched.barcode().data = "123";
  EXPECT_NE(touched, body);
  EXPECT_EQ(std::as_const(touched).barcode().data, "123");

  // Assigning a body that holds fewer records drops the others.
  touched = body;
  EXPECT_EQ(touched.RecordsHeld(), 1);
  EXPECT_EQ(touched.text().content, "abc");
  touched.text().content = "changed";
  EXPECT_EQ(body.text().content, "abc");
}

// An object read over again is first emptied: every value goes back to the
// empty object's, while the records it holds stay held with their storage;
// after the read only the new kind's record stays.
TEST(KindRecords, AnObjectEmptiedKeepsItsRoomUntilTheNewKindIsKnown) {
  LabelObject o;
  o.caption = "caption";
  o.locked = o.hidden = o.noPrint = true;
  o.reservedA = 1;
  o.reservedB = 2;
  o.lockPassword = "secret";
  o.body.alias = "alias";
  o.body.points = {LabelPoint{1, 2}, LabelPoint{3, 4}, LabelPoint{5, 6}};
  o.body.kind = kKindText;
  o.body.reservedTriple = {1, 2, 3};
  o.body.interfaceVariable = true;
  o.body.reservedPair = GuideLine{1, 2};
  for (std::int32_t kind = kKindLine; kind <= kKindBarcode2D; ++kind) {
    o.body.kind = kind;
    Body_WithOwnRecord(o.body, [](auto& record) { record = {}; });
  }
  o.body.text().content = std::string(100, 'x');
  o.body.barcode().data = "123";
  o.body.paragraph().lines = {"a", "b"};
  const std::size_t room = o.body.text().content.capacity();

  o.EmptyKeepingRoom();
  EXPECT_EQ(o, LabelObject{});
  EXPECT_EQ(o.body.RecordsHeld(), 13);
  EXPECT_GE(std::as_const(o.body).text().content.capacity(), room);

  o.body.kind = kKindBarcode;
  o.body.barcode().data = "456";
  o.body.ReleaseOtherRecords();
  EXPECT_EQ(o.body.RecordsHeld(), 1);
  EXPECT_EQ(std::as_const(o.body).barcode().data, "456");
}

TEST(OwnRecord, FollowsTheKind) {
  LabelObjectBody body;
  int seen = 0;
  for (int kind = 0; kind <= 15; ++kind) {
    body.kind = kind;
    bool has = Body_WithOwnRecord(body, [&](auto&) { ++seen; });
    EXPECT_EQ(has, kind >= 1 && kind <= 14 && kind != kKindTable) << kind;
  }
  EXPECT_EQ(seen, 13);
}

TEST(OneBasedList, OutOfRangeIsRefused) {
  List<int> list{10, 20, 30};
  EXPECT_EQ(*list.At(1), 10);
  EXPECT_EQ(*list.At(3), 30);
  for (int bad : {0, -1, 4, 1 << 30}) {
    EXPECT_EQ(list.At(bad), nullptr) << bad;
    EXPECT_FALSE(list.Remove(bad)) << bad;
  }
  EXPECT_FALSE(list.Insert(5, 1));
  EXPECT_TRUE(list.Insert(4, 40));
  EXPECT_TRUE(list.Insert(1, 0));
  EXPECT_EQ(list.Items(), (std::vector<int>{0, 10, 20, 30, 40}));
}

}  // namespace
}  // namespace kv
