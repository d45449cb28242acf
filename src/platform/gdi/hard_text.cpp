#include "platform/gdi/hard_text.h"

#include <QPainterPath>
#include <QRegion>

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/gdi/pixel_fill.h"
#include "platform/kept_store.h"
#include "platform/hash_mix.h"

namespace kv::gdi {

namespace {

// Largest side of the coverage picture of one call; a longer text is cut.
constexpr int kMaxSide = 16384;
// Largest picture of one text that is kept for the next redraw.
constexpr std::int64_t kMaxKeptPixels = std::int64_t(1) << 20;

// The inked picture of a text, kept by everything that decides its pixels, so
// a redraw does not shape and rasterise the same strings again. Coverage is
// rendered for the text's whole cell with the cell's corner on whole device
// pixels, so the picture depends only on the fraction of the origin, never on
// where on the device the text stands or on what of it the device shows.
struct InkRun {
  QImage ink;    // ARGB32 premultiplied, transparent where paper
  QPoint shift;  // the cell's top-left corner from the origin's whole pixels
  bool any = false;
  // The ink as runs along the picture's rows, top row first: a text is
  // written into a picture by filling them, not by testing every pixel of
  // its cell. Shared, so a text found kept is not copied.
  struct Span {
    int y, x0, x1;  // inclusive, in the picture
  };
  std::shared_ptr<const std::vector<Span>> spans;
  QRect inked;     // the bounds of the spans, in the picture
  QRgb solid = 0;  // the ink's pixel value
};

// Everything that decides a text's inked picture.
struct RunKey {
  QString family, styleName, text;
  double pointSize = 0, fractionX = 0, fractionY = 0, degrees = 0;
  // Outlines scaled by it, inked from half coverage; 0: the rendered glyphs.
  double outlineScale = 0;
  int pixelSize = 0, weight = 0, style = 0, stretch = 0, hinting = 0, strategy = 0, dpiX = 0, dpiY = 0, extraPx = 0;
  bool underline = false, strikeOut = false, kerning = false;
  QRgb colour = 0;
  // For the ink of texts drawn together (HardText_DrawPartsOn), the caller's
  // account of what places them; empty for one text.
  std::string placement;
  // The hash of the font's members above, worked out once for the font.
  std::size_t fontHash = 0;
  bool operator==(const RunKey&) const = default;
};

std::size_t FontHashOf(const RunKey& k) {
  std::size_t h = qHash(k.family);
  h = Hash_Mix(h, qHash(k.styleName));
  h = Hash_Mix(h, qHash(k.pointSize));
  for (int v : {k.pixelSize, k.weight, k.style, k.stretch, k.hinting, k.strategy}) h = Hash_Mix(h, std::size_t(v));
  h = Hash_Mix(h, std::size_t(k.underline) | std::size_t(k.strikeOut) << 1 | std::size_t(k.kerning) << 2);
  return h;
}

struct RunKeyHash {
  std::size_t operator()(const RunKey& k) const {
    std::size_t h = k.fontHash;
    h = Hash_Mix(h, qHash(k.text));
    for (double v : {k.fractionX, k.fractionY, k.degrees, k.outlineScale}) h = Hash_Mix(h, qHash(v));
    for (int v : {k.dpiX, k.dpiY, k.extraPx}) h = Hash_Mix(h, std::size_t(v));
    h = Hash_Mix(h, k.colour);
    if (!k.placement.empty()) h = Hash_Mix(h, std::hash<std::string>{}(k.placement));
    return h;
  }
};

// The inked texts of a thread, kept by their key's hash with the key. In a
// canvas redraw every text is kept: the next redraw draws them all again.
// Outside one (raster printer pages, label pictures, previews) each label's
// own values are texts seen once, so a text is kept from its second request:
// a long run's memory stays near what one label takes, and its one-off texts
// do not push out the redraw's.
class InkRunCache {
 public:
  bool Find(const RunKey& key, InkRun& run) {
    const Entry* found = kept_.Find(RunKeyHash{}(key));
    if (!found || found->key != key) return false;
    run = found->run;
    return true;
  }
  void Add(const RunKey& key, const InkRun& run) {
    const std::uint64_t hash = RunKeyHash{}(key);
    if (redraws_ == 0 && !admission_.Admit(hash)) return;
    // Another text under the same hash gives way.
    kept_.Put(hash, Entry{key, run});
  }
  void BeginRedraw() { ++redraws_; }
  void EndRedraw() { --redraws_; }

