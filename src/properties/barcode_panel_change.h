// The barcode page's appearance, option and size settings applied to the
// current linear barcode object: each setting stored when it differs, the
// object re-fitted and redrawn, and the page's snapshot and bounds after an
// accepted change.
#pragma once

#include <optional>

#include "model/label_object.h"
#include "model/label_document.h"

namespace kv {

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

// Apply one page setting to the current object (not hidden): an unchanged
// value changes nothing; otherwise the object is stored and re-fitted
// (linear codes; a size change but "Auto"). True when stored; the caller's
// edit step redraws and records it.
bool BarcodePanel_ApplyChange(LabelDocument& doc, const BarcodePanelChange& change, BarcodePanel& panel);
bool BarcodePanel_ApplySizeChange(LabelDocument& doc, const BarcodeSizeChange& change, BarcodePanel& panel);

}  // namespace kv
