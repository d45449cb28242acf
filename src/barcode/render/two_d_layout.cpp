#include "barcode/render/two_d_layout.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <string_view>

#include "platform/kept_store.h"
#include "platform/number_read.h"
#include "platform/saturate.h"
#include "render/canvas_style.h"
#include "platform/hash_mix.h"

namespace kv {

namespace {

constexpr double kCellThreshold = 0.0000001;

std::int32_t T(float v) { return Saturate32(v); }

// The value of an item the encoders wrote (a signed number of modules).
double ItemValue(std::string_view item) { return Number_ReadTyped(item); }

// Calls f with each item of a row (none for "") without copying them.
template <typename F>
void EachItem(const std::string& row, F f) {
  if (row.empty()) return;
  const std::string_view all(row);
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = all.find(',', from);
    f(all.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
}

}  // namespace

float TwoD_ClampModule(float moduleMil) {
  if (!(moduleMil > 0)) return 0;  // also NaN
  return moduleMil > kMaxModuleMil ? kMaxModuleMil : moduleMil;
}

double TwoD_ItemValue(const std::string& item) { return ItemValue(item); }

std::vector<std::string> TwoD_RowItems(const std::string& row) {
  std::vector<std::string> items;
  if (row.empty()) return items;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = row.find(',', from);
    items.push_back(row.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return items;
}

std::vector<IntRect> TwoD_RunRects(const std::vector<std::string>& rows, float m, float h, int rotation, float left,
                                   float top, float right, float bottom) {
  std::vector<IntRect> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float f = h * float(i);
    float cursor = 0;
    switch (rotation) {
      case 90: cursor = top; break;
      case 180: cursor = right; break;
      case 270: cursor = bottom; break;
      default: cursor = left; break;
    }
    EachItem(rows[i], [&](std::string_view item) {
      const double n = ItemValue(item);
      const float s = float(std::fabs(n)) * m;
      const bool dark = n > kCellThreshold;
      float next = 0;
      IntRect r;
      switch (rotation) {
        case 90: {
          const float xr = right - f;
          next = cursor + s;
          r = {T(xr), T(cursor), T(xr - h), T(next)};
          break;
        }
        case 180: {
          const float yb = bottom - f;
          next = cursor - s;
          r = {T(cursor), T(yb), T(next), T(yb - h)};
          break;
        }
        case 270: {
          const float xl = left + f;
          next = cursor - s;
          r = {T(xl), T(cursor), T(xl + h), T(next)};
          break;
        }
        default: {
          const float yt = top + f;
          next = cursor + s;
          r = {T(cursor), T(yt), T(next), T(yt + h)};
          break;
        }
      }
      if (dark) out.push_back(r);
      cursor = next;
    });
  }
  return out;
}

namespace {

// What a symbol's run rectangles are worked out from, and the rectangles.
struct KeptRuns {
  std::vector<std::string> rows;
  std::array<float, 6> numbers{};  // m, h, left, top, right, bottom
  int rotation = 0;
  TwoDKeptRuns result;
  std::size_t Bytes() const {
    std::size_t n = sizeof(KeptRuns) + result.rects.capacity() * sizeof(IntRect);
    for (const std::string& row : rows) n += sizeof(std::string) + row.capacity();
    return n;
  }
};

// A row's bytes eight at a time: through the library's string hash, a call
// per row, the rows of a QR code cost more than the rest of its lookup.
std::size_t RowHash(const std::string& row) {
  std::uint64_t h = row.size();
  const auto add = [&h](std::uint64_t word) { h = Hash_Mix(h, word); };
  std::size_t i = 0;
  for (; i + 8 <= row.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, row.data() + i, sizeof word);
    add(word);
  }
  if (i < row.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, row.data() + i, row.size() - i);
    add(word);
  }
  return std::size_t(h);
}

std::size_t RunsKey(const std::vector<std::string>& rows, const std::array<float, 6>& numbers, int rotation) {
  std::size_t h = std::hash<int>()(rotation);
  const auto mix = [&h](std::size_t v) { h = Hash_Mix(h, v); };
  for (float f : numbers) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    mix(bits);
  }
  for (const std::string& row : rows) mix(RowHash(row));
  return h;
}

}  // namespace

