/*
 * Prepares the designer for its first label and handles the two ways out of it, a close request
 * and an escaped error. The arguments are sorted into a start mode, the document and shared state
 * are reset and filled from the settings file, and a default label is built from [Newsice] and
 * handed to Document_StartEmpty. MainWindow_InitGlobals and MainWindow_LoadViewSettings each read
 * the settings anew, so neither relies on a record kept by the other. The small Setting functions
 * turn ini text into numbers for the rest.
 */
#include "designer_core/start_up.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "designer_core/settings.h"
#include "interaction/services.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/ini.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

// Hatch codes of the label-page hatch list, in list order.
constexpr std::array<int, 21> kHatchCodes = {1,  2,  3,  4,  5,  6,  7,  10, 37, 39, 40,
                                             41, 42, 43, 44, 45, 46, 47, 49, 53, 55};

std::string Setting(const char* section, const char* key, const char* def) {
  return Ini_ReadString(Paths_SettingsFile(), section, key, def);
}

int SettingInt(const char* section, const char* key, const char* def) {
  // def is text and goes through the same parse as a stored value. A number beyond 32 bits is
  // clamped instead of wrapping round.
  return Number_Clamp32(Number_LeadingWhole(Setting(section, key, def), NumberBlanks::kWhitespace).value);
}

float SettingFloat(const char* section, const char* key, const char* def) {
  // Makes no range check; SettingSize adds one for lengths that must be above 0.
  return static_cast<float>(Number_ReadLeading(Setting(section, key, def), kNumberRulesLikeAtof));
}

// A length read from [Newsice]: the default unless it is a number above 0.
float SettingSize(const char* key, const char* def) {
  float v = SettingFloat("Newsice", key, def);
  // Written as !(v > 0) because a NaN fails every comparison and would slip past v <= 0. With "0"
  // or "-5" stored for paper2 the width becomes 210.
  if (!(v > 0) || !std::isfinite(v)) v = static_cast<float>(Number_ReadLeading(def, kNumberRulesLikeAtof));
  return v;
}

std::string Lower(std::string text) { return Text_AsciiLower(text); }

}  // namespace

StartMode StartUp_ChooseMode(const std::vector<std::string>& args) {
  // The switch must match in case and have exactly one argument after it; "-Print" alone falls
  // through to the extension test and ends as kNormal.
  if (args.size() == 2 && args[0] == "-Print") return StartMode::kPrint;
  if (args.size() == 1) {
    // Extensions match in either case, so "A.KVZ" is a label file.
    std::string ext = Lower(Path_Extension(args[0]));
    if (ext == "xdb") return StartMode::kBatchFile;
    if (ext == "kvz") return StartMode::kLabelFile;
  }
  return StartMode::kNormal;
}

void StartUp_MakeLabelPathAbsolute(std::vector<std::string>& args) {
  const auto absolute = [](std::string& path) {
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, and the argument then stays
    // as it was given. The path is resolved against the current folder, so this has to run before
    // that folder changes.
    const std::filesystem::path made = std::filesystem::absolute(path, error);
    if (!error) path = made.lexically_normal().string();
  };
  // The mode also vouches for the argument count, which makes these indexes valid: the label
  // follows the switch in a print start and stands alone otherwise. A batch file's path is left as
  // given.
  switch (StartUp_ChooseMode(args)) {
    case StartMode::kPrint: absolute(args[1]); break;
    case StartMode::kLabelFile: absolute(args[0]); break;
    default: break;
  }
}

void MainWindow_InitGlobals(LabelDocument& doc) {
  GlobalState& s = state();
  doc.labelObjects.Clear();
  // The selection and currentObjectIndex hold positions in labelObjects, so they are reset along
  // with it; 0 means no current object.
  doc.selectedObjects.Clear();
  doc.guideLines.Clear();
  doc.currentObjectIndex = 0;
  doc.grabbedGuide = 0;
  doc.labelOpen = false;
  s.currentTool = 0;
  // A title set earlier is kept.
  if (s.appTitle.empty()) s.appTitle = "Korvant";
  const DesignerSettings settings = Settings_Read();
  s.showBoundFieldNames = settings.showFieldNames;
  s.clearClipboardOnNew = settings.clearClipboardOnNew;
  s.pageGuideStyle = settings.pageGuideStyle;
  s.pageGuideColour = settings.pageGuideColour;
  s.pointerAfterDrawing = settings.editAfterDrawing;
  const float step = SettingFloat("Move_mm", "Default", "100");
  // The step is in hundredths of a millimetre: 100 is shown as "1.00 mm", 250 as "2.50 mm".
  s.nudgeStep = std::isfinite(step) ? step : 100.0f;
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.2f mm", double(s.nudgeStep) / 100.0);
  Interaction_Host().ShowNudgeStep(shown);
}

