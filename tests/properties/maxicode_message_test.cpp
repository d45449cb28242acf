// The MaxiCode message in its two forms: the data text and the message
// fields, and the message window's form between them.
#include <gtest/gtest.h>

#include "properties/barcode2d_page.h"
#include "properties/maxicode_message.h"

namespace kv {
namespace {

TEST(MaxiCodeMessageTest, ParsingTakesTheNumberedLines) {
  MaxiCodeMessage m;
  m.postalCode = "kept";
  m.countryCode = "840";
  m.serviceClass = "001";
  m.primaryMessage = "primary";
  m.fixedSize = true;
  // Three lines: the mode and the first two secondary lines; the rest stays.
  MaxiCode_ParseMessage("3\r\n[)>\\RS01\r\n\\GS", m);
  EXPECT_EQ(m.mode, "3");
  EXPECT_EQ(m.postalCode, "kept");
  EXPECT_EQ(m.countryCode, "840");
  EXPECT_EQ(m.secondaryMessage, "[)>\\RS01\\GS");
  EXPECT_EQ(m.primaryMessage, "primary");
  EXPECT_TRUE(m.fixedSize);
  // Lines 6, 8 and 10 never reach the secondary message.
  MaxiCode_ParseMessage("2\r\na\r\nb\r\nc\r\n12345\r\nSIX\r\n276\r\nEIGHT\r\n007\r\nTEN\r\nd\r\ne", m);
  EXPECT_EQ(m.postalCode, "12345");
  EXPECT_EQ(m.countryCode, "276");
  EXPECT_EQ(m.serviceClass, "007");
  EXPECT_EQ(m.secondaryMessage, "abcde");
  // A text without lines rewrites the secondary message to nothing.
  MaxiCode_ParseMessage("", m);
  EXPECT_EQ(m.mode, "");
  EXPECT_EQ(m.secondaryMessage, "");
}

TEST(MaxiCodeMessageTest, TheSampleMessageRoundTripsThroughTheForm) {
  MaxiCodeMessage m;
  const Text sample = Barcode2D_SampleData(kSymbologyMaxiCode);
  MaxiCode_ParseMessage(sample, m);
  const MaxiCodeForm form = MaxiCodeForm_FromMessage(m);
  EXPECT_EQ(form.mode, 2);
  const std::array<const char*, kMaxiBoxCount> shown = {
      "450000", "156", "012", "1Z985715269", "06X688", "097", "100", "2", "6.5", "Y", "", "", "", ""};
  for (int i = 0; i < kMaxiBoxCount; ++i) EXPECT_EQ(form.boxes[std::size_t(i)], shown[std::size_t(i)]) << i;
  EXPECT_EQ(MaxiCodeForm_Compose(form), sample);
}

TEST(MaxiCodeMessageTest, ComposedCityStateAndSlots) {
  MaxiCodeMessage m;
  MaxiCode_ParseMessage(Barcode2D_SampleData(kSymbologyMaxiCode), m);
  MaxiCodeForm form = MaxiCodeForm_FromMessage(m);
  form.boxes[kMaxiCity] = "Zhengzhou";
  form.boxes[kMaxiState] = "Henan";
  form.boxes[kMaxiStreet] = "1 Main St";
  form.boxes[kMaxiShipmentId] = "S42";
  const Text text = MaxiCodeForm_Compose(form);
  EXPECT_NE(text.find("097\r\n\\GS\r\nS42\r\n\\GS\r\n100/2"), Text::npos);
  EXPECT_NE(text.find("\r\nY\r\n\\GS\r\n1 Main St\r\n\\GS\r\nZhengzhou\r\n\\GS\r\nHenan\r\n\\RS\\EOT"), Text::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "\\RS\\EOT");
  // Read back, the form shows what it composed.
  MaxiCode_ParseMessage(text, m);
  const MaxiCodeForm again = MaxiCodeForm_FromMessage(m);
  EXPECT_EQ(again.boxes, form.boxes);
}

TEST(MaxiCodeMessageTest, TheFormIsCheckedInOrder) {
  MaxiCodeForm form;
  for (int i = 0; i < kMaxiBoxCount; ++i) form.boxes[std::size_t(i)] = kMaxiBoxInitial[std::size_t(i)];
  const char* message = nullptr;
  EXPECT_EQ(MaxiCodeForm_Check(form, message), -1);
  form.mode = 3;
  form.boxes[kMaxiPostalCode] = "1234567";
  EXPECT_EQ(MaxiCodeForm_Check(form, message), kMaxiPostalCode);
  EXPECT_STREQ(message, "邮政编码长度不能大于 6 ！");
  form.boxes[kMaxiPostalCode] = "AB12CD";
  form.boxes[kMaxiWeight] = "";
  form.boxes[kMaxiShipper] = "";
  form.boxes[kMaxiCity] = "";  // may be empty
  EXPECT_EQ(MaxiCodeForm_Check(form, message), kMaxiShipper);
  EXPECT_STREQ(message, "UPS邮递编号不能为空！");
}

}  // namespace
}  // namespace kv
