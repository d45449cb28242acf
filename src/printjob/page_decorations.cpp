/*
 * Places the page numbers and the page header on a drawn page and builds the number's text. Canvas
 * and printer share one path: FrameOf collects the page's size, columns and gap in hundredths of a
 * millimetre and converts them for a printer, then each column asks the frame for its number and
 * its origin. With printer kind 1 each label column counts as a page of its own; otherwise the
 * frame has a single column. A column numbered zero or below is a blank start cell and stays
 * empty.
 */
#include "printjob/page_decorations.h"

#include <cmath>
#include <string>

#include "model/data_links.h"
#include "headers/header_merge.h"
#include "model/label_object.h"
#include "model/layer_list.h"
#include "output/output_target.h"
#include "output/label_engine.h"
#include "output/print_units.h"
#include "printjob/job_engine.h"
#include "label_draw/label_redraw.h"
#include "platform/text.h"
#include "variable/data_format.h"

namespace kv {

namespace {

constexpr double kTolerance = 1e-7;

int Trunc(double v) { return Coord_Truncate(v); }

// The page geometry both decorations share, in the target's units.
struct PageFrame {
  int count = 1;     // label columns that each count as a page
  double d = 0;      // width of one page (column)
  double e = 0;      // its height
  double g = 0;      // gap between columns
  bool printer = false;
  bool mirror = false;   // the columns counted from the right
  int printerKind = 0;   // 1: the start position's blank cells count
  PrintUnits units;
  const PrintRun* run = nullptr;
  // Canvas lengths stay in hundredths of a millimetre; only a printer target needs the device
  // units.
  double ToTarget(double hundredths) const { return printer ? units.ToDevice(hundredths) : hundredths; }
  // The number of column i (1-based) of the page; 0 or below for a blank start cell.
  double Number(int page, int i) const {
    const PrintRun& en = *run;
    // With 3 columns, page 2 starts at number 4. A start position of 3 on printer kind 1 takes 2
    // off: page 1 then has -1, 0 and 1, so only its third column is numbered, and page 2 starts at
    // 2.
    double v = double(count) * (page - 1) + i;
    if (printerKind == 1) v -= en.startPosition - 1;
    return v;
  }
  int ColumnX(int i) const {
    const PrintRun& en = *run;
    // k is the place counted from the left, so a mirrored column 1 stands at the far right. d and
    // g are already in target units, while the corrections are still in hundredths and are
    // converted here.
    const int k = mirror ? count - i : i - 1;
    return Trunc(k * (d + g) + ToTarget(en.horizontalCorrection) +
                 ToTarget(double(i) * (i - 1) / 2 * en.horizontalGapCorrection));
  }
  int ColumnY(int i) const { return Trunc(ToTarget(double(i) * run->verticalCorrection)); }
};

PageFrame FrameOf(const PrintRun& en, LabelDocument& doc, const PrintJob& job, bool printer, double gapMm) {
  const PrintSettings& p = doc.printSettings;
  PageFrame f;
  f.run = &en;
  f.printer = printer;
  f.mirror = p.mirror;
  f.printerKind = p.printerKind;
  // The units must be set before the ToTarget calls below, which convert with them.
  if (printer) f.units = PrintUnits_Of(job.label);
  if (p.printerKind == 1) {
    f.count = p.labelPrinterColumns;
    f.d = double(doc.labelPage.width) * 100;
    f.e = double(doc.labelPage.height) * 100;
  } else if (en.orientation == 0) {
    // Paper sizes times 10 and label sizes times 100 both give hundredths of a millimetre. Any
    // orientation but 0 swaps the paper's sides.
    f.d = double(en.paperWidth) * 10;
    f.e = double(en.paperHeight) * 10;
  } else {
    f.d = double(en.paperHeight) * 10;
    f.e = double(en.paperWidth) * 10;
  }
  // Both callers pass the gap already multiplied by 100, so it needs only the conversion to the
  // target.
  f.g = gapMm;
  f.d = f.ToTarget(f.d);
  f.e = f.ToTarget(f.e);
  f.g = f.ToTarget(f.g);
  return f;
}

void SetTextStyle(OutputTarget& t, const PrintJob& job, bool printer, Colour colour, const FontSpec& font) {
  CanvasStyle style;
  style.textColour = colour;
  style.font = font;
  if (printer) PrintEngine::SetPrinterDrawStyle(t, PrintUnits_Of(job.label), style);
  else PrintEngine::SetCanvasDrawStyle(t, style);
}

void SetAngle(OutputTarget& t, const FontSpec& font, int angle) {
  OutputFont f;
  f.spec = font;
  f.spec.escapement = angle;
  f.angle = angle;
  t.SetFont(f);
}

// A positive filter passes 1 and then each number that many further on: 3 passes 1, 4 and 7.
// Filter -1 keeps odd numbers, -2 even ones; 0 and anything below -2 let every number through.
bool PassesFilter(double v, int filter) {
  const long long n = (long long)v;
  if (filter == -1) return n % 2 != 0;
  if (filter == -2) return n % 2 == 0;
  if (filter > 0) return n == 1 || std::fabs(std::fmod(v - 1, double(filter))) <= kTolerance;
  return true;
}

void PageNumbers(const PrintRun& run, LabelDocument& doc, OutputTarget& t, const PrintJob& job, bool printer, int page, const PageMarks& marks) {
  const PrintSettings& p = doc.printSettings;
  if (p.pageNumbersOn != 1) return;
  const PageNumberSettings& n = p.pageNumbers;
  // A page of one label shows its mark as first and last.
  const Text& lastMark = marks.last.empty() ? marks.first : marks.last;
  PageFrame f = FrameOf(run, doc, job, printer, double(p.horizontalGap) * 100);
  const double m = f.ToTarget(double(n.edgeMargin) * 100);
  const double s = f.ToTarget(double(n.sideMargin) * 100);
  // The style is set before the loop because the text is measured before SetAngle chooses the
  // angle for its edge.
  SetTextStyle(t, job, printer, n.textColour, n.font);
  for (int i = 1; i <= f.count; ++i) {
    const double v = f.Number(page, i);
    if (v <= kTolerance) continue;  // a blank start cell
    // Each column is judged by its own number; a rejected one skips only itself.
    if (!PassesFilter(v, n.pageFilter)) continue;
    Text text = PageNumber_Format(doc, int(v));
    // With marks A and B, the connector "-" and number text 5 this gives "A-B   5".
    if (n.markOn) text = marks.first + n.markConnector + lastMark + "   " + text;
    const int tw = t.TextWidth(text), th = t.TextHeight(text);
    const int X = f.ColumnX(i), Y = f.ColumnY(i);
    // Alignment 3 is placed like 0; a value outside 0 to 3 draws no number.
    const int align = n.alignment == 3 ? 0 : n.alignment;
    if (align < 0 || align > 2) continue;
    const int d = Trunc(f.d), e = Trunc(f.e), mi = Trunc(m), si = Trunc(s);
    int x = 0, y = 0;
    switch (n.position) {
      case 0:
      case 1:
        if (n.position == 0) {
          SetAngle(t, n.font, 0);
          // Position 0 is the bottom edge. y is the top of the text, so the text height comes off
          // as well as the margin.
          y = Y + e - mi - th;
        } else {
          SetAngle(t, n.font, n.font.escapement);
          y = Y + mi;
        }
        // For a page 21000 wide and a text 1000 wide, centring puts x at X + 10000. The side
        // margin counts only for the left and right alignments.
        x = align == 0 ? X + si : align == 1 ? X + (d - tw) / 2 : X + d - si - tw;
        break;
      case 2:
        SetAngle(t, n.font, 900);
        x = X + mi;
        // The text runs upwards from y, so y is its lower end: alignment 0 adds the text width to
        // make the text finish one side margin below the top.
        y = align == 0 ? Y + si + tw : align == 1 ? Y + (e + tw) / 2 - si : Y + e - si;
        break;
      case 3:
        SetAngle(t, n.font, 2700);
        x = X + d - mi;
        // Here the text runs downwards, so y is its upper end and the text width comes off at the
        // bottom alignment instead.
        y = align == 0 ? Y + si : align == 1 ? Y + (e - tw) / 2 - si : Y + e - tw - si;
        break;
      default: return;
    }
    t.TextOut(x, y, text);
  }
}

// 1 drawn (or off), 0 a header object or label was not drawn, -1 one of
// its values was the abort marker.
int PageHeader(const PrintRun& run, LabelDocument& doc, OutputTarget& t, const PrintJob& job, bool printer, int page) {
  // Each column first finds the size of what it will draw, then the x that depends on this size,
  // and draws last. Any result but 1 from a drawer ends the header at once and goes to the caller
  // unchanged, so the abort marker's -1 is not lost.
  const PrintSettings& p = doc.printSettings;
  if (p.pageHeaderOn != 1) return 1;
  const PageHeaderSettings& h = p.pageHeader;
  PageFrame f = FrameOf(run, doc, job, printer, Trunc(double(p.horizontalGap) * 100));
  // Truncated in hundredths of a millimetre and again after the conversion, so the margins are
  // whole numbers in both units.
  const int s = Trunc(f.ToTarget(Trunc(double(h.horizontalMargin) * 100)));
  const int m = Trunc(f.ToTarget(Trunc(double(h.verticalMargin) * 100)));
  const int d = Trunc(f.d), e = Trunc(f.e);
  bool drewColumn = false;
  // The header context points at this reader, so it must live as long as the loop.
  JobFieldValues values(job);
  LabelContext header;
  header.job = &job.label;
  header.target = &t;
  header.values = &values;
  for (int i = 1; i <= f.count; ++i) {
    const double v = f.Number(page, i);
    if (v <= kTolerance) continue;
    const int X = f.ColumnX(i), Y = f.ColumnY(i);
    int w = 0, ht = 0, idx = 0;
    switch (h.source) {
      case kHeaderFromText:
        SetTextStyle(t, job, printer, h.textColour, h.font);
        w = t.TextWidth(h.headerText);
        ht = t.TextHeight(h.headerText);
        break;
      case kHeaderFromObject:
        idx = ObjectList_FindByName(doc, h.objectName);
        if (idx == 0) return 0;
        // The column's number is also its record number. It is set in both places because values
        // are read by the reader's own record, not by the context's.
        header.record = values.record = int(v);
        w = Trunc(f.ToTarget(Trunc(PrintEngine::GetObjectWidth(doc, idx))));
        ht = Trunc(f.ToTarget(Trunc(PrintEngine::GetObjectHeight(doc, idx))));
        break;
      case kHeaderFromLabelFile:
        header.record = values.record = int(v);
        w = Trunc(f.ToTarget(Trunc(doc.mergedHeader.labelWidth)));
        ht = Trunc(f.ToTarget(Trunc(doc.mergedHeader.labelHeight)));
        break;
      default: continue;
    }
    int x = 0;
    switch (h.alignment) {
      case 0:
      case 3: x = X + s; break;
      case 1: x = X + (d - w) / 2; break;
      case 2: x = X + d - s - w; break;
      default:
        if (h.source == kHeaderFromText || drewColumn) continue;
        return 0;
    }
    // Position 1 puts the header at the bottom, measured up from the page's edge by margin and
    // height; any other value puts it at the top.
    const int y = h.position == 1 ? Y + e - m - ht : Y + m;
    switch (h.source) {
      case kHeaderFromText: t.TextOut(x, y, h.headerText); break;
      case kHeaderFromObject:
        if (const int drawn = printer ? PrintEngine::PrintObject(header, idx, float(x), float(y))
                                      : PrintEngine::DrawObjectOnCanvas(header, idx, float(x), float(y));
            drawn != 1)
          return drawn;
        break;
      default:
        if (const int drawn = printer ? PrintEngine::PrintHeaderLabel(header, float(x), float(y))
                                      : PrintEngine::DrawHeaderLabelOnCanvas(header, float(x), float(y));
            drawn != 1)
          return drawn;
        break;
    }
    drewColumn = true;
  }
  return 1;
}

// v must be at least 1; PageNumber_Format writes smaller numbers as digits. For 27, k is 26: the
// first turn gives A and leaves 1, the second puts B in front. The do loop makes sure that 1 still
// gives a letter.
Text Letters(long long v, bool upper) {
  // Base 26 with A = 0, least significant letter last: 1 is A, 27 is BA.
  long long k = v - 1;
  Text out;
  do {
    out.insert(out.begin(), char((upper ? 'A' : 'a') + k % 26));
    k /= 26;
  } while (k > 0);
  return out;
}

}  // namespace

Text PageNumber_Format(LabelDocument& doc, int n) {
  const PrintSettings& p = doc.printSettings;
  if (p.pageNumbersOn == 0) return Text();
  const PageNumberSettings& s = p.pageNumbers;
  // Worked out in 64 bits, so a large start number cannot overflow. Number 1 with start number 5
  // shows 5.
  const long long v = (long long)n + s.startNumber - 1;
  Text number;
  if (!(s.markOn && s.hideNumber)) {
    switch (s.numberStyle) {
      case 0: number = std::to_string(v); break;
      case 1: number = " - " + std::to_string(v) + " - "; break;
      case 2:
      case 3: number = v >= 1 ? Letters(v, s.numberStyle == 3) : std::to_string(v); break;
      case 4:
      case 5: {
        const bool capital = s.numberStyle == 5;
        number = Number_ToChineseNumerals(double(v), capital);
        const Text one = Text_Utf8ToGbk(capital ? "壹" : "一");
        // From 10 to 19 a leading one is dropped, so 一十二 becomes 十二. The compare goes byte by
        // byte, which is why the character is turned into GBK first.
        if (v >= 10 && v <= 19 && number.compare(0, one.size(), one) == 0) number.erase(0, one.size());
        break;
      }
      default: break;  // a style outside the six gives no number
    }
  }
  return s.prefixText + number + s.suffixText;
}

namespace PrintEngine {

// The canvas and printer entries differ only in the flag they pass on, so a change of placement
// belongs in PageNumbers or PageHeader and reaches both.
void DrawPageNumbersOnCanvas(const PrintRun& run, LabelDocument& doc, OutputTarget& canvas, const PrintJob& job, int page,
                             const PageMarks& marks) {
  PageNumbers(run, doc, canvas, job, false, page, marks);
}
void PrintPageNumbers(const PrintRun& run, LabelDocument& doc, OutputTarget& printer, const PrintJob& job, int page,
                      const PageMarks& marks) {
  PageNumbers(run, doc, printer, job, true, page, marks);
}
int DrawPageHeaderOnCanvas(const PrintRun& run, LabelDocument& doc, OutputTarget& canvas, const PrintJob& job, int page) {
  return PageHeader(run, doc, canvas, job, false, page);
}
int PrintPageHeader(const PrintRun& run, LabelDocument& doc, OutputTarget& printer, const PrintJob& job, int page) {
  return PageHeader(run, doc, printer, job, true, page);
}

// Reads the object's first two points, so an object found at the index must have both. An index
// without an object gives 0.
float GetObjectWidth(LabelDocument& doc, int index) {
  const LabelObject* o = Objects_At(doc, index);
  if (!o) return 0;
  return o->body.points.At(2)->x - o->body.points.At(1)->x;
}

float GetObjectHeight(LabelDocument& doc, int index) {
  const LabelObject* o = Objects_At(doc, index);
  if (!o) return 0;
  return o->body.points.At(2)->y - o->body.points.At(1)->y;
}

}  // namespace PrintEngine


}  // namespace kv