void MainWindow_LoadViewSettings(LabelDocument& doc) {
  // Set before Settings_Apply, which may draw the rulers for this document.
  doc.viewZoom = 1.0;
  PageView::SetWorkspaceSize(320, 320);
  Settings_Apply(doc, Settings_Read());
}

void Label_NewFromIniDefaults(LabelDocument& doc) {
  // The label is built apart from doc, which is first touched by Document_StartEmpty at the end.
  StoredLabel stored;
  PrintSettings& p = stored.printSettings;
  p.printerKind = SettingInt("Newsice", "paper0", "0");
  p.paperIndex = SettingInt("Newsice", "paper1", "4");
  p.paperWidth = SettingSize("paper2", "210.00");
  p.paperHeight = SettingSize("paper3", "297.00");
  // Gaps and margins may be 0, so they bypass the check that the paper size gets.
  p.horizontalGap = SettingFloat("Newsice", "jianju", "2.00");
  p.verticalGap = SettingFloat("Newsice", "hangju", "2.00");
  p.topMargin = SettingFloat("Newsice", "paper5", "4.00");
  p.leftMargin = SettingFloat("Newsice", "paper6", "5.00");
  p.startPosition = 1;
  p.arrangement = SettingInt("Newsice", "paper7", "0");
  p.autoRowsColumns = SettingInt("Newsice", "AutoLH", "1");
  p.pageNumbersOn = 0;
  p.printBorder = false;
  p.quantity = 1;
  // One copy of each label, as the new-label window gives.
  p.copies = CopiesSettings{};
  p.copies.copiesPerRecord = 1;
  p.printCutLines = false;
  p.printCutPoints = false;
  p.orientation = SettingInt("Newsice", "paper4", "0");
  p.mirror = Setting("Newsice", "paper8", "0") != "0";
  p.labelPrinterColumns = SettingInt("Newsice", "lieshu", "1");
  // Reads the same key as labelPrinterColumns, so both start equal.
  p.columns = SettingInt("Newsice", "lieshu", "1");
  p.rows = SettingInt("Newsice", "hangshu", "1");
  p.pageHeaderOn = 0;
  p.horizontalCorrection = 0;
  p.verticalCorrection = 0;
  p.pixelDriver = Setting("Newsice", "PrintQD", "0") != "0";
  // With the driver off the resolution is 0, so the test below is met then too and changes
  // nothing.
  p.designResolution = p.pixelDriver ? state().printerResolution : 0;
  // No printer resolution known: the pixel driver has nothing to convert with.
  if (p.designResolution <= 0) p.pixelDriver = false;
  p.horizontalGapCorrection = 0;
  p.verticalGapCorrection = 0;

  LabelPage& page = stored.page;
  page.width = SettingSize("width", "90.00");
  page.height = SettingSize("high", "55.00");
  page.shape = SettingInt("Newsice", "shape", "0");
  page.cornerAngle = SettingInt("Newsice", "shapejd", "20");
  page.backgroundColour = static_cast<Colour>(SettingInt("Newsice", "color", "16777215"));
  int entry = SettingInt("Newsice", "diwen", "0");
  // The key holds a place in the list, not a hatch code: 7 gives code 10, 20 gives 55, and a place
  // outside 0..20 gives code 1.
  page.hatchStyle = entry >= 0 && entry < static_cast<int>(kHatchCodes.size()) ? kHatchCodes[entry] : 1;
  // Hatch code 1 goes with no colour, whatever dwcolor holds.
  page.hatchColour = page.hatchStyle == 1 ? kNoColour : static_cast<Colour>(SettingInt("Newsice", "dwcolor", "12632256"));

  Document_StartEmpty(doc, std::move(stored));
}

bool MainWindow_OnCanClose(LabelDocument& doc) {
  GlobalState& s = state();
  if (s.startingUp) return false;
  if (!Document_AskToSave(doc)) return false;
  // Set only once the save question has let the close go on, so a cancelled close leaves the flag
  // alone.
  s.mainWindowClosing = true;
  return true;
}

int App_OnRuntimeError(LabelDocument& doc, const std::string& /*errorText, not shown*/) {
  Text text = Lang_Translate(Text_Utf8ToGbk("程序异常错误，请及时联系我们！")) +
              Lang_Translate(Text_Utf8ToGbk("您是否保存之前的操作？"));
  // Only Yes saves; both sentences are translated separately and shown in one box.
  if (Ui_MessageBox(text, kMbYesNo | kMbIconError) == kIdYes) Document_Save(doc);
  return 1;
}

}  // namespace kv
