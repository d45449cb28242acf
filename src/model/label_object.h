// The label's objects: the header with the caption and editing flags, the
// body with geometry and kind, and one property record per kind. A body
// holds storage only for the records that were written (its own kind's, as
// a rule); reading any other record gives that record's empty state. All
// records are plain values: construction gives the empty state, copies are
// deep, nothing is shared between two objects.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "model/barcode2d_settings.h"
#include "model/barcode_settings.h"
#include "model/common_records.h"
#include "model/data_source_settings.h"

namespace kv {

enum ObjectKind : std::int32_t {
  kKindNone = 0,
  kKindLine = 1,
  kKindEllipse = 2,
  kKindRectangle = 3,
  kKindGradient = 4,
  kKindDiamond = 5,
  kKindParagraph = 6,
  kKindPicture = 7,
  kKindBarcode = 8,
  kKindDataSource = 9,
  kKindText = 10,
  kKindTable = 11,
  kKindCurve = 12,
  kKindPolygon = 13,
  kKindBarcode2D = 14,
};

// A data source object is drawn as an icon this many design-canvas pixels square.
inline constexpr int kDataSourceIconSide = 24;
// Drawing tools use the kind numbers, with 0 the pointer and 15 a guide line.
inline constexpr std::int32_t kToolPointer = 0;
inline constexpr std::int32_t kToolGuideLine = 15;

inline bool ObjectKind_IsValid(std::int32_t kind) { return kind >= 1 && kind <= 14; }

// Line style; the stored value is the position in the pen list from 1 (0 in an empty record).
enum PenType : std::int32_t {
  kPenSolid = 1,
  kPenDash = 2,
  kPenDot = 3,
  kPenDashDot = 4,
  kPenDashDotDot = 5,
  kPenInsideFrame = 6,
};
// Names of pen types 1..6, as the property pages list them.
inline constexpr std::array<const char*, 6> kPenTypeNames = {"直线", "划线", "点线", "点划线", "双点划线", "内直线"};

// Hatch codes (canvas brush styles) in the order the property pages offer them.
struct HatchStyleEntry {
  std::int32_t code;
  const char* name;
};
inline constexpr std::array<HatchStyleEntry, 21> kHatchStyles = {{
    {1, "无底纹"},    {2, "右斜线"},   {3, "直交叉线"}, {4, "斜交叉线"}, {5, "左斜线"},   {6, "横线"},
    {7, "竖线"},      {10, "色点"},    {37, "纸屑"},    {39, "波浪线"},  {40, "对角砖形"}, {41, "横向砖形"},
    {42, "纺织物"},   {43, "方格呢"},  {44, "草皮"},    {45, "虚格线"},  {46, "点式菱形"}, {47, "瓦形"},
    {49, "球体"},     {53, "棋盘"},    {55, "实心菱形"},
}};
inline constexpr std::int32_t kHatchNone = 1;

// Gradient directions 0..8; 0 is no gradient.
inline constexpr std::array<const char*, 9> kGradientDirectionNames = {
    "不渐变", "从上到下", "从左到右", "从左上到右下", "从右上到左下",
    "从下到上", "从右到左", "从右下到左上", "从左下到右上"};

enum TextSourceMode : std::int32_t {
  kTextFixed = 0,
  kTextField = 1,
  kTextSerial = 2,
  kTextDate = 3,
  kTextTime = 4,
  kTextPrintInput = 5,
};

enum ParagraphDataMode : std::int32_t {
  kParagraphFixed = 0,
  kParagraphField = 1,
  kParagraphPrintInput = 2,
};

enum PictureSource : std::int32_t {
  kPictureLinked = 1,
  kPictureEmbedded = 2,
  kPictureField = 3,
};

// Kind 1.
struct LineStyle {
  std::int32_t penType = 0;
  std::int32_t width = 0;  // design-canvas pixels; used with pen type 1 only
  Colour colour = 0;
  bool startArrow = false;  // head whose tip is at the second point
  bool endArrow = false;    // head whose tip is at the first point
  std::int32_t arrowSize = 0;  // heads are arrowSize x 10 design pixels long
  bool operator==(const LineStyle&) const = default;
};

// Kinds 2 and 5; also the start of RectangleStyle.
struct ShapeStyle {
  std::int32_t penType = 0;
  std::int32_t borderWidth = 0;  // design-canvas pixels; used with pen type 1 only
  Colour borderColour = 0;
  Colour fillColour = 0;  // kNoColour: not filled
  std::int32_t hatchStyle = 0;  // 1 none
  Colour hatchColour = 0;
  bool operator==(const ShapeStyle&) const = default;
};

// Kind 3: the six shape members, then the corners.
struct RectangleStyle : ShapeStyle {
  bool rounded = false;
  std::int32_t cornerSize = 0;       // hundredths of a millimetre
  std::int32_t cornerSizeAgain = 0;  // kept equal to cornerSize by the page; saved and read back
  bool operator==(const RectangleStyle&) const = default;
};

// Kind 4.
struct GradientFill {
  List<Colour> colours{0, 0};
  std::int32_t direction = 0;  // 0 none, 1..8
  bool operator==(const GradientFill&) const = default;
};

// Kind 13.
struct PolygonShape {
  List<LabelPoint> vertices{LabelPoint{}};
  std::int32_t penType = 0;
  std::int32_t borderWidth = 0;
  Colour borderColour = 0;
  Colour fillColour = 0;
  std::int32_t hatchStyle = 0;
  Colour hatchColour = 0;
  bool operator==(const PolygonShape&) const = default;
};

// Kind 12.
struct CurveShape {
  std::int32_t penType = 0;
  std::int32_t width = 0;
  Colour colour = 0;
  List<LabelPoint> points{LabelPoint{}};  // the smoothed points that are drawn
  std::int32_t roughness = 0;
  bool operator==(const CurveShape&) const = default;
};

// Kind 7.
struct PictureSettings {
  std::int32_t source = 0;  // PictureSource
  Text path;
  SharedBytes pictureBytes;  // saved for an embedded picture only
  Text sourceName;
  Text fieldName;
  std::int32_t fieldIndex = 0;
  Colour transparentColour = 0;  // kNoColour: none
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  std::int32_t rotation = 0;  // 0, 90, 180 or -90
  bool operator==(const PictureSettings&) const = default;
};

// Kind 6.
struct ParagraphSettings {
  List<Text> lines{Text()};  // the text as drawn, one entry per line
  Text typedText;            // the whole text as typed in place
  std::int32_t alignment = 0;  // 0 left, 1 centre, 2 right (others show as right)
  Colour textColour = 0;
  Colour backColour = 0;
  FontSpec font;
  std::int32_t dataMode = 0;  // ParagraphDataMode
  DataLink link;
  PrintInputSpec printInput;
  DataFormat format;
  bool rightToLeft = false;
  bool operator==(const ParagraphSettings&) const = default;
};

// Kind 10.
struct TextSettings {
  Text content;
  Text head;
  Text tail;
  std::int32_t spacing = 0;     // design-canvas pixels
  std::int32_t charWidth = 0;   // hundredths of a millimetre, from the layout
  std::int32_t charHeight = 0;  // hundredths of a millimetre, from the layout
  std::int32_t reserved = 0;    // never saved or used
  std::int32_t remainder = 0;   // width left over after the layout
  FontSpec font;
  float size = 0;  // points
  Colour textColour = 0;
  Colour backColour = 0;  // kNoColour: none
  std::int32_t rotation = 0;
  std::int32_t sourceMode = 0;  // TextSourceMode
  DataLink link;
  SerialSpec serial;
  DateSpec date;
  TimeSpec time;
  PrintInputSpec printInput;
  DataFormat format;
  bool rightToLeft = false;
  FontDetails fontDetails;
  bool asPicture = false;
  bool operator==(const TextSettings&) const = default;
};

// A kind's record that takes room only once it is written. Reading one
// that was never written gives the record's empty state; the first access
// that may write allocates it. Copies are deep, and two compare equal when
// their values do, held or not.
template <typename T>
class KindRecord {
 public:
  KindRecord() = default;
  KindRecord(const KindRecord& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
  KindRecord(KindRecord&&) noexcept = default;
  KindRecord& operator=(const KindRecord& other) {
    if (!other.held_) {
      held_.reset();
    } else if (held_) {
      *held_ = *other.held_;  // keeps the storage of its texts and lists
    } else {
      held_ = std::make_unique<T>(*other.held_);
    }
    return *this;
  }
  KindRecord& operator=(KindRecord&&) noexcept = default;

  const T& Get() const { return held_ ? *held_ : Empty(); }
  T& Get() {
    if (!held_) held_ = std::make_unique<T>();
    return *held_;
  }
  bool Held() const { return held_ != nullptr; }
  // Back to the empty state; a held record stays held, and its texts and
  // lists keep their storage.
  void EmptyKeepingRoom() {
    if (held_) *held_ = Empty();
  }
  void Release() { held_.reset(); }

  bool operator==(const KindRecord& other) const { return Get() == other.Get(); }

 private:
  static const T& Empty() {
    static const T empty;
    return empty;
  }
  std::unique_ptr<T> held_;
};

struct LabelObjectBody {
  Text alias;
  List<LabelPoint> points{LabelPoint{}, LabelPoint{}};  // always exactly two
  std::int32_t kind = 0;  // ObjectKind; never changes after creation
  std::array<std::int32_t, 3> reservedTriple{};  // set aside for tables; never saved
  bool interfaceVariable = false;
  GuideLine reservedPair;  // never saved

