#include "barcode/render/two_d_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <string_view>
#include <utility>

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

namespace {

// A rectangle's extents in its symbol's frame: along its row (x at rotation
// 0 and 180, y at 90 and 270) and across, from the edge its row starts at
// (the first corner) to its far edge (the second).
struct RowFrame {
  bool alongX = true;
  bool descending = false;  // the runs of a row go toward smaller coordinates (180, 270)
  int acrossSign = 1;       // the rows go toward larger coordinates (0, 270) or smaller ones (90, 180)
  std::int32_t& Near(IntRect& r) const { return alongX ? r.y1 : r.x1; }
  std::int32_t Near(const IntRect& r) const { return alongX ? r.y1 : r.x1; }
  std::int32_t& Far(IntRect& r) const { return alongX ? r.y2 : r.x2; }
  std::int32_t Far(const IntRect& r) const { return alongX ? r.y2 : r.x2; }
  std::int32_t Across(const IntRect& r) const { return std::abs(Far(r) - Near(r)); }
  // The extent along, smaller end first.
  std::pair<std::int32_t, std::int32_t> Along(const IntRect& r) const {
    const std::int32_t a = alongX ? r.x1 : r.y1, b = alongX ? r.x2 : r.y2;
    return {std::min(a, b), std::max(a, b)};
  }
  // The extent along in the order a row's runs come, as increasing numbers.
  std::pair<std::int64_t, std::int64_t> InRowOrder(const IntRect& r) const {
    const auto [lo, hi] = Along(r);
    return descending ? std::pair<std::int64_t, std::int64_t>{-std::int64_t(hi), -std::int64_t(lo)}
                      : std::pair<std::int64_t, std::int64_t>{lo, hi};
  }
  // Moves an edge by d toward the later rows.
  std::int32_t Moved(std::int32_t edge, std::int32_t d) const { return Saturate32(double(edge) + double(acrossSign) * d); }
  IntRect Bridge(std::int32_t lo, std::int32_t hi, std::int32_t edge, std::int32_t half) const {
    const std::int32_t a = Saturate32(double(edge) - half), b = Saturate32(double(edge) + half);
    return alongX ? IntRect{lo, a, hi, b} : IntRect{a, lo, b, hi};
  }
};

// Adds a row's runs to out, joining each run to the rectangle of the row
// before that it continues (above: their places in out, in row order) and,
// with bridges, closing the seams of the meetings it does not join; row
// gets the places of this row's rectangles.
void JoinRow(const RowFrame& frame, const std::vector<IntRect>& runs, std::vector<IntRect>& out,
             std::vector<IntRect>* bridges, const std::vector<std::size_t>& above, std::vector<std::size_t>& row) {
  row.clear();
  std::size_t next = 0;  // the first of above not wholly before the run
  for (IntRect run : runs) {
    const auto [lo, hi] = frame.InRowOrder(run);
    while (next < above.size() && frame.InRowOrder(out[above[next]]).second <= lo) ++next;
    bool joined = false;
    for (std::size_t k = next; k < above.size(); ++k) {
      IntRect& up = out[above[k]];
      const auto [upLo, upHi] = frame.InRowOrder(up);
      if (upLo >= hi) break;
      if (upLo == lo && upHi == hi) {
        frame.Far(up) = frame.Far(run);
        row.push_back(above[k]);
        joined = true;
        break;
      }
      if (!bridges) continue;
      const auto [a1, a2] = frame.Along(up);
      const auto [b1, b2] = frame.Along(run);
      const std::int32_t from = std::max(a1, b1), to = std::min(a2, b2);
      const std::int32_t half = std::min(frame.Across(up), frame.Across(run)) / 2;
      // Corners that meet only by a rounding of their edges share nothing: a
      // bridge that thin would be drawn a dot wide beside them.
      if (half == 0 || 2 * (std::int64_t(to) - from) < half) continue;
      // The one of the two that lies along within the other reaches into it
      // by the bridge's depth: a run within the one above meets no other
      // above, and one above within the run meets no other below and is
      // joined to nothing more.
      const std::int32_t edge = frame.Near(run);
      if (upLo <= lo && hi <= upHi) frame.Near(run) = frame.Moved(edge, -half);
      else if (lo <= upLo && upHi <= hi) frame.Far(up) = frame.Moved(edge, half);
      else bridges->push_back(frame.Bridge(from, to, edge, half));
    }
    if (joined) continue;
    out.push_back(run);
    row.push_back(out.size() - 1);
  }
}

}  // namespace

