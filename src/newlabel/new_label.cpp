/*
 * Moves label settings between the settings file, the new-label window's boxes and a document.
 * Loading fills the boxes from the stored keys, and saving writes them back under the same keys. A
 * blank label is built from the boxes as one StoredLabel and handed on to start the document; a
 * template is read from its file into the same kind of record. Boxes hold GBK and the settings
 * file UTF-8, so box texts are converted on the way across. The password trimming here also serves
 * the label properties.
 */
#include "newlabel/new_label.h"

#include <cmath>
#include <cstdlib>

#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "editing/clipboard.h"
#include "model/app_services.h"
#include "model/printer_resolutions.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/ini.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printjob/printer_services.h"
#include "storage/stored_label.h"
#include "storage/label_file_info.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

constexpr const char* kNoStartWindow = "启动时不再显示";
constexpr const char* kOrdinaryPrinter = "普通打印机单选框";
constexpr const char* kLabelPrinter = "标签打印机单选框";
constexpr const char* kPaperCombo = "纸张组合框";
constexpr const char* kPaperWidth = "纸张宽度编辑框";
constexpr const char* kPaperHeight = "纸张高度编辑框";
constexpr const char* kPortrait = "纵向单选框";
constexpr const char* kLandscape = "横向单选框";
constexpr const char* kTopMargin = "顶边位置编辑框";
constexpr const char* kLeftMargin = "左边位置编辑框";
constexpr const char* kAlongRows = "水平排列单选框";
constexpr const char* kDownColumns = "垂直排列单选框";
constexpr const char* kMirror = "打印镜像选择框";
constexpr const char* kStandardDriver = "标准驱动单选框";
constexpr const char* kPixelDriver = "像素驱动单选框";
constexpr const char* kResolution = "打印机分辨率组合框";
constexpr const char* kLabelWidth = "标签宽度框";
constexpr const char* kLabelHeight = "标签高度框";
constexpr const char* kHorizontalGap = "水平间距编辑框";
constexpr const char* kVerticalGap = "垂直间距编辑框";
constexpr const char* kColumns = "打印列数";
constexpr const char* kRows = "打印行数";
constexpr const char* kAuto = "自动计算选择框";
constexpr const char* kCorner = "标签圆角角度";
constexpr const char* kCornerCaption = "标签圆角";
constexpr const char* kOrientationFrame = "纸张方向外形框";
constexpr const char* kDescription = "作品说明编辑框";
constexpr const char* kShowTip = "标签打开时提示";
constexpr const char* kPassword1 = "密码编辑框1";
// The index is the shape code: CheckedShape returns it, saving stores it under "shape" and loading
// picks the button by it. Reordering the names would change what stored settings mean.
constexpr const std::array<const char*, 4> kShapes = {"标签矩形单选框", "标签圆形单选框", "标签圆角矩形单选框",
                                                      "标签菱形单选框"};

std::string Read(const char* section, const char* key, const char* def) {
  return Ini_ReadString(Paths_SettingsFile(), section, key, def);
}
std::string ReadNewsice(const char* key, const char* def) { return Read("Newsice", key, def); }
void WriteNewsice(const char* key, const std::string& value) {
  Ini_WriteString(Paths_SettingsFile(), "Newsice", key, value);
}

// A flag key counts as on when its text is not "0".
bool Flag(const char* key, const char* def) { return ReadNewsice(key, def) != "0"; }

// Texts of the boxes go into the settings as UTF-8, exactly as shown.
std::string BoxText(const LayoutForm& form, const char* name) { return Text_GbkToUtf8(form.GetText(name)); }
void SetBox(LayoutForm& form, const char* name, const std::string& utf8) { form.SetText(name, Text_Utf8ToGbk(utf8)); }

// The shape of the checked shape button; -1 when none is checked.
int CheckedShape(const LayoutForm& form) {
  for (std::size_t i = 0; i < kShapes.size(); ++i)
    if (form.IsChecked(kShapes[i])) return int(i);
  return -1;
}

