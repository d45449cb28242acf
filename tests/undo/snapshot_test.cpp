// The snapshot's byte layout, written by hand from the format, and its
// restore into the shared records.
#include <gtest/gtest.h>

#include <cstring>

#include "model/global_state.h"
#include "storage/label_blocks.h"
#include "storage/stored_label.h"
#include "test_support.h"
#include "undo/undo_history.h"

namespace kv {
namespace {

// Little-endian items as the format names them.
struct Bytes_ {
  Bytes b;
  Bytes_& I(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes_& F(float v) {
    std::int32_t u;
    std::memcpy(&u, &v, 4);
    return I(u);
  }
  Bytes_& T(const Text& t) {
    I(std::int32_t(t.size()));
    b += t;
    return *this;
  }
};

class SnapshotTest : public test::StateTest {};

// A label of one embedded picture and one QR Code with its cached rows:
// everything up to the print settings, byte by byte.
TEST_F(SnapshotTest, ByteLayout) {
  TestDoc().labelFileInfo.workName = "W";
  TestDoc().labelFileInfo.showTipOnOpen = 1;
  TestDoc().labelFileInfo.password = "pw";
  TestDoc().labelFileInfo.createdTime = "c";
  TestDoc().labelFileInfo.modifiedTime = "m";
  TestDoc().labelFileInfo.magic = "ignored";
  TestDoc().viewZoom = 2.0;  // not in a snapshot
  TestDoc().selectedObjects = List<std::int32_t>{2, 1};
  TestDoc().labelFilePath = "/a.kvz";
  TestDoc().labelPage.width = 60;
  TestDoc().labelPage.height = 40;
  TestDoc().labelPage.backgroundPicture = "BG";

  LabelObject pic;
  pic.caption = "P";
  pic.body.kind = kKindPicture;
  pic.body.points = List<LabelPoint>{{1, 2}, {3, 4}};
  pic.body.picture().source = kPictureEmbedded;
  pic.body.picture().path = "x.bmp";
  pic.body.picture().pictureBytes = "XYZ";
  pic.body.picture().rotation = 90;
  TestDoc().labelObjects.Append(pic);
  LabelObject qr;
  qr.caption = "Q";
  qr.lockPassword = "lk";
  qr.body.kind = kKindBarcode2D;
  Barcode2DSettings& b = qr.body.barcode2D();
  b.symbology = kSymbologyQrCode;
  b.data = "d";
  b.moduleWidth = 1.5f;
  b.qrCode.level = 2;
  b.cachedQrCode.version = 3;
  b.moduleRows = List<Text>{"1,2", "-3"};
  b.cachedData = "cd";
  b.cachedModuleWidth = 1.25f;
  TestDoc().labelObjects.Append(qr);
  TestDoc().guideLines.Append(GuideLine{1, 250.5f});

  List<SharedBytes> pool{SharedBytes("other")};
  const Bytes snapshot = LabelSnapshot_Write(TestDoc(), pool);
  ASSERT_EQ(pool.Count(), 2);  // the picture the pool lacked was appended
  EXPECT_EQ(*pool.At(2), "XYZ");

  Bytes_ e;
  e.T("W");
  for (int i = 0; i < 8; ++i) e.T("");
  e.I(1).I(0).T("pw").T("c").T("m");
  e.I(0).I(2).I(2).I(1).T("/a.kvz");
  e.F(60).F(40).I(0).I(0).I(0).I(0).T("BG").I(0).I(0).T("");
  e.I(2);
  // Picture: header, alias, points, kind, source, path, pool number, tail.
  e.T("P").I(0).I(0).I(0).I(0).I(0).T("").T("").F(1).F(2).F(3).F(4).I(kKindPicture);
  e.I(kPictureEmbedded).T("x.bmp").I(2).I(0).I(0).I(0).I(90).I(0);
  // QR Code: live settings, then the cached option record, rows, data, width.
  e.T("Q").I(0).I(0).I(0).I(0).I(0).T("lk").T("").F(0).F(0).F(0).F(0).I(kKindBarcode2D);
  e.I(kSymbologyQrCode).T("d").I(0).I(0).I(0).F(1.5f).I(2).I(0).I(0).I(0).I(0);
  e.I(0).I(3).I(0).I(0).I(2).T("1,2").T("-3").T("cd").F(1.25f);
  e.I(0).I(0).I(0);
  ASSERT_GE(snapshot.size(), e.b.size());
  EXPECT_EQ(snapshot.substr(0, e.b.size()), e.b);

  Bytes tail;
  LabelWriter w(tail);
  LabelSaving saving(w);
  LabelFile_WalkPrintSettings(saving, TestDoc().printSettings);
  Bytes_ guides;
  guides.I(1).I(1).F(250.5f);
  EXPECT_EQ(snapshot.substr(e.b.size()), tail + guides.b);

  // Nothing changed in between: the same bytes again.
  EXPECT_EQ(LabelSnapshot_Write(TestDoc(), pool), snapshot);
}

// Pictures travel as pool numbers: found, appended when the pool lacks
// them (nothing is lost), never for empty bytes; field pictures carry none.
TEST_F(SnapshotTest, PicturesComeBackThroughThePool) {
  struct Case {
    std::int32_t source;
    Bytes bytes;
    Bytes poolEntry;  // "" for an empty pool
    int poolAfter;
    Bytes restored;
  };
  const Case cases[] = {
      {kPictureLinked, "AB", "AB", 1, "AB"},
      {kPictureEmbedded, "AB", "", 1, "AB"},
      {kPictureEmbedded, "", "", 0, ""},
      {kPictureField, "AB", "", 0, ""},
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    LabelObject o;
    o.body.kind = kKindPicture;
    o.body.picture().source = c.source;
    o.body.picture().pictureBytes = c.bytes;
    o.body.picture().sourceName = "S";
    TestDoc().labelObjects.Append(o);
    List<SharedBytes> pool;
    if (!c.poolEntry.empty()) pool.Append(c.poolEntry);
    const Bytes snapshot = LabelSnapshot_Write(TestDoc(), pool);
    EXPECT_EQ(pool.Count(), c.poolAfter) << c.source;
    StoredLabel doc;
    ASSERT_TRUE(LabelSnapshot_Read(snapshot, pool, doc));
    ASSERT_EQ(doc.objects.Count(), 1);
    EXPECT_EQ(doc.objects.At(1)->body.picture().pictureBytes, c.restored) << c.source;
    EXPECT_EQ(doc.objects.At(1)->body.picture().sourceName, c.source == kPictureField ? "S" : "") << c.source;
  }
}

// Restore writes what the snapshot holds and keeps what it does not.
TEST_F(SnapshotTest, RestoreKeepsWhatTheSnapshotDoesNotHold) {
  GlobalState& s = state();
  TestDoc().undo.undoLimit = 11;
  TestDoc().labelFileInfo.workName = "before";
  TestDoc().currentObjectIndex = 1;
  TestDoc().selectedObjects = List<std::int32_t>{1, 2};
  LabelObject o;
  o.caption = "T1";
  o.body.alias = "left";
  o.body.kind = kKindText;
  o.body.text().fontDetails.faceBytes = Bytes(5, 'x');
  TestDoc().labelObjects.Append(o);
  LabelObject bar;
  bar.caption = "B1";
  bar.body.kind = kKindBarcode;
  bar.body.barcode().symbology = 24;
  bar.body.barcode().options.sizeOptions.addOnGap = 3;  // floats come back as floats
  TestDoc().labelObjects.Append(bar);
  TestDoc().printSettings.pageNumbersOn = 0;
  UndoHistory::ResetHistoryClean(TestDoc());

  TestDoc().labelFileInfo.workName = "after";
  TestDoc().labelFileInfo.magic = "kept";
  TestDoc().printSettings.pageNumbers.prefixText = "kept too";
  TestDoc().viewZoom = 3;
  TestDoc().labelObjects.Clear();
  TestDoc().guideLines.Append(GuideLine{0, 1});
  UndoHistory::RestoreSnapshot(TestDoc(), 1);
  EXPECT_EQ(TestDoc().labelFileInfo.workName, "before");
  EXPECT_EQ(TestDoc().labelFileInfo.magic, "kept");
  EXPECT_EQ(TestDoc().printSettings.pageNumbers.prefixText, "kept too");
  EXPECT_EQ(TestDoc().viewZoom, 3);
  EXPECT_EQ(TestDoc().currentObjectIndex, 1);
  EXPECT_TRUE(TestDoc().selectedObjects.Empty());  // a current object restores no multi-selection
  EXPECT_TRUE(TestDoc().guideLines.Empty());
  ASSERT_EQ(TestDoc().labelObjects.Count(), 2);
  EXPECT_EQ(TestDoc().labelObjects.At(1)->body.text().fontDetails.faceBytes, Bytes(5, 'x'));
  EXPECT_EQ(TestDoc().labelObjects.At(2)->body.barcode().options.sizeOptions.addOnGap, 3.0f);
  EXPECT_EQ(*TestDoc().labelObjects.At(1), o);
  // The layer list: the top object first, the label page last.
  ASSERT_EQ(s.layerList.entries.size(), 3u);
  EXPECT_EQ(s.layerList.entries[0].text, "B1");
  EXPECT_EQ(s.layerList.entries[1].text, "T1(left)");
}

TEST_F(SnapshotTest, ALabelOfTwentyThousandSmallObjectsUndoes) {
  TestDoc().labelOpen = true;
  UndoHistory::SetUndoSteps(TestDoc(), 10);
  for (int i = 0; i < 20000; ++i) {
    LabelObject o;
    o.body.kind = i % 2 ? kKindGradient : kKindLine;
    *o.body.points.At(2) = {float(i), 8};
    TestDoc().labelObjects.Append(std::move(o));
  }
  UndoHistory::ResetHistoryClean(TestDoc());
  const List<LabelObject> before = TestDoc().labelObjects;
  TestDoc().labelObjects.At(7)->hidden = true;
  UndoHistory::RecordSnapshot(TestDoc());
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(TestDoc().undo.snapshotPosition, 1);
  EXPECT_EQ(TestDoc().labelObjects, before);
  UndoHistory::Redo(TestDoc());
  EXPECT_TRUE(TestDoc().labelObjects.At(7)->hidden);
}

}  // namespace
}  // namespace kv
