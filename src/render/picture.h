// Picture loading: picture files (BMP, GIF, PNG, TIFF through Qt; JPEG
// through libjpeg) and the object-picture file (`kvt`: one picture object
// saved with its picture) turned into bitmap bytes, and the picture pool that
// lets undo snapshots hold a picture as a number.
//
// Object-picture file, little-endian, no header: leading text (int32 count +
// bytes, unused), caption (int32 count + GBK bytes), kind (int32, 7), picture
// source (int32: 1 linked, 2 embedded, 3 field), picture (int32 count +
// bytes), transparent colour (int32, 0xFF000000 none).
#pragma once

#include <cstdint>
#include <string>

#include "model/label_object.h"
#include "model/list.h"
#include "platform/gdi/canvas.h"

namespace kv {

// The scratch canvas pictures are decoded on; it takes the size of the last
// decoded picture.
gdi::Canvas& Picture_WorkCanvas();

// Picture bytes (any format read) -> 24-bit BMP bytes of the picture, with
// its size. Undecodable bytes and pictures above gdi::kMaxPicturePixels give
// empty bytes and a size of 0 x 0.
Bytes Picture_DecodeBytes(const Bytes& picture, std::int32_t& width, std::int32_t& height);

// A picture file (UTF-8 name) -> bitmap bytes; a name ending in "kvt"
// (exactly) is read as an object-picture file. Anything that is not a
// regular file (a folder, FIFO or device) or does not decode gives empty
// bytes.
Bytes Picture_LoadBitmap(const std::string& path);

// Reads an object-picture file (caption, kind, picture source, picture bytes
// and transparent colour) and returns its picture bytes. A file whose counts
// are negative or run past its end is refused: the result is empty.
Bytes ObjPicture_Read(const std::string& path);
// The typed readers, at the read position (1-based) of the buffer read last.
Text ObjPicture_ReadText();
std::int32_t ObjPicture_ReadInt();
Bytes ObjPicture_ReadBytes();

// Adds the pictures of the picture objects that the pool does not hold yet;
// 1 when the pool holds at least one picture afterwards. Linked paths
// resolve against labelDir (UTF-8).
int Picture_PoolEmbedded(const kv::List<LabelObject>& objects, kv::List<SharedBytes>& pool,
                         const std::string& labelDir = std::string());

}  // namespace kv
