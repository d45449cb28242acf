// The designer's barcode service: lays linear barcode objects out (module
// widths, quiet zones, bearer bars, add-ons, box size and fit) and draws them
// with their human-readable text on a drawing target. Every measure and
// rectangle comes from the geometry core in linear_layout.h; an engine is
// made for one output (its zoom), takes the object's settings whole for each
// symbol and keeps only that symbol's working values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "barcode/encode/barcode_base.h"
#include "barcode/encode/gs1.h"
#include "barcode/render/linear_layout.h"
#include "barcode/render/two_d_layout.h"
#include "model/label_object.h"
#include "model/print_settings.h"

namespace kv {

// The human-readable text of one linear symbol, as every output writes it:
// decorated, measured, then by alignment, spread or (EAN/UPC) in digit groups.
struct HumanTextInput {
  float x = 0, y = 0;  // the start edge's point on the text line
  int rotation = 0;
  int code = 0;
  Text text;
  bool startStop = false;
  bool segmented = false;
  Text groupRule;
  Text groupSeparator;
  int alignment = 0;
  float symbolLength = 0;  // P: the length the text is aligned on
  EanUpcTextInput eanUpc;  // narrow, heights, add-on and outer-digit rule
  Gs1Text gs1;             // how GS1 texts are split and shown
};
void Barcode_WriteHumanText(BarcodeTarget& target, const HumanTextInput& in);
// Fills the bearer strips and bars of a symbol layout in a colour.
void Barcode_FillLayout(BarcodeTarget& target, const LinearSymbolLayout& layout, Colour colour);

// The printer dots a narrow module snaps to: the driver and the resolutions
// of the print settings.
struct PrintResolution {
  bool pixelDriver = false;
  int printerDpi = 0;
  int designDpi = 0;  // the label's design resolution; 0: the printer's
  int DesignDpi() const { return designDpi > 0 ? designDpi : printerDpi; }
};
PrintResolution PrintResolution_Of(const PrintSettings& settings, int printerDpi);
// The width of one dot of a resolution in mil, rounded to two decimals:
// round(1 / round(dpi / 25.4) / 0.0254, 2); 0 when the resolution gives no
// dots. The one rule for every module snapped to whole dots.
double DotPitch_Mil(int dpi);

// The narrow module snapped to whole printer dots under the pixel driver
// (unchanged under the standard driver), never less than one dot.
float PrintRes_SnapToDots(float narrowModule, const PrintResolution& resolution);
// One printer dot in mil under the design resolution.
float PrintRes_DotPitch(const PrintResolution& resolution);

// The text a linear object's bars encode: prefix + data + suffix when the
// object adds them, else its data.
Text Barcode_FullText(const BarcodeSettings& settings);
// The GS1 rules of a linear object: its AI layout and bracket choice.
Gs1Text Barcode_Gs1Text(const BarcodeSettings& settings);

class BarcodeEngine : public BarcodeBase {
 public:
  // Lengths in canvas units: the object's hundredths of a millimetre and its
  // font's points times the zoom.
  explicit BarcodeEngine(double zoom = 1.0) : zoom_(zoom) {}

  // Draws the object's barcode with data as its text in the box (the edge
  // along the bars is replaced by the measured length). False when the text
  // gives no bars (it cannot be encoded in the symbology).
  bool Draw(BarcodeTarget& target, const BarcodeSettings& settings, const Text& data, float left, float top,
            float right, float bottom);
  void SetBearerBar(const BearerBarSettings& bearerBar) { bearerBar_ = bearerBar; }
  void SetSizeOptions(const BarcodeSizeOptions& sizeOptions) { sizeOptions_ = sizeOptions; }

  // The spread human-readable text: each character on its own step across width.
  static void DrawSpreadText(BarcodeTarget& target, const Text& text, int width, int textWidth, float x, float y,
                             int angle);

