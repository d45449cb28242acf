#include "render/surface_brush.h"

#include "platform/gdi/canvas.h"

namespace kv {

gdi::Brush SurfaceBrush::Create(std::optional<kv::Colour> colour, std::optional<Bytes> picture) {
  if (IsValid()) return nullptr;
  if (colour.has_value() == picture.has_value()) return nullptr;
  if (picture) {
    EmptyPicture();
    const QImage image = gdi::Image_Decode(*picture);
    gdi::Bitmap bitmap = gdi::Bitmap_FromImage(image);
    gdi::Brush brush = bitmap ? gdi::Brush_Pattern(bitmap->image) : nullptr;
    if (!brush) return nullptr;
    picture_ = bitmap;
    pictureBytes_ = *picture;
    brush_ = brush;
    return brush_;
  }
  EmptyPicture();
  brush_ = *colour == kNoColour ? gdi::Brush_Null() : gdi::Brush_Solid(*colour);
  colour_ = *colour;
  return brush_;
}

void SurfaceBrush::EmptyPicture() {
  picture_.reset();
  pictureBytes_.clear();
}

bool SurfaceBrush::HasPicture() {
  if (!IsValid()) {
    EmptyPicture();
    return false;
  }
  return picture_ != nullptr;
}

gdi::Brush SurfaceBrush::Handle() const { return IsValid() ? brush_ : nullptr; }

bool SurfaceBrush::IsValid() const { return gdi::Object_GetType(brush_) == gdi::kObjBrush; }

bool SurfaceBrush::Delete() {
  if (!gdi::Object_Delete(brush_)) return brush_ == nullptr;
  brush_.reset();
  colour_ = -1;
  EmptyPicture();
  return true;
}

gdi::Bitmap SurfaceBrush::PictureHandle() {
  if (!IsValid()) {
    EmptyPicture();
    return nullptr;
  }
  return picture_;
}

}  // namespace kv
