#include "output/object_content.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "barcode/render/barcode_engine.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "variable/data_format.h"
#include "variable/date_text.h"
#include "variable/serial.h"
#include "variable/text_segment.h"

namespace kv {

namespace {

ObjectContent Ending(ValueStep step) {
  ObjectContent content;
  content.step = step;
  return content;
}

Text Segmented(const Text& text, const Text& rule, const Text& separator) {
  Text used = separator;
  return Text_Segment(text, rule, used);
}

bool IsEanUpc(int code) { return code >= 23 && code <= 27; }

// The record's value of a bound object; for the template preview what the
// design canvas shows in its place.
PrintValue ValueOf(const LabelContext& label, int index) {
  if (!label.design) return label.Value(index);
  const LabelObject* o = label.job->Object(index);
  if (!o) return PrintValue{};
  switch (o->body.kind) {
    case kKindText: return PrintValue::Of(o->body.text().link.fieldName);
    case kKindParagraph: return PrintValue::Of(o->body.paragraph().link.fieldName);
    case kKindBarcode: return PrintValue::Of(o->body.barcode().data);
    case kKindBarcode2D: return PrintValue::Of(o->body.barcode2D().data);
    default: return PrintValue{};
  }
}

// The data of a barcode or 2-D barcode before its prefix and suffix: the
// bound value (an empty one leaves the object out), the serial number, the
// typed value or the stored data. serial works out the number from the
// record; it is the barcode's own for EAN and UPC.
template <typename Settings, typename SerialOf>
ObjectContent BarcodeData(const Settings& bc, int index, const LabelContext& label, bool printed,
                          SerialOf&& serialOf) {
  ObjectContent content;
  content.text = bc.data;
  switch (bc.dataKind) {
    case kBarcodeField: {
      const PrintValue value = ValueOf(label, index);
      content.step = PrintValue_Step(value, true);
      if (content.step == ValueStep::kDraw) content.text = value.text;
      break;
    }
    case kBarcodeSerial: {
      const SerialResult serial = serialOf();
      if (serial.leftOut) return Ending(ValueStep::kSkip);
      content.text = serial.text;
      break;
    }
    case kBarcodePrintInput:
      if (printed) content.text = bc.printInput.value;
      break;
    default: break;
  }
  if (content.step != ValueStep::kDraw) return Ending(content.step);
  if (bc.addCharacters) content.text = bc.prefix + content.text + bc.suffix;
  return content;
}

ObjectContent OfBarcode(const BarcodeSettings& bc, int index, const LabelContext& label, bool printed) {
  LabelObject* listed = label.job->Object(index);
  SerialSpec* stored = listed ? &listed->body.barcode().serial : nullptr;
  ObjectContent content = BarcodeData(bc, index, label, printed, [&] {
    if (!IsEanUpc(bc.symbology)) return Serial_ForRecord(bc.data, bc.serial, label.record, stored);
    // The check digit (and the add-on) are set aside, the body counts and
    // gets its check digit anew.
    const BarcodeSizeOptions& size = bc.options.sizeOptions;
    const std::size_t addOn = size.addOn ? (size.addOnLength == 0 ? 2 : 5) : 0;
    const std::size_t cut = std::min(bc.data.size(), addOn + 1);
    const Text body = bc.data.substr(0, bc.data.size() - cut);
    const Text addOnText = addOn ? bc.data.substr(bc.data.size() - std::min(bc.data.size(), addOn)) : Text();
    SerialResult serial = Serial_ForRecord(body, bc.serial, label.record, stored);
    if (!serial.leftOut)
      serial.text += std::to_string(BarcodeBase().CheckDigitForType(bc.symbology, serial.text)) + addOnText;
    return serial;
  });
  if (content.step != ValueStep::kDraw) return content;
  // The supervision code: a 20-digit body gets the AI of the barcode page;
  // the mark keeps the 20 digits.
  Text& data = content.text;
  if (bc.symbology == 35 && data.size() == 20) data = label.job->supervisionAiText + data;
  content.mark = bc.symbology == 35 && data.size() > 20 ? data.substr(data.size() - 20) : data;
  return content;
}

ObjectContent OfBarcode2D(const Barcode2DSettings& bc, int index, const LabelContext& label, bool printed) {
  ObjectContent content = BarcodeData(bc, index, label, printed, [&] {
    LabelObject* listed = label.job->Object(index);
    return Serial_ForRecord(bc.data, bc.serial, label.record, listed ? &listed->body.barcode2D().serial : nullptr);
  });
  if (content.step == ValueStep::kDraw) content.mark = content.text;
  return content;
}

ObjectContent OfText(const TextSettings& ts, int index, const LabelContext& label, bool printed) {
  Text text = ts.content;
  switch (ts.sourceMode) {
    case kTextField: {
      const PrintValue value = ValueOf(label, index);
      if (const ValueStep step = PrintValue_Step(value, false); step != ValueStep::kDraw) return Ending(step);
      text = value.text;
      if (ts.link.segmented) text = Segmented(text, ts.link.rule, ts.link.separator);
      break;
    }
    case kTextSerial: {
      LabelObject* listed = label.job->Object(index);
      const SerialResult serial =
          Serial_ForRecord(ts.content, ts.serial, label.record, listed ? &listed->body.text().serial : nullptr);
      if (serial.leftOut) return Ending(ValueStep::kSkip);
      text = serial.text;
      if (ts.serial.segmented) text = Segmented(text, ts.serial.rule, ts.serial.separator);
      break;
    }
    case kTextDate: text = DateText_Format(ts.date.code, ts.date.dayOffset); break;
    case kTextTime: text = TimeText_Format(ts.time.code, ts.time.minuteOffset); break;
    case kTextPrintInput:
      if (printed) text = ts.printInput.value;
      break;
    default: break;
  }
  ObjectContent content;
  content.text = DataFormat_Apply(ts.head + text + ts.tail, label.job->Object(index));
  content.mark = content.text;
  return content;
}

ObjectContent OfParagraph(const ParagraphSettings& para, int index, const LabelContext& label, bool printed) {
  ObjectContent content;
  if (para.dataMode == kParagraphField) {
    const PrintValue value = ValueOf(label, index);
    if (const ValueStep step = PrintValue_Step(value, false); step != ValueStep::kDraw) return Ending(step);
    content.lines.push_back(para.link.segmented ? Segmented(value.text, para.link.rule, para.link.separator)
                                                : value.text);
  } else if (para.dataMode == kParagraphPrintInput && printed) {
    content.lines.push_back(para.printInput.value);
  } else {
    content.lines = para.lines.Items();
  }
  // The mark takes a paragraph of one line as it was given, before its format.
  if (content.lines.size() == 1) content.mark = content.lines.front();
  for (Text& line : content.lines) line = DataFormat_Apply(line, label.job->Object(index));
  return content;
}

ObjectContent OfPicture(const PictureSettings& pic, int index, const LabelContext& label) {
  ObjectContent content;
  if (pic.source != kPictureField) return content;
  const PrintValue value = ValueOf(label, index);
  if (const ValueStep step = PrintValue_Step(value, false); step != ValueStep::kDraw) return Ending(step);
  content.text = Paths_ResolveStored(value.text, label.job->folder);
  content.mark = Text_Utf8ToGbk(content.text);
  return content;
}

}  // namespace

ObjectContent Object_Content(const LabelObjectBody& object, int index, const LabelContext& label, bool printed) {
  printed = printed && !label.design;
  switch (object.kind) {
    case kKindText: return OfText(object.text(), index, label, printed);
    case kKindParagraph: return OfParagraph(object.paragraph(), index, label, printed);
    case kKindBarcode: return OfBarcode(object.barcode(), index, label, printed);
    case kKindBarcode2D: return OfBarcode2D(object.barcode2D(), index, label, printed);
    case kKindPicture: return OfPicture(object.picture(), index, label);
    default: return ObjectContent{};  // shapes show no content of their own
  }
}

SerialResult Serial_ForRecord(const Text& start, const SerialSpec& serial, int record, SerialSpec* stored) {
  // An unknown style counts in radix 10.
  const int radix = Serial_RadixOfStyle(serial.style);
  const std::int64_t step = serial.step;
  const std::int64_t k = std::int64_t(record) - 1;  // labels before this one
  const std::int64_t offset = step * k;
  // The restart base is the last offset up to this record that is a whole
  // multiple of the threshold: offsets k x step are multiples exactly when k
  // is a multiple of threshold / gcd(step, threshold).
  std::int64_t base = 0;
  if (serial.thresholdOn && serial.threshold > 2 && step != 0 && k > 0) {
    const std::int64_t r = serial.threshold;
    const std::int64_t q = r / std::gcd(step < 0 ? -step : step, r);
    base = (k / q) * q * step;
  }
  if (stored) stored->jobOffset = std::int32_t(std::clamp<std::int64_t>(base, INT32_MIN, INT32_MAX));
  const std::int64_t d = serial.direction != 0 ? base - offset : offset - base;
  SerialResult result;
  result.text = Serial_Add(start, radix, d);
  // Below zero either way the object is left out.
  result.leftOut = result.text == "-1";
  return result;
}

}  // namespace kv
