// The page-layout group shared by the print settings window and the
// new-label window: store the layout controls into print settings, hand
// them to the engine, let it work out how many labels fit, say so in the
// hint line and draw a small picture of one page with its labels.
//
// The routines know the windows only through LayoutForm, the controls by
// their names, so they run and are tested without widgets. The print
// settings variants work on the label's current print settings and label
// page; the new-label variants work on a scratch NewLabelLayout that the
// window makes current only when it is confirmed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/common_records.h"
#include "model/label_page.h"
#include "model/print_settings.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

struct PrintJobData;
struct PrintRun;

// A picture of one page: its size in screen pixels, and the label cells
// drawn on it in fill order with their numbers.
struct LayoutPicture {
  struct Cell {
    int x = 0;  // top-left corner of the label outline
    int y = 0;
    long long number = 0;  // the label number written in the cell
    int textX = 0;
    int textY = 0;
    bool operator==(const Cell&) const = default;
  };
  int width = 0;
  int height = 0;
  Colour background = 0xFFFFFF;
  int labelWidth = 0;
  int labelHeight = 0;
  std::int32_t shape = kShapeRectangle;
  double cornerRadius = 0;  // rounded rectangle, pixels
  std::vector<Cell> cells;
};

// The controls of a layout window, by their object names (UTF-8 literals);
// texts are GBK. A control the window lacks reads as empty / unchecked /
// no selection and ignores writes.
class LayoutForm {
 public:
  virtual ~LayoutForm() = default;
  virtual bool IsChecked(const char* name) const = 0;
  virtual void SetChecked(const char* name, bool on) = 0;
  virtual Text GetText(const char* name) const = 0;
  virtual void SetText(const char* name, const Text& text) = 0;
  virtual bool IsEnabled(const char* name) const = 0;
  virtual void SetEnabled(const char* name, bool on) = 0;
  virtual void SetVisible(const char* name, bool on) = 0;
  // Combo boxes: the selected item (-1 none), the item count, selecting.
  virtual int Selection(const char* name) const = 0;
  virtual int ItemCount(const char* name) const = 0;
  virtual void Select(const char* name, int index) = 0;
  // Upper limit of an edit box's spinner.
  virtual void SetSpinMaximum(const char* name, int maximum) = 0;
  // Size of a picture canvas, pixels.
  virtual int CanvasWidth(const char* name) const = 0;
  virtual int CanvasHeight(const char* name) const = 0;
  // Width and height of a text on the off-screen canvas 后台画板.
  virtual std::array<int, 2> TextExtent(const Text& text) const = 0;
  // Shows a page picture on a canvas; nullptr clears the canvas.
  virtual void ShowPicture(const char* name, const LayoutPicture* picture) = 0;
  virtual void ProcessEvents() {}

  // Set while the window's controls are filled: the changes this makes
  // refit nothing.
  bool updatingControls = false;
};

// The paper list of 纸张组合框: names and sizes in millimetres; the last
// item is the custom size, typed into the size boxes.
struct PaperPreset {
  const char* name;
  float width;
  float height;
};
inline constexpr std::array<PaperPreset, 10> kPaperPresets = {{
    {"Letter", 215.9f, 279.4f},
    {"Tobloid", 279.4f, 431.8f},
    {"legal", 215.9f, 355.6f},
    {"A3", 297.0f, 420.0f},
    {"A4", 210.0f, 297.0f},
    {"A5", 148.0f, 210.0f},
    {"B4(JIS)", 257.0f, 364.0f},
    {"B5(JIS)", 182.0f, 257.0f},
    {"Japanese Postcard", 100.0f, 148.0f},
    {"自定义", 0.0f, 0.0f},
}};
inline constexpr int kPaperCustomIndex = int(kPaperPresets.size()) - 1;