  // The record of each kind (text() of a text, barcode() of a barcode, ...).
  // A non-const access makes room for the record; a const one of a record
  // never written reads its empty state.
  LineStyle& line() { return line_.Get(); }
  const LineStyle& line() const { return line_.Get(); }
  ShapeStyle& ellipse() { return ellipse_.Get(); }
  const ShapeStyle& ellipse() const { return ellipse_.Get(); }
  RectangleStyle& rectangle() { return rectangle_.Get(); }
  const RectangleStyle& rectangle() const { return rectangle_.Get(); }
  GradientFill& gradient() { return gradient_.Get(); }
  const GradientFill& gradient() const { return gradient_.Get(); }
  ShapeStyle& diamond() { return diamond_.Get(); }
  const ShapeStyle& diamond() const { return diamond_.Get(); }
  PictureSettings& picture() { return picture_.Get(); }
  const PictureSettings& picture() const { return picture_.Get(); }
  ParagraphSettings& paragraph() { return paragraph_.Get(); }
  const ParagraphSettings& paragraph() const { return paragraph_.Get(); }
  BarcodeSettings& barcode() { return barcode_.Get(); }
  const BarcodeSettings& barcode() const { return barcode_.Get(); }
  Barcode2DSettings& barcode2D() { return barcode2D_.Get(); }
  const Barcode2DSettings& barcode2D() const { return barcode2D_.Get(); }
  DataSourceSettings& dataSource() { return dataSource_.Get(); }
  const DataSourceSettings& dataSource() const { return dataSource_.Get(); }
  TextSettings& text() { return text_.Get(); }
  const TextSettings& text() const { return text_.Get(); }
  PolygonShape& polygon() { return polygon_.Get(); }
  const PolygonShape& polygon() const { return polygon_.Get(); }
  CurveShape& curve() { return curve_.Get(); }
  const CurveShape& curve() const { return curve_.Get(); }

