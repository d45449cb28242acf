// The recording target: logs each drawing call as a record, with the style
// in force at it, and passes the call on to the target it wraps.
#include "output/output_target.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {

// Logs the barcode service's calls as "BarFill" and "BarText" records and
// passes them on to the inner target's barcode target.
class RecordingTarget::BarcodeLog : public BarcodeTarget {
 public:
  // Both references must outlive this object; the owner holds it in barcodes_.
  BarcodeLog(RecordingTarget& owner, BarcodeTarget& inner) : owner_(owner), inner_(inner) {}
  void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    owner_.Add("BarFill", {std::int64_t(colour), x1, y1, x2, y2});
    inner_.Fill(colour, x1, y1, x2, y2);
  }
  void FillRects(Colour colour, const std::vector<IntRect>& rects) override {
    // Three rectangles log three records, just as three Fill calls would, but go on as one batch.
    // An empty batch logs nothing and is still passed on.
    for (const IntRect& r : rects) owner_.Add("BarFill", {std::int64_t(colour), r.x1, r.y1, r.x2, r.y2});
    inner_.FillRects(colour, rects);
  }
  void Write(std::int32_t x, std::int32_t y, const Text& text) override {
    // The angle is logged with the text because setting it makes no record of its own.
    owner_.Add("BarText", {x, y, angle_}, text);
    inner_.Write(x, y, text);
  }
  // Text colour, font and font size are passed on unlogged, so a change in them does not show in
  // the records.
  void SetTextColour(Colour colour) override { inner_.SetTextColour(colour); }
  void SetFont(const Text& face, int size, bool bold, bool italic) override { inner_.SetFont(face, size, bold, italic); }
  void SetTextAngle(int tenthsOfDegree) override {
    angle_ = tenthsOfDegree;
    inner_.SetTextAngle(tenthsOfDegree);
  }
  int Width(const std::string& text) override { return inner_.Width(text); }
  int Height(const std::string& text) override { return inner_.Height(text); }
  int FontSize() override { return inner_.FontSize(); }
  void SetFontSize(int points) override { inner_.SetFontSize(points); }

 private:
  RecordingTarget& owner_;
  BarcodeTarget& inner_;
  int angle_ = 0;
};

// The inner target's current style is the first entry, so styles_ is never empty and records made
// before any SetStyle still have a style to point to. The inner target is held by reference and
// must outlive this one.
RecordingTarget::RecordingTarget(OutputTarget& inner) : inner_(inner) {
  styles_.push_back(inner.Style());
}
// Defined here because the unique_ptr member needs the complete BarcodeLog to delete it.
RecordingTarget::~RecordingTarget() = default;

const OutputStyle& RecordingTarget::StyleAt(std::size_t record) const {
  // An index past the log gives the latest style, also after Clear, which keeps styles_. The
  // reference points into a vector, so a later SetStyle may invalidate it.
  return record < styleIndex_.size() ? styles_[styleIndex_[record]] : styles_.back();
}

void RecordingTarget::Add(std::string op, std::vector<std::int64_t> args, Text text) {
  records_.push_back({std::move(op), std::move(args), std::move(text)});
  // Grows in step with records_, one entry per record. After the first SetStyle styles_ holds two
  // entries, so the records that follow store index 1.
  styleIndex_.push_back(styles_.size() - 1);
}

