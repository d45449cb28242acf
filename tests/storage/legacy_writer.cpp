#include "legacy_writer.h"

namespace kv::test {

LegacyFile::LegacyFile(float version, const Text& passwordField) : version_(version), w_(bytes_) {
  w_.Raw("Korvant");
  w_.Float(version);
  for (int i = 0; i < 9; ++i) w_.Text("");
  w_.Int(0);
  w_.Int(0);
  w_.Text(passwordField);
  if (Since(3.5f)) {
    w_.Text("c");
    w_.Text("m");
  }
  w_.Int(0);      // current object
  w_.Int(0);      // selection
  w_.Float(1.0f);  // zoom
  w_.Text("");    // path
  w_.Float(50);
  w_.Float(30);
  for (int i = 0; i < 4; ++i) w_.Int(0);
  w_.Bytes("");
  w_.Int(20);
  w_.Int(0);
  w_.Text("");
}

void LegacyFile::ObjectHeader(const Text& caption, const Text& alias, int kind, float x1, float y1, float x2,
                              float y2) {
  w_.Text(caption);
  w_.Bool(false);
  w_.Bool(false);
  w_.Bool(false);
  w_.Int(0);
  w_.Int(0);
  if (Since(4.5f)) w_.Text("");
  w_.Text(alias);
  for (float f : {x1, y1, x2, y2}) w_.Float(f);
  w_.Int(kind);
}

void LegacyFile::ObjectEnd(bool interfaceVariable) {
  if (Since(1.5f)) w_.Bool(interfaceVariable);
}

void LegacyFile::PrintSettings(int autoRowsColumns, int resolution, int copiesPerRecord,
                               const std::function<void(LabelWriter&)>& pageNumbers) {
  w_.Int(0);
  w_.Int(4);
  for (int i = 0; i < 6; ++i) w_.Float(1.5f);
  w_.Int(1);
  w_.Int(0);
  w_.Int(autoRowsColumns);
  w_.Int(pageNumbers ? 1 : 0);
  w_.Bool(false);
  w_.Int(10);
  w_.Bool(false);
  if (Since(1.35f)) w_.Bool(false);
  w_.Int(0);
  if (Since(1.1f)) w_.Bool(false);
  if (Since(1.2f)) w_.Int(1);
  if (pageNumbers) pageNumbers(w_);
  if (Since(1.35f)) {
    w_.Int(2);
    w_.Int(3);
    w_.Int(0);
  }
  if (Since(3.0f)) {
    w_.Float(0);
    w_.Float(0);
  }
  if (Since(6.5f)) {
    w_.Float(0);
    w_.Float(0);
  }
  if (Since(3.5f)) {
    w_.Int(resolution);
    w_.Bool(false);
  }
  if (Since(3.9f)) {
    w_.Byte(0);
    w_.Int(copiesPerRecord);
    w_.Text("");
    w_.Text("");
    w_.Int(0);
  }
}

Bytes LegacyFile::Finish(int guideOrientation, float guidePosition) {
  if (Since(1.92f)) {
    if (guideOrientation < 0) {
      w_.Int(0);
    } else {
      w_.Int(1);
      w_.Int(guideOrientation);
      w_.Float(guidePosition);
    }
  }
  w_.Int(1586898);
  return bytes_;
}

void LegacyTextBlock(LabelWriter& w, float v, int rotation, int mode,
                     const std::function<void(LabelWriter&)>& modeBlock) {
  w.Text("content");
  w.Text("");
  w.Text("");
  w.Int(1);
  w.Int(96);  // character width
  if (v > 1.2f) w.Int(5);
  w.Text("Arial");
  w.Int(14);
  for (int i = 0; i < 4; ++i) w.Bool(false);
  w.Int(rotation * 10);
  if (v >= 3.6f) {
    w.Float(14);
    w.Int(333);
  }
  w.Int(0);
  w.Int(0);
  w.Int(rotation);
  w.Int(mode);
  modeBlock(w);
  if (v >= 2.5f) {
    w.Int(1);
    w.Int(2);
    w.Bool(false);
    w.Bool(false);
    w.Int(0);
  }
  if (v >= 3.0f) w.Bool(true);
  if (v >= 3.01f) {
    for (int i = 0; i < 5; ++i) w.Byte(static_cast<std::uint8_t>(i + 1));
    w.Int(0);
    w.Bool(true);
  }
}

}  // namespace kv::test