 private:
  struct Entry {
    RunKey key;
    InkRun run;
    std::size_t Bytes() const {
      return sizeof(Entry) + std::size_t(key.text.size() + key.family.size() + key.styleName.size()) * 2 +
             key.placement.capacity() + std::size_t(run.ink.sizeInBytes()) +
             (run.spans ? run.spans->size() * sizeof(InkRun::Span) : 0);
    }
  };
  KeptStore<Entry> kept_{KeptUse::kView};
  SecondSight admission_;
  int redraws_ = 0;  // redraws in progress
};

std::atomic<std::uint64_t> g_inked{0};

InkRunCache& Runs() {
  thread_local InkRunCache* cache = new InkRunCache;  // never destroyed: its fonts must not outlive the font database
  return *cache;
}

}  // namespace

HardTextRedraw::HardTextRedraw() { Runs().BeginRedraw(); }
HardTextRedraw::~HardTextRedraw() { Runs().EndRedraw(); }

std::uint64_t HardText_Inked() { return g_inked.load(); }

namespace {

// Renders the inked picture of a text over area, the text placed by turn.
InkRun MakeRun(const QFont& smooth, const QFontMetrics& fm, const QTransform& turn, const QRect& area,
               const QString& text, const QColor& colour, int extraPx, double outlineScale) {
  InkRun run;
  if (area.isEmpty() || area.width() > kMaxSide || area.height() > kMaxSide) return run;
  ++g_inked;
  QImage coverage(area.size(), QImage::Format_Alpha8);
  if (coverage.isNull()) return run;
  coverage.fill(0);
  {
    QPainter p(&coverage);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setTransform(turn * QTransform::fromTranslate(-area.left(), -area.top()));
    p.setFont(smooth);
    p.setPen(Qt::black);
    if (outlineScale > 0) {
      p.setRenderHint(QPainter::Antialiasing, true);
      p.scale(outlineScale, outlineScale);
      QPainterPath path;
      path.addText(QPointF(0, fm.ascent()), smooth, text);
      p.fillPath(path, Qt::black);
    } else if (extraPx == 0) {
      p.drawText(QPointF(0, fm.ascent()), text);
    } else {
      int x = 0;
      for (const QChar ch : text) {
        p.drawText(QPointF(x, fm.ascent()), QString(ch));
        x += fm.horizontalAdvance(ch) + extraPx;
      }
    }
  }
  // Ink where a quarter of the pixel is covered (half of it for outlines),
  // paper (transparent) elsewhere.
  const int inkFrom = outlineScale > 0 ? 128 : kHardTextInkCoverage;
  QImage ink(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (ink.isNull()) return run;
  ink.fill(Qt::transparent);
  const QRgb solid = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), 255));
  std::vector<InkRun::Span> spans;
  for (int y = 0; y < coverage.height(); ++y) {
    const uchar* row = coverage.constScanLine(y);
    QRgb* out = reinterpret_cast<QRgb*>(ink.scanLine(y));
    for (int x = 0; x < coverage.width(); ++x) {
      if (row[x] < inkFrom) continue;
      const int x0 = x;
      for (; x < coverage.width() && row[x] >= inkFrom; ++x) out[x] = solid;
      spans.push_back({y, x0, x - 1});
      run.inked |= QRect(x0, y, x - x0, 1);
      run.any = true;
    }
  }
  run.spans = std::make_shared<const std::vector<InkRun::Span>>(std::move(spans));
  run.solid = solid;
  run.ink = ink;
  run.shift = area.topLeft();
  return run;
}

// The smoothed font of a font and the key's members it decides, kept per
// thread by the font: a redraw asks for the same few fonts again and again,
// a barcode's digits, a text and a paragraph's lines one after another.
struct SmoothFont {
  QFont font, smooth;
  RunKey key;  // the font's members only
  std::size_t Bytes() const {
    return sizeof(SmoothFont) + std::size_t(key.family.capacity() + key.styleName.capacity()) * sizeof(QChar);
  }
};