const TwoDKeptRuns& TwoD_KeptRunRects(const std::vector<std::string>& rows, float m, float h, int rotation,
                                      float left, float top, float right, float bottom) {
  thread_local KeptResults<KeptRuns, TwoDKeptRuns> kept{KeptUse::kView};
  const std::array<float, 6> numbers{m, h, left, top, right, bottom};
  return kept.Get(
      RunsKey(rows, numbers, rotation),
      // The floats are compared by their bits, so a NaN box still finds its runs.
      [&](const KeptRuns& k) {
        return k.rotation == rotation && std::memcmp(k.numbers.data(), numbers.data(), sizeof numbers) == 0 &&
               k.rows == rows;
      },
      [&] { return TwoDKeptRuns{TwoD_RunRects(rows, m, h, rotation, left, top, right, bottom), 0}; },
      [&](TwoDKeptRuns runs) {
        runs.identity = KeptIdentity_New();
        return KeptRuns{rows, numbers, rotation, std::move(runs)};
      });
}

std::array<IntPoint, 6> MaxiCode_Hexagon(float x, float y, float a, float b, int rotation) {
  if (rotation == 90 || rotation == 270)
    return {IntPoint{T(x - b), T(y)},         IntPoint{T(x - b / 2), T(y + a)}, IntPoint{T(x + b / 2), T(y + a)},
            IntPoint{T(x + b), T(y)},         IntPoint{T(x + b / 2), T(y - a)}, IntPoint{T(x - b / 2), T(y - a)}};
  return {IntPoint{T(x - a), T(y - b / 2)}, IntPoint{T(x - a), T(y + b / 2)}, IntPoint{T(x), T(y + b)},
          IntPoint{T(x + a), T(y + b / 2)}, IntPoint{T(x + a), T(y - b / 2)}, IntPoint{T(x), T(y - b)}};
}

MaxiCodeLayout MaxiCode_Layout(const std::vector<std::string>& rows, float w, int rotation, float left, float top,
                               float right, float bottom) {
  MaxiCodeLayout out;
  const float H = Barcode2D_HexHeight(w);
  const float g = w / 4;
  const float v = w / 12;
  const float cx = left + (right - left) / 2;
  const float cy = top + (bottom - top) / 2;
  switch (rotation) {
    case 180: out.centreX = cx + w / 2 + g / 2; out.centreY = cy; break;
    case 90:
      out.centreX = cx;
      out.centreY = cy - w / 2 - g / 2;
      top -= v;
      right -= 1.5f * v;
      break;
    case 270:
      out.centreX = cx;
      out.centreY = cy + w / 2 + g / 2;
      bottom += v;
      left += g / 2.5f;
      break;
    default: out.centreX = cx - w / 2 - g / 2; out.centreY = cy; break;
  }
  const float l = left + w / 2, t = top + H / 2, r = right - w / 2, b = bottom - H / 2;
  const float step = w + g;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float d = float(i) * H - float(i) * v;
    const float s = (i % 2 == 1) ? step / 2 : 0;  // even rows, counted from 1
    float x = 0, y = 0, dx = 0, dy = 0;
    switch (rotation) {
      case 90: x = r - d; y = t + s; dy = step; break;
      case 180: x = r - s; y = b - d; dx = -step; break;
      case 270: x = l + d; y = b - s; dy = -step; break;
      default: x = l + s; y = t + d; dx = step; break;
    }
    for (const std::string& item : TwoD_RowItems(rows[i])) {
      if (TwoD_ItemValue(item) > kCellThreshold) out.hexagons.push_back(MaxiCode_Hexagon(x, y, w / 2, H / 2, rotation));
      x += dx;
      y += dy;
    }
  }
  const float radii[3] = {1.2f * w, 3.2f * w, 5.2f * w};
  for (int k = 0; k < 3; ++k) {
    const float rr = radii[k];
    out.rings[k] = {T(out.centreX - rr), T(out.centreY - rr), T(out.centreX + rr), T(out.centreY + rr)};
  }
  out.ringPenWidth = T(w);
  return out;
}

}  // namespace kv
