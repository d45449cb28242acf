// The status-bar palette: 33 swatches (the first stands for no colour), the
// colour of a swatch clicked with the left button (fill or foreground) or
// the right button (line, border or background), and how a colour lands on
// each kind of object.
#pragma once

#include <array>

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

struct PaletteSwatch {
  Colour colour;
  const char* name;
};
inline constexpr int kPaletteSwatches = 33;
inline constexpr int kPaletteSwatchPitch = 15;  // pixels per swatch on the strip
inline constexpr int kPaletteSwatchSize = 13;
extern const std::array<PaletteSwatch, kPaletteSwatches> kPaletteTable;

// Fills paletteColours and paletteNames from the table (start-up).
void Palette_Build();
// The 1-based swatch under an x of the strip (clamped to 1..33).
int Palette_SwatchAt(int x);

// Maps the given colour(s) onto the object's colour fields kind by kind,
// then shows the page again, redraws and records one snapshot. Refused for
// index 0, a hidden or password-locked object, and the no-colour value on a
// paragraph, barcode, 2-D barcode or text. 1 when stored.
int ApplyPaletteColour(LabelDocument& doc, PropertyForm& form, int objectIndex, Colour first, bool firstGiven, Colour second,
                       bool secondGiven);

// A swatch released with the left (fill) or right (line) button: the current
// object takes it; with none, a left colour other than "no colour" becomes
// the label page's background.
void Palette_OnLeftColour(LabelDocument& doc, PropertyForm& form, Colour colour);
void Palette_OnRightColour(LabelDocument& doc, PropertyForm& form, Colour colour);

// The 16 custom colours the colour dialog starts with: random, from a
// generator seeded once per run.
std::array<Colour, 16> Palette_CustomColours();

}  // namespace kv
