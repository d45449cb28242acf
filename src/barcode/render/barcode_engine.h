// The designer's barcode service: lays linear barcode objects out (module
// widths, quiet zones, bearer bars, add-ons, box size and fit) and draws them
// with their human-readable text on a drawing target. Every measure and
// rectangle comes from the geometry core in linear_layout.h; this class holds
// the shared fields the callers set before they draw and the adapters write
// the core's rectangles and texts to a target.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "barcode/encode/barcode_base.h"
#include "barcode/render/linear_layout.h"
#include "barcode/render/two_d_layout.h"
#include "model/label_object.h"

namespace kv {

namespace gdi {
class Canvas;
}

// Where a barcode is drawn: filled rectangles (corners in either order, at
// least one device pixel each way), texts with their top-left corner at a
// point, and the font the texts are measured and written in.
class BarcodeTarget : public BarcodeTextMeasure {
 public:
  virtual void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
  // Rectangles of one colour, in order: one Fill each, unless the target
  // fills them faster together.
  virtual void FillRects(Colour colour, const std::vector<IntRect>& rects) {
    for (const IntRect& r : rects) Fill(colour, r.x1, r.y1, r.x2, r.y2);
  }
  virtual void Write(std::int32_t x, std::int32_t y, const Text& text) = 0;
  virtual void SetTextColour(Colour colour) = 0;
  // Face, size (points), bold and italic of the font; the angle is kept.
  virtual void SetFont(const Text& face, int size, bool bold, bool italic) = 0;
  virtual void SetTextAngle(int tenthsOfDegree) = 0;
};

// The adapter for a canvas control (the design canvas and its companions).
class CanvasBarcodeTarget : public BarcodeTarget {
 public:
  explicit CanvasBarcodeTarget(gdi::Canvas& canvas) : canvas_(canvas) {}
  void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void Write(std::int32_t x, std::int32_t y, const Text& text) override;
  void SetTextColour(Colour colour) override;
  void SetFont(const Text& face, int size, bool bold, bool italic) override;
  void SetTextAngle(int tenthsOfDegree) override;
  int Width(const std::string& text) override;
  int Height(const std::string& text) override;
  int FontSize() override;
  void SetFontSize(int points) override;
  gdi::Canvas& canvas() { return canvas_; }

 private:
  gdi::Canvas& canvas_;
};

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
};
void Barcode_WriteHumanText(BarcodeTarget& target, const HumanTextInput& in);
// Fills the bearer strips and bars of a symbol layout in a colour.
void Barcode_FillLayout(BarcodeTarget& target, const LinearSymbolLayout& layout, Colour colour);

// The barcode page's controls that RebuildFromPanel writes; the property
// panel implements it.
class BarcodePanel {
 public:
  virtual ~BarcodePanel() = default;
  virtual void SetNarrowModuleText(const Text& text) = 0;     // 条码窄单元值
  virtual void SetMagnificationItem(int step) = 0;            // 条码缩放组合框
  virtual void SetRatioItem(int item) = 0;                    // 条码比率组合框
  virtual Text DataText() const = 0;                          // 条码数字编辑框
};

// One setting of the barcode page's appearance and option controls; the page
// gives exactly one, a change with none given re-fits, redraws and records.
struct BarcodePanelChange {
  std::optional<Colour> barColour = std::nullopt;
  std::optional<Colour> backgroundColour = std::nullopt;
  std::optional<bool> showText = std::nullopt;
  std::optional<int> rotation = std::nullopt;
  std::optional<Text> fontFace = std::nullopt;
  std::optional<bool> bold = std::nullopt;
  std::optional<bool> italic = std::nullopt;
  std::optional<int> fontSize = std::nullopt;
  std::optional<int> textAlignment = std::nullopt;
  std::optional<float> characterSpacing = std::nullopt;
  std::optional<int> barWidthAdjustment = std::nullopt;
  // Symbology options, looked at only for codes 10..49.
  std::optional<float> narrowModule = std::nullopt;
  std::optional<float> ratio = std::nullopt;
  std::optional<bool> checkDigit = std::nullopt;
  std::optional<bool> startStop = std::nullopt;
  std::optional<bool> textAbove = std::nullopt;
  std::optional<bool> hideAiBrackets = std::nullopt;
  std::optional<bool> code128PreferA = std::nullopt;
};

