/*
 * Works out how labels fit on a page for two windows, the print settings and the new label, and
 * makes the page picture each of them shows. Both follow one path: update the paper controls, read
 * the controls into settings, let the engine compute the layout, then show hint, picture, rows and
 * columns. The settings window writes the document's own records; the new-label window keeps
 * scratch records and swaps them into the document just for the computation. While
 * updatingControls is set a fit returns at once, so changes made by the code itself do not start
 * another.
 */
#include "printjob/page_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "model/app_services.h"
#include "model/printer_resolutions.h"
#include "model/translation.h"
#include "platform/hook_tables.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "printjob/job_engine.h"

namespace kv {

namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kStripGrey = 0xC0C0C0;
// Beyond this many label cells a page picture says nothing more.
constexpr long long kMaxPictureCells = 20000;

// Control names, as the windows name their widgets.
constexpr const char* kLabelPrinter = "标签打印机单选框";
constexpr const char* kOrdinaryPrinter = "普通打印机单选框";
constexpr const char* kPaperCombo = "纸张组合框";
constexpr const char* kPaperWidth = "纸张宽度编辑框";
constexpr const char* kPaperHeight = "纸张高度编辑框";
constexpr const char* kHorizontalGap = "水平间距编辑框";
constexpr const char* kVerticalGap = "垂直间距编辑框";
constexpr const char* kTopMargin = "顶边位置编辑框";
constexpr const char* kLeftMargin = "左边位置编辑框";
constexpr const char* kColumns = "打印列数";
constexpr const char* kRows = "打印行数";
constexpr const char* kAuto = "自动计算选择框";
constexpr const char* kAlongRows = "水平排列单选框";
constexpr const char* kDownColumns = "垂直排列单选框";
constexpr const char* kMirror = "打印镜像选择框";
constexpr const char* kPortrait = "纵向单选框";
constexpr const char* kLandscape = "横向单选框";
constexpr const char* kPixelDriver = "像素驱动单选框";
constexpr const char* kResolution = "打印机分辨率组合框";
constexpr const char* kStart = "打印起始位置编辑框";
constexpr const char* kBorder = "打印边框选择框";
constexpr const char* kCopies = "单条复制编辑框";
constexpr const char* kQuantity = "标签数量编辑框";
constexpr const char* kCutLines = "打印裁切选择框";
constexpr const char* kCutPoints = "打印裁切点选择框";
constexpr const char* kPageNumbers = "打印页码";
constexpr const char* kPageHeader = "打印页眉";
constexpr const char* kHorizontalCorrection = "水平校正编辑框";
constexpr const char* kVerticalCorrection = "垂直校正编辑框";
constexpr const char* kHorizontalGapCorrection = "水平间距校正编辑框";
constexpr const char* kVerticalGapCorrection = "垂直间距校正编辑框";
constexpr const char* kSettingsCanvas = "画板1";
constexpr const char* kNewLabelCanvas = "画板3";
constexpr const char* kSettingsHint = "提示标签";
constexpr const char* kNewLabelHint = "警告标签";
constexpr const char* kLabelWidthBox = "标签宽度框";
constexpr const char* kLabelHeightBox = "标签高度框";
constexpr const char* kCornerBox = "标签圆角角度";
// The place in this list is the shape number stored in the label page, so the order matters.
constexpr std::array<const char*, 4> kShapeRadios = {"标签矩形单选框", "标签圆形单选框", "标签圆角矩形单选框",
                                                     "标签菱形单选框"};

// Converting a double outside the int range is undefined in C++, so the limits are tested before
// the cast. A value that is not finite gives 0.
int ClampInt(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  if (value <= -2147483648.0) return -2147483647 - 1;
  return int(value);
}

// 12.5 mm becomes 1250; anything finer than a hundredth is cut off.
int Hundredths(float millimetres) { return ClampInt(double(millimetres) * 100); }

// The selected resolution; 0 without the pixel driver or a selection.
int ResolutionOf(const LayoutForm& form) {
  return form.IsChecked(kPixelDriver) ? PrintRes_AtIndex(form.Selection(kResolution)) : 0;
}

// The fields both windows read the same way.
void ReadCommonFields(const LayoutForm& form, PrintSettings& p) {
  // Only the ordinary printer's button decides: when it is not checked, the kind is 1.
  p.printerKind = form.IsChecked(kOrdinaryPrinter) ? 0 : 1;
  p.paperIndex = form.Selection(kPaperCombo);
  p.paperWidth = float(Number_ReadTyped(form.GetText(kPaperWidth)));
  p.paperHeight = float(Number_ReadTyped(form.GetText(kPaperHeight)));
  p.horizontalGap = float(Number_ReadTyped(form.GetText(kHorizontalGap)));
  p.verticalGap = float(Number_ReadTyped(form.GetText(kVerticalGap)));
  p.topMargin = float(Number_ReadTyped(form.GetText(kTopMargin)));
  p.leftMargin = float(Number_ReadTyped(form.GetText(kLeftMargin)));
  p.orientation = form.IsChecked(kPortrait) ? 0 : 1;
  p.mirror = form.IsChecked(kMirror);
  p.labelPrinterColumns = Layout_Integer(form, kColumns);
  // One box feeds both column counts. ShowRowsColumns later writes back the one that belongs to
  // the printer kind.
  p.columns = p.labelPrinterColumns;
  p.rows = Layout_Integer(form, kRows);
  p.autoRowsColumns = form.IsChecked(kAuto) ? 1 : 0;
  p.pixelDriver = form.IsChecked(kPixelDriver);
  p.designResolution = ResolutionOf(form);
}

// Paper controls by printer kind; for a label printer the strip's size from
// the label's size and the columns.
void UpdatePaperControls(LayoutForm& form, double labelWidth, const Text* heightText, double labelHeight) {
  if (!form.IsChecked(kLabelPrinter)) {
    form.SetEnabled(kPaperCombo, true);
    // The last entry of the paper list stands for a custom size, and only with it can the size
    // boxes be edited. In a list of 12 that is index 11.
    const bool custom = form.Selection(kPaperCombo) == form.ItemCount(kPaperCombo) - 1;
    form.SetEnabled(kPaperWidth, custom);
    form.SetEnabled(kPaperHeight, custom);
    return;
  }
  form.Select(kPaperCombo, form.ItemCount(kPaperCombo) - 1);
  form.SetEnabled(kPaperCombo, false);
  form.SetEnabled(kPaperWidth, false);
  form.SetEnabled(kPaperHeight, false);
  const double columns = Number_ReadTyped(form.GetText(kColumns));
  const double gap = Number_ReadTyped(form.GetText(kHorizontalGap));
  // A caller may have set the flag already, so the old value is put back instead of false.
  const bool was = form.updatingControls;
  form.updatingControls = true;
  // The strip holds the columns and the gaps between them: 3 columns of 30 with a gap of 2 give
  // 94.00.
  form.SetText(kPaperWidth, Layout_TwoDecimals(labelWidth * columns + gap * (columns - 1)));
  // A caller that passes the height as text gets it shown exactly as typed; otherwise the number
  // is written with two decimals.
  form.SetText(kPaperHeight, heightText ? *heightText : Layout_TwoDecimals(labelHeight));
  form.updatingControls = was;
}

void ShowRowsColumns(LayoutForm& form, const PrintSettings& p) {
  // This ends by clearing the flag, whatever it was before, so a caller that still needs it set
  // must call this last.
  form.updatingControls = true;
  const bool automatic = p.autoRowsColumns != 0;
  form.SetChecked(kAuto, automatic);
  // Automatic mode locks both boxes; turning it off does not unlock them here.
  if (automatic) {
    form.SetEnabled(kRows, false);
    form.SetEnabled(kColumns, false);
  }
  if (p.printerKind == 1) {
    form.SetText(kColumns, Layout_Whole(p.labelPrinterColumns));
    // A label printer's strip is one row, whatever the settings hold for rows.
    form.SetText(kRows, "1");
    form.SetEnabled(kRows, false);
  } else {
    form.SetText(kColumns, Layout_Whole(p.columns));
    form.SetText(kRows, Layout_Whole(p.rows));
  }
  form.updatingControls = false;
}

// The picture input from a window's controls and the given records.
LayoutPictureInput PictureInput(const PrintRun& run, const LayoutForm& form, const char* canvas, const PrintSettings& p,
                                const LabelPage& page) {
  // Lengths go in as whole hundredths of a millimetre. Columns and rows come from the run and not
  // from the boxes, so the layout must have been computed on that run first.
  LayoutPictureInput in;
  in.ordinaryPrinter = form.IsChecked(kOrdinaryPrinter);
  in.portrait = form.IsChecked(kPortrait);
  in.mirror = form.IsChecked(kMirror);
  in.alongRows = form.IsChecked(kAlongRows);
  in.canvasWidth = form.CanvasWidth(canvas);
  in.canvasHeight = form.CanvasHeight(canvas);
  in.paperWidth = Hundredths(p.paperWidth);
  in.paperHeight = Hundredths(p.paperHeight);
  in.labelWidth = Hundredths(page.width);
  in.labelHeight = Hundredths(page.height);
  in.leftMargin = Hundredths(p.leftMargin);
  in.topMargin = Hundredths(p.topMargin);
  in.horizontalGap = Hundredths(p.horizontalGap);
  in.verticalGap = Hundredths(p.verticalGap);
  in.labelPrinterColumns = p.labelPrinterColumns;
  in.shape = page.shape;
  in.cornerAngle = page.cornerAngle;
  in.columns = PrintEngine::GetColumns(run);
  in.rows = PrintEngine::GetRows(run);
  // One digit is measured, and the picture takes this width for each digit of a cell's number.
  in.digitExtent = form.TextExtent("1");
  return in;
}

void ShowPicture(LayoutForm& form, const char* canvas, const LayoutPictureInput& in) {
  LayoutPicture picture;
  if (PageLayout_MakePicture(in, picture)) {
    form.ShowPicture(canvas, &picture);
  } else {
    // A null picture tells the form that there is no page to show.
    form.ShowPicture(canvas, nullptr);
  }
}

// Puts the scratch records of the new-label window in place of the label's
// for the engine's computation, and back again.
class ScratchInPlace {
 public:
  // The constructor swaps the records in and the destructor swaps them back, also when the
  // computation throws. What was written to the document's records meanwhile ends up in the
  // scratch, and the label's own records return as they were. The scratch must not be read while
  // this object lives, since it then holds the label's records.
  explicit ScratchInPlace(LabelDocument& doc, NewLabelLayout& scratch) : scratch_(scratch), doc_(doc) { Swap(); }
  ~ScratchInPlace() { Swap(); }
  ScratchInPlace(LabelDocument& doc, const ScratchInPlace&) = delete;
  ScratchInPlace& operator=(const ScratchInPlace&) = delete;