const SmoothFont& SmoothFontOf(const QFont& font) {
  // Never destroyed: its fonts must not outlive the font database.
  thread_local KeptStore<SmoothFont>* kept = new KeptStore<SmoothFont>;
  return kept->Get(
      qHash(font), [&font](const SmoothFont& f) { return f.font == font; },
      [&font] {
        QFont smooth = font;
        smooth.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferMatch));
        RunKey key;
        key.family = smooth.family();
        key.styleName = smooth.styleName();
        key.pointSize = smooth.pointSizeF();
        key.pixelSize = smooth.pixelSize();
        key.weight = smooth.weight();
        key.style = int(smooth.style());
        key.stretch = smooth.stretch();
        key.hinting = int(smooth.hintingPreference());
        key.strategy = int(smooth.styleStrategy());
        key.underline = smooth.underline();
        key.strikeOut = smooth.strikeOut();
        key.kerning = smooth.kerning();
        key.fontHash = FontHashOf(key);
        return SmoothFont{font, smooth, key};
      });
}

// The key of a text's ink on device d, all but its text and origin.
RunKey KeyOf(const SmoothFont& smoothFont, const QPaintDevice* d, double degrees, const QColor& colour, int extraPx) {
  RunKey key = smoothFont.key;
  key.degrees = degrees;
  key.dpiX = d->logicalDpiX();
  key.dpiY = d->logicalDpiY();
  key.extraPx = extraPx;
  key.colour = colour.rgba();
  return key;
}

// The cell of a text from its origin, with room for italic overhang and
// glyphs that leave their cell.
QRectF CellOf(const QFontMetrics& fm, const QString& text, int extraPx) {
  int width = 0;
  if (extraPx == 0)
    width = fm.horizontalAdvance(text);
  else
    for (const QChar ch : text) width += fm.horizontalAdvance(ch) + extraPx;
  const int margin = fm.height() / 2 + 2;
  return QRectF(-margin, -margin, width + 2.0 * margin, fm.height() + 2.0 * margin);
}

// The turn of a text whose origin's fraction is in key.
QTransform TurnOf(const RunKey& key) {
  QTransform turn;
  turn.translate(key.fractionX, key.fractionY);
  turn.rotate(key.degrees);
  return turn;
}

// The inked picture of a text on device d, kept or made, and the device
// point of its top-left corner; false when nothing of it is ink.
bool InkedText(const QPaintDevice* d, const QFont& font, QPointF origin, double degrees, const QString& text,
               const QColor& colour, int extraPx, double outlineScale, InkRun& run, QPoint& at) {
  const SmoothFont& smoothFont = SmoothFontOf(font);
  const QFont& smooth = smoothFont.smooth;
  const QRect device(0, 0, d->width(), d->height());
  // The origin's whole pixels move the picture; its fraction is part of it.
  const double wholeX = std::floor(origin.x()), wholeY = std::floor(origin.y());
  RunKey key = KeyOf(smoothFont, d, degrees, colour, extraPx);
  key.text = text;
  key.fractionX = origin.x() - wholeX;
  key.fractionY = origin.y() - wholeY;
  key.outlineScale = outlineScale;

  if (Runs().Find(key, run)) {
    at = QPoint(int(wholeX) + run.shift.x(), int(wholeY) + run.shift.y());
  } else {
    const QFontMetrics fm(smooth, d);
    QRectF cell = CellOf(fm, text, extraPx);
    if (outlineScale > 0)
      cell = QRectF(cell.topLeft() * outlineScale, cell.size() * outlineScale);
    QTransform full;
    full.translate(origin.x(), origin.y());
    full.rotate(degrees);
    const QRect shown = full.mapRect(cell).toAlignedRect() & device;
    if (shown.isEmpty() || shown.width() > kMaxSide || shown.height() > kMaxSide) return false;
    const QTransform turn = TurnOf(key);
    const QRect whole = turn.mapRect(cell).toAlignedRect();
    if (std::int64_t(whole.width()) * whole.height() <= kMaxKeptPixels) {
      run = MakeRun(smooth, fm, turn, whole, text, colour, extraPx, outlineScale);
      Runs().Add(key, run);
      at = QPoint(int(wholeX) + run.shift.x(), int(wholeY) + run.shift.y());
    } else {
      // A text far larger than what is kept: only the part the device shows.
      run = MakeRun(smooth, fm, full, shown, text, colour, extraPx, outlineScale);
      at = run.shift;
    }
  }
  return run.any && !run.ink.isNull();
}