// One setting of the barcode page's size controls.
struct BarcodeSizeChange {
  std::optional<int> magnificationStep = std::nullopt;  // 0 "Auto" .. 14
  std::optional<bool> quietZoneMarks = std::nullopt;
  std::optional<bool> truncatedBars = std::nullopt;
  std::optional<bool> addOn = std::nullopt;  // also takes the data box's text as the data
  std::optional<int> addOnLength = std::nullopt;
  std::optional<int> addOnTextStyle = std::nullopt;
  std::optional<int> addOnGap = std::nullopt;
  std::optional<float> narrowModule = std::nullopt;
};

// The narrow module snapped to whole printer dots under the pixel driver
// (unchanged under the standard driver), never less than one dot.
float PrintRes_SnapToDots(float narrowModule);
// One printer dot in mil under the design resolution of the print settings.
float PrintRes_DotPitch();

class BarcodeEngine : public BarcodeBase {
 public:
  // Zoomed values are in canvas units: hundredths of a millimetre x viewZoom.
  float SetDrawParams(BarcodeTarget* target, int code, const Text& text, int rotation, Colour barColour,
                      Colour backgroundColour, bool showText, const FontSpec& font, bool segmented,
                      const Text& separator, const Text& rule, bool textAbove, float textGapMm,
                      float barSpaceValue);
  void SetBearerBar(const BearerBarSettings& bearerBar) { bearerBar_ = bearerBar; }
  void SetSizeOptions(const BarcodeSizeOptions& sizeOptions) { sizeOptions_ = sizeOptions; }

  // False when the text gives no bars (it cannot be encoded in the symbology).
  bool Draw(float left, float top, float right, float bottom, float ratio, bool checkDigit, float narrowModule,
            bool startStop, int alignment, const BearerBarSettings& bearerBar, const BarcodeSizeOptions& sizeOptions,
            const Text& aiList, bool hideBrackets, bool autoA);
  void DrawBarsAndText(float left, float top, float right, float bottom, const std::string& pattern,
                       const Text& humanText, bool startStop, int alignment);
  void DrawSpreadText(const Text& text, int width, int textWidth, float x, float y, int angle);
  void DrawEanUpcText(float x, float y, int angle, const Text& text, bool quietZoneMarks, const std::string& pattern);
  void FillBackground(float left, float top, float right, float bottom);

  void ComputeSize(float left, float top, float& right, float& bottom, float ratio, bool checkDigit,
                   float& narrowModule, const Text& text, int code, int rotation, bool fit,
                   const BearerBarSettings& bearerBar, const BarcodeSizeOptions& sizeOptions, const Text& aiList,
                   bool hideBrackets, bool autoA);
  int FitModuleWidth(const std::string& pattern, float left, float top, float right, float bottom, int code,
                     float ratio, int rotation);
  // Brings object index (1-based, a linear barcode) in line with its settings.
  void Refit(int index);
  // The narrow module that makes the body's pattern fill the typed extent;
  // writes it to the body and the panel (when given) and returns the body.
  LabelObjectBody RebuildFromPanel(double extent, LabelObjectBody& body, BarcodePanel* panel);
  // Apply one page setting to the current object (not hidden): an unchanged
  // value changes nothing; otherwise the object is stored and re-fitted
  // (linear codes; a size change but "Auto"). True when stored; the caller's
  // edit step redraws and records it.
  bool ApplyPanelChange(const BarcodePanelChange& change, BarcodePanel& panel);
  bool ApplySizeChange(const BarcodeSizeChange& change, BarcodePanel& panel);

  virtual float SetModuleWidths(int code, double ratio, float narrowModule);
  float ElementsWidth(const std::string& pattern) const { return Pattern_ElementsWidth(pattern, widths_); }
  float PatternWidth(const std::string& pattern, int code) const;
  float AddOnWidth(bool withGap) const;
  float PatternModules(const std::string& pattern, int code, float ratio);
  float AddOnModules(bool withGap) const;
  float ElementsModules(const std::string& pattern) const { return Pattern_ElementsWidth(pattern, modules_); }
  void SetBarReduction(float width);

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
  virtual double Scale() const;
  virtual float TextGapOf(float textGapMm) const;
  // An add-on text style above 2: the design canvas leaves the add-on out,
  // the printer draws it like style 2.
  virtual bool DrawsUnknownAddOnStyle() const { return false; }
  void SetElementWidths(const ElementWidths& widths) { widths_ = widths; }

 private:
  LinearExtras Extras(int code) const { return {code, bearerBar_, sizeOptions_, text_}; }
  EanUpcTextInput EanUpcInput(bool quietZoneMarks) const;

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
  ElementWidths modules_;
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

// The one instance of the designer.
BarcodeEngine& Barcode_Engine();

}  // namespace kv
