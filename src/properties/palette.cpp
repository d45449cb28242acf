/*
 * Holds the palette's swatches and applies a chosen colour to an object or to the label's
 * background. A left click travels as the first colour and a right click as the second; both go
 * through ApplyPaletteColour, where Recolour picks the field by object kind inside one edit step.
 * With no current object, a left colour goes to the label page instead, while a right colour does
 * nothing.
 */
#include "properties/palette.h"

#include <chrono>
#include <random>

#include "platform/text.h"
#include "properties/label_page.h"
#include "properties/property_edit.h"
#include "properties/property_panel.h"
#include "model/global_state.h"

namespace kv {

// Colours are 0xBBGGRR, red in the lowest byte: 0xFF0000 is blue and 0x0000FF red. Fewer rows than
// kPaletteSwatches would leave zero entries with a null name at the end.
const std::array<PaletteSwatch, kPaletteSwatches> kPaletteTable = {{
    {kNoColour, "透明"}, {0x000000, "黑色"}, {0x800000, "藏青"}, {0x008000, "墨绿"}, {0x808000, "深青"},
    {0x000080, "红褐"},  {0x800080, "紫红"}, {0x008080, "褐绿"}, {0xC0C0C0, "浅灰"}, {0x808080, "灰色"},
    {0xFF0000, "蓝色"},  {0x00FF00, "绿色"}, {0xFFFF00, "艳青"}, {0x0000FF, "红色"}, {0xFF00FF, "品红"},
    {0x00FFFF, "黄色"},  {0xFFFFFF, "白色"}, {0xFF8080, "蓝灰"}, {0xE03058, "藏蓝"}, {0x00E080, "嫩绿"},
    {0x80E000, "青绿"},  {0x0060C0, "黄褐"}, {0xFFA8FF, "粉红"}, {0x00D8D8, "嫩黄"}, {0xECECEC, "银白"},
    {0xFF0090, "紫色"},  {0xFF8800, "天蓝"}, {0x80A080, "灰绿"}, {0xC06000, "青蓝"}, {0x0080FF, "橙黄"},
    {0x8050FF, "桃红"},  {0xC080FF, "芙红"}, {0x606060, "深灰"},
}};

void Palette_Build() {
  GlobalState& s = state();
  // Cleared first so that a second call does not double the lists. Both are filled in step, so one
  // index serves colour and name.
  s.paletteColours.Clear();
  s.paletteNames.Clear();
  for (const PaletteSwatch& w : kPaletteTable) {
    s.paletteColours.Append(w.colour);
    s.paletteNames.Append(Text_Utf8ToGbk(w.name));
  }
}

int Palette_SwatchAt(int x) {
  // With a pitch of 15, x 14 is swatch 1, x 15 is swatch 2 and x 494 is swatch 33; from 495 on the
  // result is held at 33.
  const int i = (x < 0 ? 0 : x / kPaletteSwatchPitch) + 1;
  return i > kPaletteSwatches ? kPaletteSwatches : i;
}

namespace {

// Sets the fields a palette colour stands for; false when the kind refuses it.
bool Recolour(LabelObjectBody& b, Colour colour, bool first) {
  // The list is indexed from 1. One with fewer than two colours is first reset to two zeros, so
  // both positions exist. A plain gradient (direction 0) gets the same colour at both.
  auto both = [](List<Colour>& colours, int index, Colour c, bool plain) {
    if (colours.Count() < 2) colours = List<Colour>{0, 0};
    *colours.At(index) = c;
    if (plain) *colours.At(index == 1 ? 2 : 1) = c;
  };
  const bool none = colour == kNoColour;
  auto coloured = [&](Colour& foreground, Colour& background) {
    if (none) return false;
    (first ? foreground : background) = colour;
    return true;
  };
  // The first colour goes to the fill and the second to the border. Lines, pictures and curves
  // have no fill here, so a first colour leaves them unchanged, yet the result is still true.
  switch (b.kind) {
    case kKindLine: if (!first) b.line().colour = colour; break;
    case kKindEllipse: (first ? b.ellipse().fillColour : b.ellipse().borderColour) = colour; break;
    case kKindRectangle: (first ? b.rectangle().fillColour : b.rectangle().borderColour) = colour; break;
    case kKindDiamond: (first ? b.diamond().fillColour : b.diamond().borderColour) = colour; break;
    case kKindPolygon: (first ? b.polygon().fillColour : b.polygon().borderColour) = colour; break;
    case kKindGradient: both(b.gradient().colours, first ? 1 : 2, colour, b.gradient().direction == 0); break;
    case kKindPicture: if (!first) b.picture().transparentColour = colour; break;
    case kKindCurve: if (!first) b.curve().colour = colour; break;
    // Texts and barcodes always have a foreground and keep their background choice.
    case kKindParagraph: return coloured(b.paragraph().textColour, b.paragraph().backColour);
    case kKindText: return coloured(b.text().textColour, b.text().backColour);
    case kKindBarcode: return coloured(b.barcode().barColour, b.barcode().backgroundColour);
    case kKindBarcode2D: return coloured(b.barcode2D().moduleColour, b.barcode2D().backgroundColour);
    default: break;  // data sources and tables take no colour
  }
  return true;
}

}  // namespace

int ApplyPaletteColour(LabelDocument& doc, PropertyForm& form, int objectIndex, Colour first, bool firstGiven, Colour second,
                       bool secondGiven) {
  if (objectIndex == 0) return 0;
  const int stored = EditStep_Object(doc, objectIndex, EditPath::kPalette, [&](LabelObject& o) {
    // A refused first colour ends the step at once; the second is then not tried.
    if (firstGiven && !Recolour(o.body, first, true)) return false;
    if (secondGiven && !Recolour(o.body, second, false)) return false;
    return true;
  });
  // The page is rebuilt only when the edited object is the current one. The object is looked up by
  // index again after the edit.
  if (stored && objectIndex == doc.currentObjectIndex)
    LabelEditor::ShowObjectProperties(doc, form, Objects_At(doc, objectIndex)->body.kind);
  return stored;
}

void Palette_OnLeftColour(LabelDocument& doc, PropertyForm& form, Colour colour) {
  const int current = doc.currentObjectIndex;
  if (current != 0) {
    ApplyPaletteColour(doc, form, current, colour, true, 0, false);
  } else if (colour != kNoColour) {
    // Set here because LabelPage_Apply does not write the colour control.
    form.SetColour("底色选择器", colour);
    PageView::LabelPageEdit e;
    e.background = colour;
    LabelPage_Apply(doc, form, e);
  }
}

void Palette_OnRightColour(LabelDocument& doc, PropertyForm& form, Colour colour) {
  // With no current object the index is 0, which ApplyPaletteColour turns away. The 0 passed as
  // first colour is ignored, its flag being false.
  ApplyPaletteColour(doc, form, doc.currentObjectIndex, 0, false, colour, true);
}

std::array<Colour, 16> Palette_CustomColours() {
  // Static, so later calls continue the same sequence instead of seeding again.
  static std::mt19937 generator(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ std::random_device{}());
  std::uniform_int_distribution<int> channel(0, 255);
  std::array<Colour, 16> colours{};
  for (Colour& c : colours) {
    const int r = channel(generator), g = channel(generator), b = channel(generator);
    // Packed as in kPaletteTable: red 255, green 128, blue 0 gives 0x0080FF.
    c = Colour(r | (g << 8) | (b << 16));
  }
  return colours;
}

}  // namespace kv