// The ink of texts drawn together, its spans from the corner the parts'
// points are measured from plus shift; false when a part is larger than what
// is kept (then nothing of them is kept).
bool ComposeParts(const QPaintDevice* d, const SmoothFont& smoothFont, const RunKey& key,
                  const std::vector<HardTextPart>& parts, const QColor& colour, InkRun& composed) {
  std::vector<InkRun::Span> spans;
  for (const HardTextPart& part : parts) {
    if (part.text.isEmpty()) continue;
    RunKey own = key;
    own.placement.clear();
    own.text = part.text;
    InkRun run;
    if (!Runs().Find(own, run)) {
      const QFontMetrics fm(smoothFont.smooth, d);
      const QTransform turn = TurnOf(own);
      const QRect whole = turn.mapRect(CellOf(fm, part.text, own.extraPx)).toAlignedRect();
      if (std::int64_t(whole.width()) * whole.height() > kMaxKeptPixels) return false;
      run = MakeRun(smoothFont.smooth, fm, turn, whole, part.text, colour, own.extraPx, 0);
      Runs().Add(own, run);
    }
    if (!run.any || run.ink.isNull()) continue;
    const QPoint at = part.at + run.shift;
    for (const InkRun::Span& s : *run.spans) spans.push_back({at.y() + s.y, at.x() + s.x0, at.x() + s.x1});
  }
  // Top row first, each row's runs left to right and joined where they
  // touch, as one text's runs are.
  std::sort(spans.begin(), spans.end(),
            [](const InkRun::Span& a, const InkRun::Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  std::vector<InkRun::Span> joined;
  QRect inked;
  for (const InkRun::Span& s : spans) {
    if (!joined.empty() && joined.back().y == s.y && s.x0 <= joined.back().x1 + 1)
      joined.back().x1 = std::max(joined.back().x1, s.x1);
    else
      joined.push_back(s);
    inked |= QRect(s.x0, s.y, s.x1 - s.x0 + 1, 1);
  }
  composed = InkRun{};
  composed.any = !joined.empty();
  composed.shift = inked.topLeft();
  for (InkRun::Span& s : joined) s = {s.y - inked.top(), s.x0 - inked.left(), s.x1 - inked.left()};
  composed.inked = inked.translated(-inked.topLeft());
  composed.spans = std::make_shared<const std::vector<InkRun::Span>>(std::move(joined));
  composed.solid = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), 255));
  return true;
}

// Writes a run's ink into a 32-bit picture with the ink's corner on the
// device point at, only within clip.
void WriteRun(QImage& image, const QRect& clip, const InkRun& run, QPoint at) {
  const QRect part = run.inked.translated(at) & clip & image.rect();
  if (part.isEmpty()) return;
  // An ink pixel is the opaque colour (premultiplied, which an opaque pixel
  // of every one of these formats equals); paper is left as it is.
  uchar* const bits = image.bits();
  const qsizetype rowBytes = image.bytesPerLine();
  if (part == run.inked.translated(at)) {
    // All of its ink shown: each run set as it is, nothing cut.
    uchar* const corner = bits + qsizetype(at.y()) * rowBytes + qsizetype(at.x()) * qsizetype(sizeof(QRgb));
    for (const InkRun::Span& span : *run.spans)
      Pixels_Fill(reinterpret_cast<QRgb*>(corner + qsizetype(span.y) * rowBytes) + span.x0, span.x1 - span.x0 + 1,
                  run.solid);
    return;
  }
  for (const InkRun::Span& span : *run.spans) {
    const int y = at.y() + span.y;
    if (y < part.top()) continue;
    if (y > part.bottom()) break;
    const int from = std::max(at.x() + span.x0, part.left()), to = std::min(at.x() + span.x1, part.right());
    if (from > to) continue;
    Pixels_Fill(reinterpret_cast<QRgb*>(bits + qsizetype(y) * rowBytes) + from, to - from + 1, run.solid);
  }
}

