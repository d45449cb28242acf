#include <gtest/gtest.h>

#include "model/data_links.h"
#include "model/label_object.h"

namespace kv {
namespace {

// Each kind numbers its data modes its own way; the one reading of them must
// agree with every kind's numbering.
TEST(ObjectDataTest, EachKindsModeReadsAndSetsAlike) {
  struct Case {
    int kind;
    std::int32_t mode;
    ObjectData data;
  } cases[] = {
      {kKindText, kTextFixed, ObjectData::kFixed},
      {kKindText, kTextField, ObjectData::kField},
      {kKindText, kTextSerial, ObjectData::kOther},
      {kKindText, kTextPrintInput, ObjectData::kPrintInput},
      {kKindParagraph, kParagraphFixed, ObjectData::kFixed},
      {kKindParagraph, kParagraphField, ObjectData::kField},
      {kKindParagraph, kParagraphPrintInput, ObjectData::kPrintInput},
      {kKindBarcode, kBarcodeFixed, ObjectData::kFixed},
      {kKindBarcode, kBarcodeField, ObjectData::kField},
      {kKindBarcode, kBarcodePrintInput, ObjectData::kPrintInput},
      {kKindBarcode2D, kBarcodeField, ObjectData::kField},
      {kKindBarcode2D, kBarcodePrintInput, ObjectData::kPrintInput},
      {kKindPicture, kPictureEmbedded, ObjectData::kFixed},
      {kKindPicture, kPictureLinked, ObjectData::kOther},
      {kKindPicture, kPictureField, ObjectData::kField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode);
    LabelObject o;
    o.body.kind = c.kind;
    switch (c.kind) {
      case kKindText: o.body.text().sourceMode = c.mode; break;
      case kKindParagraph: o.body.paragraph().dataMode = c.mode; break;
      case kKindBarcode: o.body.barcode().dataKind = c.mode; break;
      case kKindBarcode2D: o.body.barcode2D().dataKind = c.mode; break;
      default: o.body.picture().source = c.mode; break;
    }
    EXPECT_EQ(DataBind_DataOf(o), c.data);
    EXPECT_EQ(DataBind_IsBound(o), c.data == ObjectData::kField);
    ASSERT_TRUE(DataBind_SetData(o, ObjectData::kField));
    EXPECT_EQ(DataBind_DataOf(o), ObjectData::kField);
    ASSERT_TRUE(DataBind_SetData(o, ObjectData::kFixed));
    EXPECT_EQ(DataBind_DataOf(o), ObjectData::kFixed);
    // Print-time input is set by the kind's own page, not here.
    EXPECT_FALSE(DataBind_SetData(o, ObjectData::kPrintInput));
    EXPECT_EQ(DataBind_DataOf(o), ObjectData::kFixed);
  }
}

TEST(ObjectDataTest, KindsWithoutDataAreLeftAlone) {
  for (int kind : {kKindLine, kKindRectangle}) {
    LabelObject o;
    o.body.kind = kind;
    EXPECT_EQ(DataBind_DataOf(o), ObjectData::kNone);
    EXPECT_FALSE(DataBind_SetData(o, ObjectData::kField));
    EXPECT_FALSE(DataBind_IsBound(o));
  }
}

}  // namespace
}  // namespace kv