// Holds updatingControls on for as long as the object lives, so an early return releases it too.
// The end sets false rather than the earlier value, so one must not be made inside another's
// scope.
struct Suppressed {
  explicit Suppressed(LayoutForm& form) : form_(form) { form_.updatingControls = true; }
  ~Suppressed() { form_.updatingControls = false; }
  Suppressed(const Suppressed&) = delete;
  Suppressed& operator=(const Suppressed&) = delete;

 private:
  LayoutForm& form_;
};

// The current date and time as a new label records it.
Text NowText() { return Lang_Translate(LabelFile_NowText()); }

}  // namespace

// Strips ordinary and full-width blanks from both ends and keeps those inside: " a b " has begin 1
// and end 4 and gives "a b". Blanks alone, or nothing, give the empty text.
Text Password_TrimBlanks(const Text& typed) {
  // Walked character by character, so the second byte of a character and
  // the first of the next are never taken for a full-width blank.
  const std::size_t n = typed.size();
  auto isFullBlank = [&](std::size_t i) { return i + 1 < n && typed[i] == '\xA1' && typed[i + 1] == '\xA1'; };
  std::size_t i = 0;
  while (i < n && (typed[i] == ' ' || isFullBlank(i))) i += typed[i] == ' ' ? 1 : 2;
  const std::size_t begin = i;
  std::size_t end = i;
  while (i < n) {
    const std::size_t length = Gbk_CharLength(typed, i);
    const bool blank = length == 1 ? typed[i] == ' ' : isFullBlank(i);
    i += length;
    // The end moves only past a character that is not blank, so trailing blanks are left behind it
    // while inner ones are taken in by the next character.
    if (!blank) end = i;
  }
  return typed.substr(begin, end - begin);
}

bool Text_IsBlank(const Text& text) { return Password_TrimBlanks(text).empty(); }

