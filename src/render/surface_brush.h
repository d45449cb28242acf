// One brush of a drawing surface: a solid brush of a colour, a hollow brush
// for the colour none, or a pattern brush made from picture bytes. Copies
// share the brush handle; only Delete, called by the brush's owner, deletes
// it, so a copy of a deleted brush reads as invalid.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>

#include "model/common_records.h"
#include "platform/gdi/gdi.h"

namespace kv {

class SurfaceBrush {
 public:
  // Makes the brush from exactly one of a colour or picture bytes; returns
  // the new handle, or nullptr (nothing changed) when a valid brush already
  // exists, when neither or both are given, or when the picture does not
  // decode.
  gdi::Brush Create(std::optional<Colour> colour, std::optional<Bytes> picture = std::nullopt);
  bool HasPicture();
  gdi::Brush Handle() const;
  bool IsValid() const;
  // 1 when the brush is gone afterwards (also when there never was one).
  bool Delete();
  // The colour the brush was made from; -1 when there is no colour brush.
  std::int64_t Colour() const { return colour_; }
  Bytes Picture() const { return pictureBytes_; }
  // The picture's bitmap, or nullptr when the brush is not valid.
  gdi::Bitmap PictureHandle();

 private:
  void EmptyPicture();

  Bytes pictureBytes_;
  gdi::Bitmap picture_;
  gdi::Brush brush_;
  std::int64_t colour_ = -1;
};

}  // namespace kv