 private:
  void Swap() {
    std::swap(doc_.printSettings, scratch_.settings);
    std::swap(doc_.labelPage, scratch_.page);
  }
  NewLabelLayout& scratch_;
  LabelDocument& doc_;
};

}  // namespace

void Layout_ShowA4AutoFit(LayoutForm& form) {
  // The same index picks the entry of the paper list and the preset's size, so both must keep the
  // same order.
  constexpr int kA4 = 4;
  form.Select("纸张组合框", kA4);
  form.SetEnabled("纸张宽度编辑框", false);
  form.SetEnabled("纸张高度编辑框", false);
  form.SetText("纸张宽度编辑框", Layout_TwoDecimals(kPaperPresets[kA4].width));
  form.SetText("纸张高度编辑框", Layout_TwoDecimals(kPaperPresets[kA4].height));
  form.SetChecked("自动计算选择框", true);
  form.SetEnabled("自动计算选择框", true);
  form.SetEnabled("打印行数", false);
  form.SetEnabled("打印列数", false);
  form.SetEnabled("水平排列单选框", true);
  form.SetEnabled("垂直排列单选框", true);
}

Text Layout_TwoDecimals(double value) {
  char buffer[64];
  // A value that is not finite shows as 0.00, and snprintf cuts off a number too long for the
  // buffer.
  std::snprintf(buffer, sizeof buffer, "%.2f", std::isfinite(value) ? value : 0.0);
  return buffer;
}