// Texts of numbers in the boxes: two decimals for lengths, whole numbers
// for counts. A box's number is read by Number_ReadTyped (number_read.h).
Text Layout_TwoDecimals(double value);
Text Layout_Whole(long long value);
// An ordinary printer's page: A4 chosen with its size shown (the size boxes
// closed), the automatic fit on and the arrangement open to choose.
void Layout_ShowA4AutoFit(LayoutForm& form);
// A box's number truncated and clamped to int.
int Layout_Integer(const LayoutForm& form, const char* name);
// The corner of a rounded label typed in its box: the number with the blanks
// taken out, truncated and clamped to int (0 when there is none).
int Layout_CornerFromText(Text corner);

// What the layout needs of the designer (empty outside it).
struct PageLayoutHooks {
  // The page view's paper size, millimetres (PageView::SetPaperSize).
  std::function<void(float width, float height)> setPaperSize;

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(setPaperSize)};
  }
};
PageLayoutHooks& PageLayout_Hooks();

// ---- The print settings window

void PageLayout_UpdatePaperControls(LabelDocument& doc, LayoutForm& form);
// Stores the controls into the current print settings (sub-records stay).
void PageLayout_ReadFields(LabelDocument& doc, LayoutForm& form);
// The whole refresh on the window's run, the copies field summed by the
// job's data reader; nothing while the form's updatingControls is set.
void PageLayout_ComputeFit(PrintRun& run, LabelDocument& doc, LayoutForm& form, const PrintJobData& data);

// The fit line of 提示标签 for a page count, cells per page and total.
Text PageLayout_FitHint(bool labelPrinter, int pages, long long cells, long long total);

// ---- The new-label window

// The scratch records of the new-label window.
struct NewLabelLayout {
  PrintSettings settings;
  LabelPage page;
};

void NewLabelLayout_UpdatePaperControls(LayoutForm& form);
// A fresh record filled from the window's layout controls into the scratch.
void NewLabelLayout_ReadFields(LayoutForm& form, NewLabelLayout& scratch);
// The refresh of the new-label window: scratch records only. Nothing while the
// form's updatingControls is set.
void NewLabelLayout_ComputeFit(LabelDocument& doc, LayoutForm& form, NewLabelLayout& scratch);
// The picture on 画板3 of the run's layout: every cell of a page numbered,
// up to cells.
void NewLabelLayout_DrawPreview(const PrintRun& run, LayoutForm& form, const NewLabelLayout& scratch, long long cells);
void NewLabelLayout_ShowRowsColumns(LayoutForm& form, const PrintSettings& settings);

// ---- The picture itself

struct LayoutPictureInput {
  bool ordinaryPrinter = true;
  bool portrait = true;
  bool mirror = false;
  bool alongRows = true;
  int canvasWidth = 0;
  int canvasHeight = 0;
  // Lengths in hundredths of a millimetre (truncated), turned into screen
  // pixels by Units_Convert.
  int paperWidth = 0;
  int paperHeight = 0;
  int labelWidth = 0;
  int labelHeight = 0;
  int leftMargin = 0;
  int topMargin = 0;
  int horizontalGap = 0;
  int verticalGap = 0;
  int labelPrinterColumns = 1;
  std::int32_t shape = kShapeRectangle;
  int cornerAngle = 0;
  int columns = 0;
  int rows = 0;
  std::array<int, 2> digitExtent{};  // width and height of "1"
  // Cells before startPosition stay empty; numbering starts at 1 there and
  // ends after `labels` labels. With numberEveryCell (the new-label window)
  // every cell is numbered from 1 and the walk ends after `labels` cells.
  long long startPosition = 1;
  long long labels = 0;
  bool numberEveryCell = false;
};

// The largest side of a page picture, pixels; larger pages are cut there.
inline constexpr int kLayoutPictureMaxSide = 4096;

// The page picture, or false when there is no page to show (a paper or
// canvas of no size).
bool PageLayout_MakePicture(const LayoutPictureInput& in, LayoutPicture& out);

}  // namespace kv