  // How many kinds' records take room (one for an object read from a file
  // or made by a tool, none for a table).
  int RecordsHeld() const;

  // The empty body, with the records it holds still held (empty, their
  // storage kept), so that a body read over again writes its kind's record
  // where the last one was; ReleaseOtherRecords after the read drops the
  // records that are not the new kind's.
  void EmptyKeepingRoom();
  void ReleaseOtherRecords();

  bool operator==(const LabelObjectBody&) const = default;

 private:
  // Calls f(kind, record) for each kind's record.
  template <typename F>
  void ForEachRecord(F&& f) {
    f(kKindLine, line_);
    f(kKindEllipse, ellipse_);
    f(kKindRectangle, rectangle_);
    f(kKindGradient, gradient_);
    f(kKindDiamond, diamond_);
    f(kKindPicture, picture_);
    f(kKindParagraph, paragraph_);
    f(kKindBarcode, barcode_);
    f(kKindBarcode2D, barcode2D_);
    f(kKindDataSource, dataSource_);
    f(kKindText, text_);
    f(kKindPolygon, polygon_);
    f(kKindCurve, curve_);
  }

  KindRecord<LineStyle> line_;
  KindRecord<ShapeStyle> ellipse_;
  KindRecord<RectangleStyle> rectangle_;
  KindRecord<GradientFill> gradient_;
  KindRecord<ShapeStyle> diamond_;
  KindRecord<PictureSettings> picture_;
  KindRecord<ParagraphSettings> paragraph_;
  KindRecord<BarcodeSettings> barcode_;
  KindRecord<Barcode2DSettings> barcode2D_;
  KindRecord<DataSourceSettings> dataSource_;
  KindRecord<TextSettings> text_;
  KindRecord<PolygonShape> polygon_;
  KindRecord<CurveShape> curve_;
};

// The largest record a body may hold: what an object can take beyond its own
// size before its texts and lists are filled.
inline constexpr std::size_t kLargestKindRecordBytes = std::max(
    {sizeof(LineStyle), sizeof(ShapeStyle), sizeof(RectangleStyle), sizeof(GradientFill), sizeof(PictureSettings),
     sizeof(ParagraphSettings), sizeof(BarcodeSettings), sizeof(Barcode2DSettings), sizeof(DataSourceSettings),
     sizeof(TextSettings), sizeof(PolygonShape), sizeof(CurveShape)});

inline int LabelObjectBody::RecordsHeld() const {
  int held = 0;
  for (bool h : {line_.Held(), ellipse_.Held(), rectangle_.Held(), gradient_.Held(), diamond_.Held(),
                 picture_.Held(), paragraph_.Held(), barcode_.Held(), barcode2D_.Held(), dataSource_.Held(),
                 text_.Held(), polygon_.Held(), curve_.Held()}) {
    held += h ? 1 : 0;
  }
  return held;
}

inline void LabelObjectBody::EmptyKeepingRoom() {
  static const LabelObjectBody kEmpty;
  alias.clear();
  points = kEmpty.points;
  kind = kEmpty.kind;
  reservedTriple = kEmpty.reservedTriple;
  interfaceVariable = kEmpty.interfaceVariable;
  reservedPair = kEmpty.reservedPair;
  ForEachRecord([](std::int32_t, auto& record) { record.EmptyKeepingRoom(); });
}

inline void LabelObjectBody::ReleaseOtherRecords() {
  ForEachRecord([own = kind](std::int32_t k, auto& record) {
    if (k != own) record.Release();
  });
}

struct LabelObject {
  Text caption;
  bool locked = false;
  bool hidden = false;
  bool noPrint = false;  // 1: left out of printing, preview and picture export
  std::int32_t reservedA = 0;
  std::int32_t reservedB = 0;
  LabelObjectBody body;
  Text lockPassword;  // empty when not password-locked
  bool operator==(const LabelObject&) const = default;