Text Layout_Whole(long long value) { return std::to_string(value); }

int Layout_Integer(const LayoutForm& form, const char* name) { return ClampInt(Number_ReadTyped(form.GetText(name))); }

int Layout_CornerFromText(Text corner) {
  // Spaces are taken out first, those between digits too, so "4 5" is read as 45.
  std::erase(corner, ' ');
  return ClampInt(Number_ReadTyped(corner));
}

PageLayoutHooks& PageLayout_Hooks() { return HookTable<PageLayoutHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPageLayoutHooksListed = (PageLayout_Hooks(), true);

// ---- The print settings window

void PageLayout_UpdatePaperControls(LabelDocument& doc, LayoutForm& form) {
  const LabelPage& page = doc.labelPage;
  // Without a height text, the label page's height is written with two decimals.
  UpdatePaperControls(form, page.width, nullptr, page.height);
}

void PageLayout_ReadFields(LabelDocument& doc, LayoutForm& form) {
  const float paperWidth = float(Number_ReadTyped(form.GetText(kPaperWidth)));
  const float paperHeight = float(Number_ReadTyped(form.GetText(kPaperHeight)));
  // The hook is optional and gets the typed paper size before the settings are changed.
  if (const auto& set = PageLayout_Hooks().setPaperSize) set(paperWidth, paperHeight);
  PrintSettings& p = doc.printSettings;
  ReadCommonFields(form, p);
  // For printer kind 1 the box is ignored and the start is 1.
  p.startPosition = p.printerKind == 1 ? 1 : Layout_Integer(form, kStart);
  // With neither arrangement button checked this gives 1, whereas the new-label window gives 0.
  p.arrangement = form.IsChecked(kAlongRows) ? 0 : 1;
  p.printBorder = form.IsChecked(kBorder);
  const int copies = Layout_Integer(form, kCopies);
  // Zero, negative or unreadable copies that come out as 0 count as one copy.
  p.copies.copiesPerRecord = copies <= 0 ? 1 : copies;
  p.quantity = Layout_Integer(form, kQuantity);
  p.printCutLines = form.IsChecked(kCutLines);
  p.printCutPoints = form.IsChecked(kCutPoints);
  p.pageNumbersOn = form.IsChecked(kPageNumbers) ? 1 : 0;
  p.pageHeaderOn = form.IsChecked(kPageHeader) ? 1 : 0;
  p.horizontalCorrection = float(Number_ReadTyped(form.GetText(kHorizontalCorrection)));
  p.verticalCorrection = float(Number_ReadTyped(form.GetText(kVerticalCorrection)));
  p.horizontalGapCorrection = float(Number_ReadTyped(form.GetText(kHorizontalGapCorrection)));
  p.verticalGapCorrection = float(Number_ReadTyped(form.GetText(kVerticalGapCorrection)));
}

// Two pages of 12 cells with 20 labels in all read, untranslated, "可以打印 2 页/每页 12 个( 共 20 个)".
Text PageLayout_FitHint(bool labelPrinter, int pages, long long cells, long long total) {
  return Tr("可以打印 ") + Layout_Whole(pages) + Tr(labelPrinter ? " 排/每排 " : " 页/每页 ") + Layout_Whole(cells) +
         Tr(" 个( ") + Tr("共 ") + Layout_Whole(total) + Tr(" 个)");
}

void PageLayout_ComputeFit(PrintRun& run, LabelDocument& doc, LayoutForm& form, const PrintJobData& data) {
  // Setting a text or a check below may call back into this function; the flag stops that second
  // run.
  if (form.updatingControls) return;
  // This must come before the fields are read: for a label printer it writes the strip's size into
  // the paper boxes, and the next call reads it from there.
  PageLayout_UpdatePaperControls(doc, form);
  PageLayout_ReadFields(doc, form);
  form.updatingControls = true;
  PrintSettings& p = doc.printSettings;
  const bool labelPrinter = form.IsChecked(kLabelPrinter);
  if (p.printerKind == 1) {
    // Only the box needs the change, because reading the fields has already stored start position
    // 1 for this printer kind.
    if (form.GetText(kColumns) == "1" || Number_ReadTyped(form.GetText(kStart)) - Number_ReadTyped(form.GetText(kColumns)) > kJobTolerance)
      form.SetText(kStart, "1");
    PrintEngine::SetParamsFromSettings(run, doc, p.quantity);
  } else {
    // The start position is brought inside the page before the engine
    // gets it, so the page count and the picture agree with the box.
    const long long cells = (long long)Layout_Integer(form, kColumns) * Layout_Integer(form, kRows);
    // On a page of 3 by 4 cells a typed start of 15 becomes 12. The box is then read again, so the
    // settings hold what it shows.
    if (double(p.startPosition) - double(cells) > kJobTolerance) form.SetText(kStart, Layout_Whole(cells));
    p.startPosition = Layout_Integer(form, kStart);
    PrintEngine::SetParamsFromSettings(run, doc, p.quantity);
  }
  int total = 0;
  // The layout works on the run, so its parameters must be set from the settings before this call.
  // A negative result means no usable quantity, 0 that no label fits, and any other the number of
  // pages.
  const int pages = PrintEngine::ComputeLayout(run, doc, total, data);
  if (pages < 0) {
    // No valid quantity (or no positive copies total): the old picture stays.
    form.SetText(kSettingsHint, Tr("打印数量无效！"));
    // This early way out must clear the flag too, or each later fit would return at once.
    form.updatingControls = false;
    return;
  }
  LayoutPictureInput in = PictureInput(run, form, kSettingsCanvas, p, doc.labelPage);
  if (pages == 0) {
    form.SetText(kSettingsHint, Tr("警告： 纸张尺寸小于标签尺寸！"));
    in.columns = 0;  // the engine keeps the last layout; this paper holds none
    in.rows = 0;
  } else {
    run.settingsWindowTotal = total;
    const long long cells = (long long)PrintEngine::GetColumns(run) * PrintEngine::GetRows(run);
    form.SetText(kSettingsHint, PageLayout_FitHint(labelPrinter, pages, cells, total));
    // The start position cannot lie beyond the page's cells; the spin box takes an int, so the
    // count is capped to its range.
    form.SetSpinMaximum(kStart, cells > 2147483647LL ? 2147483647 : int(cells));
  }
  in.startPosition = p.startPosition;
  // When nothing fits, this is still the total of the last fit; with no columns and rows the
  // picture gets no cells from it.
  in.labels = run.settingsWindowTotal;
  // Pending events run while the flag is still set, so an edit handled here cannot start a fit
  // inside this one.
  form.ProcessEvents();
  ShowPicture(form, kSettingsCanvas, in);
  ShowRowsColumns(form, p);
  form.updatingControls = false;
}

// ---- The new-label window

void NewLabelLayout_UpdatePaperControls(LayoutForm& form) {
  const bool was = form.updatingControls;
  form.updatingControls = true;
  // The label's height is passed on as typed, so the paper height box repeats it without
  // reformatting.
  const Text height = form.GetText(kLabelHeightBox);
  UpdatePaperControls(form, Number_ReadTyped(form.GetText(kLabelWidthBox)), &height, 0);
  form.updatingControls = was;
}

void NewLabelLayout_ReadFields(LayoutForm& form, NewLabelLayout& scratch) {
  // Starts from fresh settings, so whatever this window has no control for goes back to its
  // default on each read.
  PrintSettings p;
  ReadCommonFields(form, p);
  p.arrangement = form.IsChecked(kDownColumns) ? 1 : 0;
  p.startPosition = 1;
  p.quantity = 1;
  p.copies.copiesPerRecord = 1;
  scratch.settings = std::move(p);
}

void NewLabelLayout_ComputeFit(LabelDocument& doc, LayoutForm& form, NewLabelLayout& scratch) {
  if (form.updatingControls) return;
  NewLabelLayout_UpdatePaperControls(form);
  NewLabelLayout_ReadFields(form, scratch);
  LabelPage& page = scratch.page;
  page.width = float(Number_ReadTyped(form.GetText(kLabelWidthBox)));
  page.height = float(Number_ReadTyped(form.GetText(kLabelHeightBox)));
  // The first checked button wins; with none checked the page keeps its earlier shape.
  for (int shape = 0; shape < int(kShapeRadios.size()); ++shape) {
    if (form.IsChecked(kShapeRadios[std::size_t(shape)])) {
      page.shape = shape;
      break;
    }
  }
  // The corner box counts for this shape alone; other shapes leave the earlier angle untouched.
  if (page.shape == kShapeRoundedRectangle) {
    page.cornerAngle = Layout_CornerFromText(form.GetText(kCornerBox));
  }
  int pages = 0;
  // A label and its gap of no size (or less) fit nothing, whatever the
  // counts would come out as.
  const bool sized = double(page.width) + scratch.settings.horizontalGap > kJobTolerance &&
                     double(page.height) + scratch.settings.verticalGap > kJobTolerance;
  // The layout arithmetic of a job on a run of its own: no job is made.
  PrintRun run;
  // With no size, pages stays 0 and the hint about the paper size is shown without asking the
  // engine.
  if (sized) {
    // The block ends the swap before the code below reads the scratch again. Inside it
    // doc.printSettings means the scratch settings, which is why the quantity is taken from there.
    ScratchInPlace inPlace(doc, scratch);
    PrintEngine::SetParamsFromSettings(run, doc, doc.printSettings.quantity);
    int total = 0;
    // A label not made yet takes no data.
    pages = PrintEngine::ComputeLayout(run, doc, total, PrintJobData{});
  }
  if (pages < 0) {
    form.SetText(kNewLabelHint, Tr("打印数量无效！"));
    form.SetVisible(kNewLabelHint, true);
  } else if (pages == 0) {
    form.SetText(kNewLabelHint, Tr("纸张尺寸小于标签尺寸！"));
    form.SetVisible(kNewLabelHint, true);
  } else {
    form.SetVisible(kNewLabelHint, false);
    // Drawn only when something fits; in the two other cases the earlier picture stays beside the
    // hint.
    NewLabelLayout_DrawPreview(run, form, scratch, (long long)PrintEngine::GetColumns(run) * PrintEngine::GetRows(run));
    NewLabelLayout_ShowRowsColumns(form, scratch.settings);
  }
}

void NewLabelLayout_DrawPreview(const PrintRun& run, LayoutForm& form, const NewLabelLayout& scratch, long long cells) {
  LayoutPictureInput in = PictureInput(run, form, kNewLabelCanvas, scratch.settings, scratch.page);
  // This window shows how many labels a page holds, so the cells are numbered from 1 to the full
  // count, with no regard to a quantity.
  in.numberEveryCell = true;
  in.startPosition = 1;
  in.labels = cells;
  ShowPicture(form, kNewLabelCanvas, in);
}

void NewLabelLayout_ShowRowsColumns(LayoutForm& form, const PrintSettings& settings) {
  ShowRowsColumns(form, settings);
}

// ---- The picture

bool PageLayout_MakePicture(const LayoutPictureInput& in, LayoutPicture& out) {
  // Cleared first, so a false return leaves no cells of an earlier picture.
  out = LayoutPicture{};
  // The second argument is 1 for horizontal lengths and 2 for vertical ones.
  const double PW = Units_Convert(in.paperWidth, 1);
  const double PH = Units_Convert(in.paperHeight, 2);
  const double LW = Units_Convert(in.labelWidth, 1);
  const double LH = Units_Convert(in.labelHeight, 2);
  const double ML = Units_Convert(in.leftMargin, 1);
  const double MT = Units_Convert(in.topMargin, 2);
  const double GH = Units_Convert(in.horizontalGap, 1);
  const double GV = Units_Convert(in.verticalGap, 2);

  // Screen pixels per picture pixel; a paper or canvas of no size has no
  // page to show.
  double scale = 0;
  double lw = 0, lh = 0, pw = 0, ph = 0;
  if (in.ordinaryPrinter) {
    out.background = kWhite;
    const int side = in.portrait ? in.canvasWidth : in.canvasHeight;
    if (side <= 0) return false;
    // In portrait the paper's width fills the canvas width. A converted width of 800 on a canvas
    // of 200 gives a scale of 4, and a label 100 wide becomes 25 pixels. Otherwise the paper's
    // height is fitted to the canvas height.
    scale = (in.portrait ? PW : PH) / side;
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    lw = std::trunc(LW / scale);
    lh = std::trunc(LH / scale);
    pw = std::trunc(PW / scale);
    ph = std::trunc(PH / scale);
  } else {
    out.background = kStripGrey;
    // Fewer than one column counts as one, so the strip always has a label to show.
    const double n = in.labelPrinterColumns < 1 ? 1 : in.labelPrinterColumns;
    const double gaps = (n - 1) * GH;
    const int side = in.portrait ? in.canvasWidth : in.canvasHeight;
    if (side <= 0) return false;
    scale = (in.portrait ? LW * n + gaps : LH) / side;
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    lw = std::trunc(LW / scale);
    lh = std::trunc(LH / scale);
    ph = lh;
    // Built from the label width already cut to whole pixels, so the strip matches the cells
    // drawn: 3 labels of 30.7 pixels take 90, and the gaps are added to that.
    pw = std::trunc(n * lw + gaps / scale);
  }
  // In landscape the page is turned, so its two sides change places.
  const double shownWidth = in.portrait ? pw : ph;
  const double shownHeight = in.portrait ? ph : pw;
  // Clamped before the cast, so a huge paper cannot overflow the int or ask for a picture larger
  // than the limit.
  auto side = [](double v) { return int(std::clamp(v, 0.0, double(kLayoutPictureMaxSide))); };
  out.width = side(shownWidth);
  out.height = side(shownHeight);
  if (out.width <= 0 || out.height <= 0) return false;
  out.labelWidth = ClampInt(lw);
  out.labelHeight = ClampInt(lh);
  out.shape = in.shape;
  out.cornerRadius = in.cornerAngle / scale;

  const double tw = in.digitExtent[0];
  const double th = in.digitExtent[1];
  const double gh = std::trunc(GH / scale);
  const double gv = std::trunc(GV / scale);
  const double x0 = std::trunc(ML / scale);
  const double y0 = std::trunc(MT / scale);
  const double pitchX = lw + gh;
  const double pitchY = lh + gv;
  // The left margin is taken from the right side when mirrored, and the columns run leftwards from
  // there.
  const double mirrorEdge = shownWidth - x0;
  auto cellX = [&](long long c) {
    // With a width of 200, margin 10, label 50 and gap 5, mirrored columns start at 140 and 85,
    // unmirrored ones at 10 and 65.
    return in.mirror ? std::trunc(mirrorEdge - lw * double(c + 1) - gh * double(c)) : std::trunc(x0 + pitchX * double(c));
  };
  auto cellY = [&](long long r) { return std::trunc(y0 + pitchY * double(r)); };

  // Only the columns and rows that reach into the picture are visited; the
  // cell numbers still count every cell of the page in fill order.
  const long long columns = std::max(in.columns, 0);
  const long long rows = std::max(in.rows, 0);
  auto visible = [](long long count, double origin, double pitch, double extent) {
    // Without a positive pitch the cells do not move on and no reach can be worked out, so the
    // count is just limited.
    if (pitch <= 0) return std::min<long long>(count, kLayoutPictureMaxSide);
    // With origin 10, pitch 55 and extent 200 the reach is 3 + 1 = 4: cells start at 10, 65, 120
    // and 175, and the fifth at 230 is outside. The cap of 1e12 keeps the cast to an integer in
    // range.
    const double reach = std::floor((extent - origin) / pitch) + 1;
    return std::clamp<long long>(reach < 0 ? 0 : (long long)std::min(reach, 1e12), 0, count);
  };
  // Mirrored columns leave the picture at its left edge, so the same formula runs with the signs
  // turned: it counts columns whose right edge has not passed 0. An edge at 190 and a pitch of 55
  // give 4, the last one partly cut off.
  const long long shownColumns = in.mirror ? visible(columns, -mirrorEdge, pitchX, 0)
                                           : visible(columns, x0, pitchX, out.width);
  const long long shownRows = visible(rows, y0, pitchY, out.height);
  const long long first = in.numberEveryCell ? 1 : in.startPosition;
  // Start position 3 with 5 labels fills cells 3 to 7, which are shown as 1 to 5.
  const long long last = in.numberEveryCell ? in.labels : in.startPosition + in.labels - 1;

  auto visit = [&](long long r, long long c) {
    // On 4 columns by 3 rows, the cell at row 1, column 2 is number 7 along the rows and number 8
    // down the columns. The full row or column length is used, so cells outside the picture still
    // count.
    const long long j = in.alongRows ? r * columns + c + 1 : c * rows + r + 1;
    // False ends the whole walk, which is right because numbers only rise from here on; blank
    // cells before the first are merely passed over.
    if (j > last) return false;
    if (j < first) return true;
    LayoutPicture::Cell cell;
    cell.x = ClampInt(cellX(c));
    cell.y = ClampInt(cellY(r));
    cell.number = j - first + 1;
    const double digits = double(Layout_Whole(cell.number).size());
    // Centres the number: two digits of 6 pixels in a label of 50 start 19 pixels from its left
    // side.
    cell.textX = ClampInt(cell.x + (lw - std::trunc(tw * digits)) / 2);
    cell.textY = ClampInt(cell.y + (lh - th) / 2);
    out.cells.push_back(cell);
    // The cell that reaches the limit is still kept, and the picture made so far counts as
    // complete.
    return (long long)out.cells.size() < kMaxPictureCells;
  };
  // The loops must run in fill order, since visit stops everything at the first number past the
  // last label.
  if (in.alongRows) {
    for (long long r = 0; r < shownRows; ++r)
      for (long long c = 0; c < shownColumns; ++c)
        if (!visit(r, c)) return true;
  } else {
    for (long long c = 0; c < shownColumns; ++c)
      for (long long r = 0; r < shownRows; ++r)
        if (!visit(r, c)) return true;
  }
  return true;
}

}  // namespace kv