void NewLabelWindow_LoadDefaults(LayoutForm& form) {
  Suppressed suppressed(form);
  form.SetChecked(kNoStartWindow, Read("Open", "newfiles", "0") != "0");
  form.Select(kPaperCombo, Number_Clamp32(Number_LeadingWhole(ReadNewsice("paper1", "4"), NumberBlanks::kWhitespace).value));
  SetBox(form, kPaperWidth, ReadNewsice("paper2", "210.00"));
  SetBox(form, kPaperHeight, ReadNewsice("paper3", "297.00"));
  // The last item of the list is the custom size, the only one whose width and height can be
  // typed; with 10 items that is index 9.
  const bool custom = std::fabs(form.Selection(kPaperCombo) - (form.ItemCount(kPaperCombo) - 1)) <= 1e-7;
  form.SetEnabled(kPaperWidth, custom);
  form.SetEnabled(kPaperHeight, custom);
  const bool landscape = Flag("paper4", "0");
  form.SetChecked(kPortrait, !landscape);
  form.SetChecked(kLandscape, landscape);
  SetBox(form, kTopMargin, ReadNewsice("paper5", "0.00"));
  SetBox(form, kLeftMargin, ReadNewsice("paper6", "0.00"));
  const bool down = Flag("paper7", "0");
  form.SetChecked(kAlongRows, !down);
  form.SetChecked(kDownColumns, down);
  form.SetChecked(kMirror, Flag("paper8", "0"));

  const bool labelPrinter = Flag("paper0", "0");
  form.SetChecked(kOrdinaryPrinter, !labelPrinter);
  form.SetChecked(kLabelPrinter, labelPrinter);
  form.SetEnabled(kOrientationFrame, !labelPrinter);
  form.SetEnabled(kAlongRows, !labelPrinter);
  form.SetEnabled(kDownColumns, !labelPrinter);
  // A label printer is held to portrait, so this overrules the paper4 value set above.
  if (labelPrinter) {
    form.SetChecked(kLandscape, false);
    form.SetChecked(kPortrait, true);
    form.SetEnabled(kAuto, false);
  }

  // The resolution comes from the shared state, not from the settings file; 0 means none is set
  // and selects nothing.
  form.Select(kResolution, state().printerResolution == 0 ? -1 : PrintRes_ExactIndex(state().printerResolution));
  const bool pixel = Flag("PrintQD", "0");
  form.SetChecked(kStandardDriver, !pixel);
  form.SetChecked(kPixelDriver, pixel);
  form.SetEnabled(kResolution, pixel);

  SetBox(form, kLabelWidth, ReadNewsice("width", "90.00"));
  SetBox(form, kLabelHeight, ReadNewsice("high", "55.00"));
  SetBox(form, kHorizontalGap, ReadNewsice("jianju", "2.00"));
  SetBox(form, kVerticalGap, ReadNewsice("hangju", "2.00"));
  SetBox(form, kColumns, ReadNewsice("lieshu", "1"));
  SetBox(form, kRows, ReadNewsice("hangshu", "1"));

  // Stricter than Flag: only the text "1" turns this on, where Flag would take any text but "0".
  const bool automatic = ReadNewsice("AutoLH", "1") == "1";
  form.SetChecked(kAuto, automatic);
  form.SetEnabled(kColumns, !automatic);
  form.SetEnabled(kRows, !automatic);
  // This has to follow the block above, which would enable the rows box again when automatic is
  // off. A label printer is given one row whatever hangshu says.
  if (labelPrinter) {
    form.SetEnabled(kRows, false);
    form.SetText(kRows, "1");
  }

  form.SetEnabled(kCorner, false);
  form.SetEnabled(kCornerCaption, false);
  // All four are cleared first, so an unknown stored code leaves none checked; NewLabel_MakeBlank
  // then falls back to a rectangle.
  for (const char* shape : kShapes) form.SetChecked(shape, false);
  switch (Number_Clamp32(Number_LeadingWhole(ReadNewsice("shape", "0"), NumberBlanks::kWhitespace).value)) {
    case 0: form.SetChecked(kShapes[0], true); break;
    case 1: form.SetChecked(kShapes[1], true); break;
    case 3: form.SetChecked(kShapes[3], true); break;
    case 2:
      form.SetEnabled(kCorner, true);
      form.SetEnabled(kCornerCaption, true);
      form.SetChecked(kShapes[2], true);
      SetBox(form, kCorner, ReadNewsice("shapejd", "20"));
      break;
    default: break;
  }
}

void NewLabelWindow_SaveDefaults(const LayoutForm& form) {
  Ini_WriteString(Paths_SettingsFile(), "Open", "newfiles", form.IsChecked(kNoStartWindow) ? "1" : "0");
  // With neither printer button checked this stores "1", a label printer; paper4 and paper7 lean
  // to "1" the same way.
  WriteNewsice("paper0", form.IsChecked(kOrdinaryPrinter) ? "0" : "1");
  WriteNewsice("PrintQD", form.IsChecked(kPixelDriver) ? "1" : "0");
  WriteNewsice("width", BoxText(form, kLabelWidth));
  WriteNewsice("high", BoxText(form, kLabelHeight));
  WriteNewsice("jianju", BoxText(form, kHorizontalGap));
  WriteNewsice("hangju", BoxText(form, kVerticalGap));
  WriteNewsice("lieshu", BoxText(form, kColumns));
  WriteNewsice("hangshu", BoxText(form, kRows));
  WriteNewsice("AutoLH", form.IsChecked(kAuto) ? "1" : "0");
  const int shape = CheckedShape(form);
  // With no shape checked, the stored shape and corner stay as they were. The corner is written
  // only for a rounded rectangle, so its last angle is kept while other shapes are in use.
  if (shape >= 0) {
    WriteNewsice("shape", std::to_string(shape));
    if (shape == kShapeRoundedRectangle) WriteNewsice("shapejd", BoxText(form, kCorner));
  }
  WriteNewsice("paper1", std::to_string(form.Selection(kPaperCombo)));
  WriteNewsice("paper2", BoxText(form, kPaperWidth));
  WriteNewsice("paper3", BoxText(form, kPaperHeight));
  WriteNewsice("paper4", form.IsChecked(kPortrait) ? "0" : "1");
  WriteNewsice("paper5", BoxText(form, kTopMargin));
  WriteNewsice("paper6", BoxText(form, kLeftMargin));
  WriteNewsice("paper7", form.IsChecked(kAlongRows) ? "0" : "1");
  WriteNewsice("paper8", form.IsChecked(kMirror) ? "1" : "0");
}

