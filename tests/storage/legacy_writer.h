// Builds label file streams of older versions for the reader's tests: the
// framing fields with that version's gates; kind blocks are written by the
// test itself through w().
#pragma once

#include <functional>

#include "storage/label_file_io.h"

namespace kv::test {

class LegacyFile {
 public:
  explicit LegacyFile(float version, const Text& passwordField = Text());

  LabelWriter& w() { return w_; }
  float version() const { return version_; }

  // Object count, then per object the framing up to the kind.
  void Objects(int count) { w_.Int(count); }
  void ObjectHeader(const Text& caption, const Text& alias, int kind, float x1 = 0, float y1 = 0, float x2 = 0,
                    float y2 = 0);
  // The interface variable flag of files from 1.5.
  void ObjectEnd(bool interfaceVariable = false);

  // A print settings block of this version; pageNumbers, when given, writes
  // the page-number table (and turns page numbers on).
  void PrintSettings(int autoRowsColumns = 0, int resolution = 0, int copiesPerRecord = 0,
                     const std::function<void(LabelWriter&)>& pageNumbers = {});
  // Guide lines (from 1.92) and the trailer.
  Bytes Finish(int guideOrientation = -1, float guidePosition = 0);

 private:
  bool Since(float v) const { return version_ >= v; }
  float version_;
  Bytes bytes_;
  LabelWriter w_;
};

// A text object's kind block of version v ("content", Arial 14, the given
// rotation and data mode, modeBlock writing the mode's own fields); the font
// details of 3.01 files are 1, 2, 3, 4, 5.
void LegacyTextBlock(LabelWriter& w, float v, int rotation, int mode,
                     const std::function<void(LabelWriter&)>& modeBlock);

}  // namespace kv::test