  bool PasswordLocked() const { return locked && !lockPassword.empty(); }

  // The empty object, its texts' storage and its body's records kept for
  // the object read over it (LabelObjectBody::EmptyKeepingRoom).
  void EmptyKeepingRoom() {
    caption.clear();
    locked = hidden = noPrint = false;
    reservedA = reservedB = 0;
    body.EmptyKeepingRoom();
    lockPassword.clear();
  }
};

// Calls f with the record that belongs to the body's kind; false (f not
// called) for a table or an unknown kind, which have no record of their own.
template <typename Body, typename F>
bool Body_WithOwnRecord(Body& body, F&& f) {
  switch (body.kind) {
    case kKindLine: f(body.line()); return true;
    case kKindEllipse: f(body.ellipse()); return true;
    case kKindRectangle: f(body.rectangle()); return true;
    case kKindGradient: f(body.gradient()); return true;
    case kKindDiamond: f(body.diamond()); return true;
    case kKindParagraph: f(body.paragraph()); return true;
    case kKindPicture: f(body.picture()); return true;
    case kKindBarcode: f(body.barcode()); return true;
    case kKindDataSource: f(body.dataSource()); return true;
    case kKindText: f(body.text()); return true;
    case kKindCurve: f(body.curve()); return true;
    case kKindPolygon: f(body.polygon()); return true;
    case kKindBarcode2D: f(body.barcode2D()); return true;
    default: return false;
  }
}

}  // namespace kv