// Both sides are trimmed before comparing, so "ab" agrees with "ab " and two blank boxes agree as
// an empty password. The message is shown here, so a caller only has to stop on false.
bool NewLabel_PasswordsAgree(const Text& first, const Text& second) {
  if (Password_TrimBlanks(first) == Password_TrimBlanks(second)) return true;
  Ui_MessageBox(Tr("重复输入的密码不相同！"), kMbOk | kMbIconError);
  return false;
}

void NewLabel_MakeBlank(LabelDocument& doc, LayoutForm& form, NewLabelLayout& scratch) {
  // Runs before scratch.settings is copied into the new label below, so that the copy holds what
  // the boxes say now.
  NewLabelLayout_ReadFields(form, scratch);
  StoredLabel stored;
  LabelPage& page = stored.page;
  page.width = float(Number_ReadTyped(form.GetText(kLabelWidth)));
  page.height = float(Number_ReadTyped(form.GetText(kLabelHeight)));
  const int shape = CheckedShape(form);
  page.shape = shape < 0 ? kShapeRectangle : shape;
  page.backgroundColour = 0xFFFFFF;
  page.hatchStyle = 1;
  page.hatchColour = kNoColour;
  page.cornerAngle = page.shape == kShapeRoundedRectangle ? Layout_CornerFromText(form.GetText(kCorner)) : 0;
  scratch.page = page;
  stored.printSettings = scratch.settings;
  LabelFileInfo& info = stored.info;
  info.workDescription = form.GetText(kDescription);
  info.showTipOnOpen = form.IsChecked(kShowTip) ? 1 : 0;
  // Only the first box is read, so NewLabel_PasswordsAgree has to have compared the two
  // beforehand. Trimming here stores the same form that it compares.
  info.password = Password_TrimBlanks(form.GetText(kPassword1));
  info.createdTime = NowText();
  info.modifiedTime = NowText();
  Document_StartEmpty(doc, std::move(stored));
}

int NewLabel_OpenTemplate(LabelDocument& doc, const std::string& path) {
  std::string file = path;
  StoredLabel stored;
  std::int32_t protectedFlag = 0;
  // A failed read leaves here, before the clipboard is cleared and the document started from the
  // template.
  if (!LabelStore().ReadDocument(doc, file, stored, protectedFlag, 0)) return 0;
  LabelEditor::ClearClipboard();
  Document_StartFromTemplate(doc, std::move(stored), file);
  return 1;
}

std::string Template_LibraryDir() { return Paths_Resource("Template"); }

// Builds three GBK lines, for the label, the paper and the quantity. The bytes A1 C1 are the
// multiplication sign in GBK, and a quantity of 0 is shown as 1.
Text TemplatePreview_InfoText(const LabelPage& page, const PrintSettings& settings) {
  return Tr("标签尺寸: ") + Layout_TwoDecimals(page.width) + "mm \xA1\xC1 " + Layout_TwoDecimals(page.height) +
         "mm\r\n" + Tr("纸张尺寸: ") + Layout_TwoDecimals(settings.paperWidth) + "mm \xA1\xC1 " +
         Layout_TwoDecimals(settings.paperHeight) + "mm\r\n" + Tr("打印数量: ") +
         Layout_Whole(settings.quantity == 0 ? 1 : settings.quantity);
}

}  // namespace kv
