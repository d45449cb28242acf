#include <gtest/gtest.h>

#include <functional>

#include "render/canvas_style.h"
#include "test_support.h"

namespace kv {
namespace {

FontDetails Face(const char* face) {
  FontDetails d;
  d.faceBytes = Bytes(face) + Bytes(33 - std::string(face).size(), '\0');
  return d;
}

// The width of a spaced text, as its drawers take it from the offsets' walk.
std::int32_t SpacedWidth(const FontSpec& font, const Text& text, int spacing, const FontDetails& details, int fit) {
  std::int32_t width = -1;
  Text_SpacedOffsets(font, text, 0, 400, spacing, details, fit, &width);
  return width;
}

TEST(CanvasStyle, DefaultsAndGivenValues) {
  gdi::Canvas canvas(10, 10);
  canvas.SetUnit(gdi::kUnitHundredthMm);
  canvas.SetPenStyle(3);
  canvas.SetFillColour(0x123456);
  Canvas_ApplyStyle(&canvas);
  EXPECT_EQ(canvas.PenStyle(), 1);
  EXPECT_EQ(canvas.MixMode(), 12);
  EXPECT_EQ(canvas.PenWidth(), 0);
  EXPECT_EQ(canvas.PenColour(), 0u);
  EXPECT_EQ(canvas.BrushStyle(), 1);
  EXPECT_EQ(canvas.FillColour(), 0xFFFFFFu);
  EXPECT_EQ(canvas.TextColour(), 0u);
  EXPECT_EQ(canvas.TextBackColour(), kNoColour);
  EXPECT_EQ(canvas.Font(), gdi::CanvasFont{});
  CanvasStyle style;
  style.penWidth = 2;
  style.penColour = 0xFF;
  style.brushStyle = 0;
  FontSpec bold;
  bold.bold = true;
  style.font = bold;
  Canvas_ApplyStyle(&canvas, style);
  EXPECT_EQ(canvas.PenWidth(), 53);  // 2 design pixels in hundredths of a millimetre
  EXPECT_EQ(canvas.PenColour(), 0xFFu);
  EXPECT_EQ(canvas.BrushStyle(), 0);
  EXPECT_TRUE(canvas.Font().bold);
}

TEST(CanvasStyle, RotationOrigin) {
  struct Case {
    int angle;
    SpacedTextOrigin origin;
  };
  for (Case c : {Case{0, {0, 0}}, Case{900, {500, 0}}, Case{1800, {500, -300}}, Case{2700, {0, -300}}}) {
    EXPECT_EQ(TextRotation_Origin(0, 0, 500, 300, c.angle), c.origin) << c.angle;
  }
  // An angle between the quarter turns keeps the origin the caller had.
  const SpacedTextOrigin kept{0, -300};
  EXPECT_EQ(TextRotation_Origin(1, 2, 3, 4, 450, kept), kept);
  EXPECT_EQ(TextRotation_Origin(1, 2, 3, 4, 450), SpacedTextOrigin{});
}

// The width the offsets' walk gives is the spaced width, italic overhang
// and spacings included, and each offset of an upright text is the width of
// the text before it plus its spacing.
TEST(CanvasStyle, SpacedOffsetsGiveTheSpacedWidth) {
  FontSpec upright, italic;
  italic.italic = 1;
  const FontDetails arial = Face("Arial");
  struct Case {
    const char* text;
    const FontSpec& font;
    int spacing, fit;
  };
  const Case cases[] = {{"", upright, 50, 7}, {"W", upright, 50, 7}, {"WiW", upright, 0, 0},
                        {"CSV-12", italic, 30, 0}, {"a b", upright, -20, 5}};
  for (const Case& c : cases) {
    const std::vector<std::int32_t> offsets = Text_SpacedOffsets(c.font, c.text, 0, 400, c.spacing, arial, c.fit);
    ASSERT_EQ(offsets.size(), std::string(c.text).size()) << c.text;
    for (std::size_t i = 1; i < offsets.size() && c.font.italic == 0; ++i)
      EXPECT_EQ(offsets[i], SpacedWidth(upright, std::string(c.text).substr(0, i), c.spacing, arial, c.fit) +
                                c.spacing + c.fit)
          << c.text << " " << i;
  }
}

TEST(CanvasStyle, SpacedWidthAndFit) {
  FontSpec fontSpec;
  const FontDetails arial = Face("Arial");
  EXPECT_EQ(SpacedWidth(fontSpec, "", 50, arial, 7), 0);
  const int one = SpacedWidth(fontSpec, "W", 50, arial, 7);
  EXPECT_GT(one, 0);
  const int two = SpacedWidth(fontSpec, "WW", 50, arial, 7);
  EXPECT_EQ(two, 2 * one + 57);
  // Fitting a text into its own width with no spacing needs none.
  const int own = SpacedWidth(fontSpec, "WiW", 0, arial, 0);
  EXPECT_NEAR(Text_FitSpacing("WiW", fontSpec, own, 0, 400, 0, arial), 0, 1);
  EXPECT_EQ(Text_FitSpacing("W", fontSpec, 5000, 0, 400, 10, arial), 0);
  EXPECT_EQ(Text_FitSpacing("WiW", fontSpec, own + 1000, 0, 400, 100, arial),
            Text_FitSpacing("WiW", fontSpec, own, 0, 400, 0, arial) + 400);
}

TEST(CanvasStyle, DrawSpacedTextPlacesCharacters) {
  gdi::Canvas canvas(200, 60);
  FontSpec fontSpec;
  const FontDetails arial = Face("Arial");
  const int w = SpacedWidth(fontSpec, "W", 0, arial, 0);
  gdi::DcRecorder rec;
  const Bytes bmp = Canvas_DrawSpacedText(canvas, canvas.PictureBmp(), TextRotation_Origin(0, 0, 5000, 1500, 0), fontSpec, "WW", 0x0000FF, 0, 400, 30, arial, 20, &rec);
  const auto outs = test::Records_Of(rec.records(), "TextOut");
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[0].args, (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(outs[1].args, (std::vector<std::int64_t>{w + 50, 0}));
  ASSERT_EQ(bmp.size(), 54u + 600 * 60);
  // Some red text landed on the white background.
  bool red = false;
  for (std::size_t i = 54; i + 2 < bmp.size(); i += 3)
    red |= std::uint8_t(bmp[i]) < 100 && std::uint8_t(bmp[i + 2]) > 200;
  EXPECT_TRUE(red);
  fontSpec.escapement = 900;
  rec.Clear();
  Canvas_DrawSpacedText(canvas, canvas.PictureBmp(), TextRotation_Origin(0, 0, 5000, 1500, 900), fontSpec, "WW", 0, 0, 400, 30, arial, 20, &rec);
  const auto turned = test::Records_Of(rec.records(), "TextOut");
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(turned[0].args[0], 5000);
  EXPECT_EQ(turned[1].args[0], 5000);
  EXPECT_LT(turned[1].args[1], turned[0].args[1]);
}

// The inputs of a spaced text, and changes of one of them each that move its
// characters: both kept forms of a spaced text must tell them apart.
struct SpacedInputs {
  SpacedTextOrigin origin{0, 0};
  FontSpec font;
  FontDetails details = Face("Arial");
  Text text = "Wi1";
  Colour colour = 0x0000FF;
  std::int32_t width = 0, height = 400, spacing = 30, fit = 20;
};
struct SpacedChange {
  const char* name;
  std::function<void(SpacedInputs&)> change;
};
const SpacedChange kWalkChanges[] = {
    {"text", [](SpacedInputs& in) { in.text = "Wi7W"; }},
    {"height", [](SpacedInputs& in) { in.height = 500; }},
    {"width", [](SpacedInputs& in) { in.width = 300; }},
    {"spacing", [](SpacedInputs& in) { in.spacing = 90; }},
    {"fit", [](SpacedInputs& in) { in.fit = 70; }},
    {"face", [](SpacedInputs& in) { in.details = Face("Courier New"); }},
    {"bold", [](SpacedInputs& in) { in.font.bold = true; }},
    {"italic", [](SpacedInputs& in) { in.font.italic = 1; }},
};

// For each change of the base text: what the kept form gives after the base
// text is what is made afresh, and the change shows in that.
template <typename Kept, typename Fresh>
void ExpectKeptApart(const std::vector<SpacedChange>& changes, const Kept& kept, const Fresh& fresh) {
  const SpacedInputs base;
  const auto baseFresh = fresh(base);
  for (const SpacedChange& c : changes) {
    SCOPED_TRACE(c.name);
    SpacedInputs changed = base;
    c.change(changed);
    ASSERT_TRUE(kept(base) == baseFresh);
    const auto expected = fresh(changed);
    EXPECT_FALSE(expected == baseFresh);
    EXPECT_TRUE(kept(changed) == expected);
  }
}

// A spaced text's walk is kept: after the walk of a text that differs from it
// in one input, a walk still gives its own places and width. Its places are
// where the drawing of the same text puts its characters, its width the last
// one's place and extent (and the italic overhang), measured apart.
TEST(CanvasStyle, SpacedWalksAreKeptByEveryInput) {
  struct Walk {
    std::vector<std::int32_t> offsets;
    std::int32_t width = 0;
    bool operator==(const Walk&) const = default;
  };
  const auto walk = [](const SpacedInputs& in) {
    Walk w;
    w.offsets = Text_SpacedOffsets(in.font, in.text, in.width, in.height, in.spacing, in.details, in.fit, &w.width);
    return w;
  };
  const auto drawn = [](const SpacedInputs& in) {
    gdi::Canvas canvas(20, 20);
    gdi::DcRecorder rec;
    Canvas_DrawSpacedText(canvas, canvas.PictureBmp(), {0, 0}, in.font, in.text, 0, in.width, in.height, in.spacing,
                          in.details, in.fit, &rec);
    Walk w;
    for (const gdi::DcRecord& r : test::Records_Of(rec.records(), "TextOut")) w.offsets.push_back(std::int32_t(r.args[0]));
    gdi::DeviceContext dc;
    dc.SetMapMode(gdi::kMmHiMetric);
    dc.SelectFont(gdi::Font_Create(LogFont_FromFontSpec(in.font, in.width, in.height, in.details),
                                   gdi::MapMode_PixelsPerUnit(gdi::kMmHiMetric)));
    const double overhang = in.font.italic == 1 ? dc.GetTextExtent("A").cx / 3.0 : 0;
    w.width = std::int32_t(w.offsets.back() + dc.GetTextExtent(in.text.substr(in.text.size() - 1)).cx + overhang);
    return w;
  };
  ExpectKeptApart({std::begin(kWalkChanges), std::end(kWalkChanges)}, walk, drawn);
}

// A spaced text drawn straight onto a canvas is kept and written again at the
// next drawing: drawn after a text that differs from it in one input, it still
// gives its own pixels, those of the same text composed as a picture.
TEST(CanvasStyle, SpacedTextOnACanvasIsKeptByEveryInput) {
  const auto onCanvas = [](const SpacedInputs& in) {
    gdi::Canvas canvas(200, 80);
    Canvas_DrawSpacedTextOn(canvas, {0, 0}, QRect(0, 0, 200, 80), in.origin, in.font, in.text, in.colour, in.width,
                            in.height, in.spacing, in.details, in.fit);
    return canvas.PictureBmp();
  };
  const auto composed = [](const SpacedInputs& in) {
    gdi::Canvas canvas(200, 80);
    return Canvas_DrawSpacedText(canvas, canvas.PictureBmp(), in.origin, in.font, in.text, in.colour, in.width,
                                 in.height, in.spacing, in.details, in.fit);
  };
  std::vector<SpacedChange> cases(std::begin(kWalkChanges), std::end(kWalkChanges));
  cases.insert(cases.end(), {
                                // Digits as wide as the base's: only the pixels differ.
                                {"text of the same places", [](SpacedInputs& in) { in.text = "Wi7"; }},
                                {"colour", [](SpacedInputs& in) { in.colour = 0x00A000; }},
                                {"underline", [](SpacedInputs& in) { in.font.underline = true; }},
                                {"strikeout", [](SpacedInputs& in) { in.font.strikeout = true; }},
                                {"origin x", [](SpacedInputs& in) { in.origin.x = 300; }},
                                {"origin y", [](SpacedInputs& in) { in.origin.y = -300; }},
                                {"angle",
                                 [](SpacedInputs& in) {
                                   in.font.escapement = 900;
                                   in.origin = TextRotation_Origin(0, 0, 2000, 2000, 900);
                                 }},
                            });
  ExpectKeptApart(cases, onCanvas, composed);
}

TEST(MaxiCode, Geometry) {
  struct Case {
    float hex;
    float width, height;
  };
  for (Case c : {Case{29.742f, 2814.04f, 2677.19f}, Case{29.52f, 2793.03f, 2657.20f}}) {
    float hex = c.hex, x2 = 0, y2 = 0;
    Barcode2D_MaxiCodeGeometry(hex, 0, 100, 200, x2, y2, false);
    EXPECT_NEAR(x2 - 100, c.width, 0.05);
    EXPECT_NEAR(y2 - 200, c.height, 0.05);
    Barcode2D_MaxiCodeGeometry(hex, 90, 100, 200, x2, y2, false);
    EXPECT_NEAR(x2 - 100, c.height, 0.05);
    EXPECT_NEAR(y2 - 200, c.width, 0.05);
  }
  EXPECT_NEAR(Barcode2D_HexHeight(75.54f), 87.23f, 0.01);
}

class MaxiCodeReset : public test::StateTest {};

TEST_F(MaxiCodeReset, DefaultWidthFollowsTheDriver) {
  float hex = 1, x2 = 0, y2 = 0;
  Barcode2D_MaxiCodeGeometry(hex, 0, 0, 0, x2, y2, true);
  EXPECT_FLOAT_EQ(hex, 29.742f);
  Barcode2D_MaxiCodeGeometry(hex, 0, 0, 0, x2, y2, true, true);
  EXPECT_FLOAT_EQ(hex, 29.52f);
}

}  // namespace
}  // namespace kv