bool DrawsOn(const QImage& image) {
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// Copies a text's inked picture onto the painter's device with its corner
// at the device point at; only the part the device shows.
void DrawInk(QPainter& painter, const InkRun& run, QPoint at) {
  const QPaintDevice* d = painter.device();
  const QRect part = QRect(at, run.ink.size()) & QRect(0, 0, d->width(), d->height());
  if (part.isEmpty()) return;
  painter.save();
  painter.resetTransform();
  painter.drawImage(part.topLeft(), run.ink, part.translated(-at));
  painter.restore();
}

}  // namespace

void HardText_Draw(QPainter& painter, const QFont& font, QPointF origin, double degrees, const QString& text,
                   const QColor& colour, int extraPx) {
  if (text.isEmpty() || !painter.isActive() || !painter.device()) return;
  const QPaintDevice* d = painter.device();
  InkRun run;
  QPoint at;
  if (!InkedText(d, font, origin, degrees, text, colour, extraPx, 0, run, at)) return;
  DrawInk(painter, run, at);
}

void HardText_DrawOutlines(QPainter& painter, const QFont& font, double scale, QPointF origin, double degrees,
                           const QString& text, const QColor& colour) {
  if (text.isEmpty() || scale <= 0 || !painter.isActive() || !painter.device()) return;
  InkRun run;
  QPoint at;
  if (!InkedText(painter.device(), font, origin, degrees, text, colour, 0, scale, run, at)) return;
  // Within one clip rectangle or none, over what is there, on a picture of
  // its own: the ink straight into the pixels, without a painter's copy for
  // each text.
  if (painter.device()->devType() == QInternal::Image &&
      painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
    QImage& image = *static_cast<QImage*>(painter.device());
    QRect clip = image.rect();
    bool plain = true;
    if (painter.hasClipping()) {
      const QRegion region = painter.clipRegion();
      plain = painter.transform().isIdentity() && region.rectCount() == 1;
      clip &= region.boundingRect();
    }
    if (plain && DrawsOn(image) && image.isDetached()) {
      WriteRun(image, clip, run, at);
      return;
    }
  }
  DrawInk(painter, run, at);
}

bool HardText_DrawOn(QImage& image, const QRect& clip, const QFont& font, QPointF origin, double degrees,
                     const QString& text, const QColor& colour, int extraPx) {
  if (!DrawsOn(image)) return false;
  if (text.isEmpty() || image.isNull()) return true;
  InkRun run;
  QPoint at;
  if (InkedText(&image, font, origin, degrees, text, colour, extraPx, 0, run, at)) WriteRun(image, clip, run, at);
  return true;
}

bool HardText_DrawPartsOn(QImage& image, const QRect& clip, QPoint corner, const QFont& font, double degrees,
                          const QColor& colour, int extraPx, const std::string& placement,
                          const std::function<std::vector<HardTextPart>()>& parts) {
  if (!DrawsOn(image)) return false;
  if (image.isNull()) return true;
  const SmoothFont& smoothFont = SmoothFontOf(font);
  RunKey key = KeyOf(smoothFont, &image, degrees, colour, extraPx);
  key.placement = placement;
  InkRun run;
  if (!Runs().Find(key, run)) {
    const std::vector<HardTextPart> list = parts();
    if (!ComposeParts(&image, smoothFont, key, list, colour, run)) {
      // A part too large to keep: each drawn on its own, only what the
      // picture shows of it made.
      for (const HardTextPart& part : list)
        HardText_DrawOn(image, clip, font, QPointF(corner + part.at), degrees, part.text, colour, extraPx);
      return true;
    }
    Runs().Add(key, run);
  }
  if (run.any) WriteRun(image, clip, run, corner + run.shift);
  return true;
}

}  // namespace kv::gdi