  // The box of the object's barcode from its first corner: the length along
  // the bars from the pattern, a second corner at 0 gets the standard bar
  // height; with fit the narrow module is first fitted to the box's length.
  void ComputeSize(const BarcodeSettings& settings, float left, float top, float& right, float& bottom,
                   float& narrowModule, bool fit, const PrintResolution& resolution);
  int FitModuleWidth(const std::string& pattern, float left, float top, float right, float bottom, int code,
                     float ratio, int rotation, bool pixelDriver);
  // Brings a linear barcode object's box in line with its settings.
  void Refit(LabelObjectBody& target);

  virtual float SetModuleWidths(int code, double ratio, float narrowModule);
  float ElementsWidth(const std::string& pattern) const { return Pattern_ElementsWidth(pattern, widths_); }
  float PatternWidth(const std::string& pattern, int code) const;
  float AddOnWidth(bool withGap) const;

  // The bar-to-text gap of a gap in millimetres, in output units.
  virtual float TextGapOf(float textGapMm) const;
  // Output units in a unit of the EAN/UPC digits' gap rule.
  virtual float DigitGapUnit() const { return 1; }

  // Read access for callers and tests.
  const ElementWidths& elementWidths() const { return widths_; }
  float patternWidth() const { return patternWidth_; }
  float narrowModule() const { return narrowModule_; }
  int barHeight() const { return barHeight_; }
  float textHeight() const { return textHeight_; }
  float textGap() const { return textGap_; }
  int symbology() const { return symbology_; }
  bool textAbove() const { return textAbove_; }
  const BearerBarSettings& bearerBar() const { return bearerBar_; }
  const BarcodeSizeOptions& sizeOptions() const { return sizeOptions_; }
  float barWidthAdjustment() const { return barWidthAdjustment_; }
  void SetDeviceUnit(float unit, float barSpaceValue) {
    deviceUnit_ = unit;
    barSpaceValue_ = barSpaceValue;
  }

 protected:
  // Output units. The design canvas draws the object's hundredths of a
  // millimetre and points times the view zoom; an output in other units (the
  // printer) gives its own scale and bar-to-text gap.
  virtual double Scale() const { return zoom_; }
  // An add-on text style above 2: the design canvas leaves the add-on out,
  // the printer draws it like style 2.
  virtual bool DrawsUnknownAddOnStyle() const { return false; }
  void SetElementWidths(const ElementWidths& widths) { widths_ = widths; }

 private:
  void Begin(BarcodeTarget& target, const BarcodeSettings& settings, const Text& data);
  bool DrawSymbol(float left, float top, float right, float bottom, const BarcodeSettings& settings);
  void DrawBarsAndText(float left, float top, float right, float bottom, const std::string& pattern,
                       const Text& humanText, bool startStop, int alignment);
  void FillBackground(float left, float top, float right, float bottom);
  LinearExtras Extras(int code) const { return {code, bearerBar_, sizeOptions_, text_}; }
  EanUpcTextInput EanUpcInput(bool quietZoneMarks) const;

  double zoom_ = 1.0;
  Gs1Text gs1_;
  BarcodeTarget* target_ = nullptr;
  int symbology_ = 0;
  Text text_;
  int rotation_ = 0;
  Colour barColour_ = 0;
  Colour backgroundColour_ = 0;
  bool showText_ = false;
  Text fontFace_;
  bool segmented_ = false;
  Text segmentSeparator_;
  Text segmentRule_;
  float patternWidth_ = 0;
  int barHeight_ = 0;
  float textHeight_ = 0;
  int fontSize_ = 0;
  float narrowModule_ = 0;
  ElementWidths widths_;
  bool textAbove_ = false;
  float textGap_ = 0;
  BearerBarSettings bearerBar_;
  BarcodeSizeOptions sizeOptions_;
  bool fontBold_ = false;
  bool fontItalic_ = false;
  float deviceUnit_ = 0;
  float barSpaceValue_ = 0;
  float barWidthAdjustment_ = 0;
};

}  // namespace kv