std::vector<IntRect> TwoD_RunRects(const std::vector<std::string>& rows, float m, float h, int rotation, float left,
                                   float top, float right, float bottom, RunJoin join) {
  std::vector<IntRect> out;
  const RowFrame frame{rotation != 90 && rotation != 270, rotation == 180 || rotation == 270,
                       rotation == 90 || rotation == 180 ? -1 : 1};
  // Working lists kept for the next symbol: a job lays out a new one for
  // every record.
  thread_local std::vector<IntRect> runs, bridges;
  thread_local std::vector<std::size_t> above, row;
  bridges.clear();
  above.clear();
  row.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float f = h * float(i);
    float cursor = 0;
    switch (rotation) {
      case 90: cursor = top; break;
      case 180: cursor = right; break;
      case 270: cursor = bottom; break;
      default: cursor = left; break;
    }
    std::vector<IntRect>& into = join == RunJoin::kRows ? out : runs;
    runs.clear();
    // Joined, a row ends where the next one starts: its far edge, the start
    // edge plus the pitch, may truncate a unit apart from that.
    const bool tiled = join != RunJoin::kRows && i + 1 < rows.size();
    const float g = h * float(i + 1);
    const std::int32_t nextStart =
        T(rotation == 90 ? right - g : rotation == 180 ? bottom - g : rotation == 270 ? left + g : top + g);
    const bool forward = rotation != 180 && rotation != 270;  // the cursor's way along the row
    EachItem(rows[i], [&](std::string_view item) {
      const double n = ItemValue(item);
      const float s = float(std::fabs(n)) * m;
      const float next = forward ? cursor + s : cursor - s;
      if (n > kCellThreshold) {
        IntRect r;
        switch (rotation) {
          case 90: {
            const float xr = right - f;
            r = {T(xr), T(cursor), T(xr - h), T(next)};
            break;
          }
          case 180: {
            const float yb = bottom - f;
            r = {T(cursor), T(yb), T(next), T(yb - h)};
            break;
          }
          case 270: {
            const float xl = left + f;
            r = {T(xl), T(cursor), T(xl + h), T(next)};
            break;
          }
          default: {
            const float yt = top + f;
            r = {T(cursor), T(yt), T(next), T(yt + h)};
            break;
          }
        }
        if (tiled) frame.Far(r) = nextStart;
        into.push_back(r);
      }
      cursor = next;
    });
    if (join == RunJoin::kRows) continue;
    JoinRow(frame, runs, out, join == RunJoin::kBridged ? &bridges : nullptr, above, row);
    above.swap(row);
  }
  out.insert(out.end(), bridges.begin(), bridges.end());
  return out;
}

namespace {

// What a symbol's run rectangles are worked out from, and the rectangles.
struct KeptRuns {
  std::vector<std::string> rows;
  std::array<float, 6> numbers{};  // m, h, left, top, right, bottom
  int rotation = 0;
  RunJoin join = RunJoin::kRows;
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

std::size_t RunsKey(const std::vector<std::string>& rows, const std::array<float, 6>& numbers, int rotation,
                    RunJoin join) {
  std::size_t h = Hash_Mix(std::hash<int>()(rotation), std::size_t(join));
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
                                      float left, float top, float right, float bottom, RunJoin join) {
  thread_local KeptResults<KeptRuns, TwoDKeptRuns> kept{KeptUse::kView};
  const std::array<float, 6> numbers{m, h, left, top, right, bottom};
  return kept.Get(
      RunsKey(rows, numbers, rotation, join),
      // The floats are compared by their bits, so a NaN box still finds its runs.
      [&](const KeptRuns& k) {
        return k.rotation == rotation && k.join == join &&
               std::memcmp(k.numbers.data(), numbers.data(), sizeof numbers) == 0 && k.rows == rows;
      },
      [&] { return TwoDKeptRuns{TwoD_RunRects(rows, m, h, rotation, left, top, right, bottom, join), 0}; },
      [&](TwoDKeptRuns runs) {
        runs.identity = KeptIdentity_New();
        return KeptRuns{rows, numbers, rotation, join, std::move(runs)};
      });
}

std::array<IntPoint, 6> MaxiCode_Hexagon(float x, float y, float halfWidth, float halfHeight, int rotation) {
  if (rotation == 90 || rotation == 270)
    return {IntPoint{T(x - halfHeight), T(y)},
            IntPoint{T(x - halfHeight / 2), T(y + halfWidth)},
            IntPoint{T(x + halfHeight / 2), T(y + halfWidth)},
            IntPoint{T(x + halfHeight), T(y)},
            IntPoint{T(x + halfHeight / 2), T(y - halfWidth)},
            IntPoint{T(x - halfHeight / 2), T(y - halfWidth)}};
  return {IntPoint{T(x - halfWidth), T(y - halfHeight / 2)},
          IntPoint{T(x - halfWidth), T(y + halfHeight / 2)},
          IntPoint{T(x), T(y + halfHeight)},
          IntPoint{T(x + halfWidth), T(y + halfHeight / 2)},
          IntPoint{T(x + halfWidth), T(y - halfHeight / 2)},
          IntPoint{T(x), T(y - halfHeight)}};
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