void RecordingTarget::SetOrigin(float x, float y) {
  // The log keeps whole numbers cut toward zero, 2.7 as 2 and -2.7 as -2, while the inner target
  // gets the exact values.
  Add("Origin", {std::int64_t(std::trunc(x)), std::int64_t(std::trunc(y))});
  inner_.SetOrigin(x, y);
}
void RecordingTarget::SetUnitsToDots(bool on) {
  Add("UnitsToDots", {on});
  inner_.SetUnitsToDots(on);
}
void RecordingTarget::SetStyle(const OutputStyle& style) {
  // Stored before the record is added, so that the Style record itself maps to the new style and
  // not to the one before it.
  styles_.push_back(style);
  // The draw mode and the font are not among the arguments; compare them through StyleAt.
  Add("Style", {style.penType, style.penWidth, std::int64_t(style.penColour), style.brushType,
                std::int64_t(style.brushColour), std::int64_t(style.textColour), std::int64_t(style.textBackColour)});
  inner_.SetStyle(style);
}
void RecordingTarget::Line(int x1, int y1, int x2, int y2) {
  Add("Line", {x1, y1, x2, y2});
  inner_.Line(x1, y1, x2, y2);
}
void RecordingTarget::Rectangle(int x1, int y1, int x2, int y2) {
  Add("Rectangle", {x1, y1, x2, y2});
  inner_.Rectangle(x1, y1, x2, y2);
}
void RecordingTarget::Ellipse(int x1, int y1, int x2, int y2) {
  Add("Ellipse", {x1, y1, x2, y2});
  inner_.Ellipse(x1, y1, x2, y2);
}
void RecordingTarget::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  Add("RoundRect", {x1, y1, x2, y2, cornerWidth, cornerHeight});
  inner_.RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight);
}
void RecordingTarget::Polygon(const std::vector<gdi::Point>& points) {
  std::vector<std::int64_t> args;
  // Points are flattened to x, y pairs, so a triangle logs six arguments and an empty list logs a
  // record with none.
  for (const gdi::Point& p : points) {
    args.push_back(p.x);
    args.push_back(p.y);
  }
  Add("Polygon", std::move(args));
  inner_.Polygon(points);
}
void RecordingTarget::FillRect(int x1, int y1, int x2, int y2) {
  Add("FillRect", {x1, y1, x2, y2});
  inner_.FillRect(x1, y1, x2, y2);
}
void RecordingTarget::FillRects(const std::vector<IntRect>& rects) {
  // Logged one by one, so the records do not tell a batch from single FillRect calls.
  for (const IntRect& r : rects) Add("FillRect", {r.x1, r.y1, r.x2, r.y2});
  inner_.FillRects(rects);
}
void RecordingTarget::GradientRect(int x, int y, int width, int height, int direction, Colour first,
                                   Colour second) {
  Add("GradientRect", {x, y, width, height, direction, std::int64_t(first), std::int64_t(second)});
  inner_.GradientRect(x, y, width, height, direction, first, second);
}
void RecordingTarget::SetFont(const OutputFont& font) {
  // Only the sizes and the angle are logged; fonts that differ just in spec or details give equal
  // records. StyleAt does not reflect this font either.
  Add("Font", {font.width, font.height, font.angle});
  inner_.SetFont(font);
}
void RecordingTarget::TextOut(int x, int y, const Text& text) {
  Add("TextOut", {x, y}, text);
  inner_.TextOut(x, y, text);
}
void RecordingTarget::TextOuts(const std::vector<PlacedText>& texts) {
  // Logged as single TextOut records, yet passed on as one call so that the inner target's own
  // batch handling still runs.
  for (const PlacedText& t : texts) Add("TextOut", {t.x, t.y}, t.text);
  inner_.TextOuts(texts);
}
void RecordingTarget::DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) {
  // The last two arguments are the picture's own size, next to the size it is drawn at; its pixels
  // are not logged.
  Add("DrawImage", {x, y, width, height, std::int64_t(transparentKey), image.width(), image.height()});
  inner_.DrawImage(image, x, y, width, height, transparentKey);
}
void RecordingTarget::ClipToShape(int shape, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  Add("ClipToShape", {shape, x1, y1, x2, y2, cornerWidth, cornerHeight});
  inner_.ClipToShape(shape, x1, y1, x2, y2, cornerWidth, cornerHeight);
}
void RecordingTarget::ClipToPage() {
  Add("ClipToPage", {});
  inner_.ClipToPage();
}
BarcodeTarget& RecordingTarget::Barcodes() {
  // Made on first use and then kept, so the text angle it remembers lasts between calls and the
  // inner target is asked for its barcode target only once.
  if (!barcodes_) barcodes_ = std::make_unique<BarcodeLog>(*this, inner_.Barcodes());
  return *barcodes_;
}
void RecordingTarget::WriteEmpty() {
  Add("WriteEmpty", {});
  inner_.WriteEmpty();
}

}  // namespace kv
