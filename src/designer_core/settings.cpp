/*
 * Turns the text values of the settings file into a DesignerSettings record and back, and puts
 * such a record into the shared state and the page view. Reading takes each key by itself, so an
 * unusable text in one key costs only that value its setting. Writing gathers all the keys first
 * and hands them to the ini layer in one call. Reader and writer must agree on the spelling of
 * each key and on the text of each flag, because not every flag is stored as 1 for on.
 */
#include "designer_core/settings.h"

#include <cmath>
#include <cstdlib>

#include "designer_core/page_view.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/ini.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

std::string Bit(bool on) { return on ? "1" : "0"; }

// A whole decimal number (optional sign), nothing else but blanks around it.
bool WholeNumber(const std::string& text, long long& value) {
  // The scan gives the number and the position just after it, and only spaces may follow: "255 "
  // yields 255, "255x" fails. On failure value keeps what the caller had in it.
  const LeadingWhole n = Number_LeadingWhole(text, NumberBlanks::kSpace);
  if (!n.found) return false;
  std::size_t i = n.end;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return false;
  value = n.value;
  return true;
}

}  // namespace

std::string Settings_Get(const char* section, const char* key, const char* def) {
  return Ini_ReadString(Paths_SettingsFile(), section, key, def);
}

namespace {

// Writes the keys in one go; a failure is told once per run.
bool Write(const std::vector<IniEntry>& entries) {
  // Static, so Settings_Set and Settings_Write share it: after one message from either, later
  // failures of both only return false.
  static bool told = false;
  if (Ini_WriteStrings(Paths_SettingsFile(), entries)) return true;
  if (!told) {
    told = true;
    // The literal is UTF-8 in the source and becomes GBK before Lang_Translate gets it.
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("设置文件无法写入，设置只在本次运行中有效。")),
                  kMbOk | kMbIconWarning);
  }
  return false;
}

}  // namespace

bool Settings_Set(const char* section, const char* key, const std::string& value) {
  return Write({IniEntry{section, key, value}});
}

Colour Settings_ParseColour(const std::string& text, Colour def) {
  long long v = 0;
  // The range is tested on the wide number, before the cast, so a value too large gives def
  // instead of a cut-off colour: "16777215" is taken, "16777216" and "-1" are not.
  if (!WholeNumber(text, v) || v < 0 || v > 0xFFFFFF) return def;
  return static_cast<Colour>(v);
}

int Settings_ParseUndoSteps(const std::string& text) {
  const double v = Number_ReadLeading(text, kNumberRulesLikeAtof);
  // An infinite result gives 0 here, not the maximum.
  if (!std::isfinite(v) || v <= 0) return 0;
  // Compared as a double first, since converting a double beyond int's range is undefined. "12.7"
  // gives 12, "0.5" gives 0 and "5000" gives 999.
  return v >= kUndoStepsMax ? kUndoStepsMax : static_cast<int>(v);
}

DesignerSettings Settings_Read() {
  // d keeps the defaults of the record untouched as the fallback, while s is filled.
  const DesignerSettings d;
  DesignerSettings s;
  auto colour = [](const char* section, const char* key, Colour def) {
    // The default goes in as decimal text, so a missing key takes the same path through the parser
    // as a stored one. The temporary string lives until the call has returned.
    return Settings_ParseColour(Settings_Get(section, key, std::to_string(def).c_str()), def);
  };
  s.rulerColour = colour("Color", "ruler", d.rulerColour);
  s.rulerLineColour = colour("Color", "rulerline", d.rulerLineColour);
  s.backgroundColour = colour("Color", "background", d.backgroundColour);
  s.shadowColour = colour("Color", "shadow", d.shadowColour);
  s.assistLineColour = colour("Color", "assistance_line", d.assistLineColour);
  s.rulerUnit = Settings_Get("unit", "show", "1") == "2" ? 2 : 1;
  s.pageLines = Settings_Get("Edit", "PageLine", "0") != "0";
  const std::string style = Settings_Get("Ssistance", "yangshi", "1");
  // A missing key reads as "1" and gives style 1, but an unknown text such as "7" gives 0, no
  // style.
  s.assistLineStyle = style == "1" ? 1 : style == "2" ? 2 : style == "3" ? 3 : 0;
  long long guide = 0;
  // guide is looked at only after the parse succeeded. "5" is taken; "6" and "3x" give the default
  // pen code 3.
  s.pageGuideStyle = WholeNumber(Settings_Get("f_xx", "Default", "3"), guide) && guide >= 1 && guide <= kGuideStyleCount
                         ? static_cast<int>(guide)
                         : d.pageGuideStyle;
  s.pageGuideColour = colour("f_xs", "Default", d.pageGuideColour);
  // Compares the leading number, not the text, so "1x" counts as on too; the flags below that
  // compare with "1" need exactly that text.
  s.editAfterDrawing = Number_LeadingWhole(Settings_Get("Edit", "Always", "1"), NumberBlanks::kWhitespace).value == 1;
  s.undoSteps = Settings_ParseUndoSteps(Settings_Get("Undo", "once", "10"));
  // Off only for exactly "0"; another text, "2" for example, turns it on.
  s.linkPictures = Settings_Get("Pic", "read", "0") != "0";
  s.skipNewLabelWindow = Settings_Get("Open", "newfiles", "0") == "1";
  s.skipSplash = Settings_Get("Open", "Start screen", "0") == "1";
  s.backupOnSave = Settings_Get("Save", "Auto", "1") == "1";
  // Stored the other way round: "0" means the check is on, and Settings_Write has to keep it so.
  s.checkVersion = Settings_Get("verchk", "new", "0") == "0";
  s.showFieldNames = Settings_Get("dbshow", "Default", "0") == "1";
  s.clearClipboardOnNew = Settings_Get("Clipboard", "Default", "0") == "1";
  return s;
}

DesignerSettings Settings_Restored() {
  DesignerSettings s;
  s.clearClipboardOnNew = true;
  return s;
}

bool Settings_Write(const DesignerSettings& settings) {
  // Values go out as the record holds them, without a range check: an undo depth of 5000 is stored
  // as 5000 and becomes 999 at the next read.
  std::vector<IniEntry> entries;
  auto set = [&](const char* section, const char* key, const std::string& value) {
    entries.push_back({section, key, value});
  };
  set("Color", "ruler", std::to_string(settings.rulerColour));
  set("Color", "background", std::to_string(settings.backgroundColour));
  set("Color", "shadow", std::to_string(settings.shadowColour));
  set("Color", "assistance_line", std::to_string(settings.assistLineColour));
  set("Color", "rulerline", std::to_string(settings.rulerLineColour));
  set("Ssistance", "yangshi", std::to_string(settings.assistLineStyle));
  set("Edit", "Always", settings.editAfterDrawing ? "1" : "2");
  set("Undo", "once", std::to_string(settings.undoSteps));
  set("unit", "show", settings.rulerUnit == 2 ? "2" : "1");
  set("Open", "newfiles", Bit(settings.skipNewLabelWindow));
  set("Open", "Start screen", Bit(settings.skipSplash));
  set("Pic", "read", Bit(settings.linkPictures));
  set("Edit", "PageLine", Bit(settings.pageLines));
  set("Save", "Auto", Bit(settings.backupOnSave));
  set("verchk", "new", settings.checkVersion ? "0" : "1");
  set("dbshow", "Default", Bit(settings.showFieldNames));
  set("Clipboard", "Default", Bit(settings.clearClipboardOnNew));
  set("f_xx", "Default", std::to_string(settings.pageGuideStyle));
  set("f_xs", "Default", std::to_string(settings.pageGuideColour));
  return Write(entries);
}

void Settings_Apply(LabelDocument& doc, const DesignerSettings& settings) {
  GlobalState& s = state();
  PageView::SetRulerColour(doc, settings.rulerColour, true);
  PageView::SetCanvasBackground(settings.backgroundColour);
  PageView::SetShadowColour(settings.shadowColour);
  s.canvas.assistanceLineColour = settings.assistLineColour;
  s.canvas.assistanceLineStyle = settings.assistLineStyle;
  // The unit is set through the page view only when it changes, which writes
  // the key again; the value read is applied here directly.
  if (s.pageView.rulerUnit != settings.rulerUnit) {
    // The new unit must be in the shared state before the rulers are drawn again; an unchanged
    // unit skips that drawing.
    s.pageView.rulerUnit = settings.rulerUnit;
    PageView::DrawRulers(doc);
  }
  UndoHistory::SetUndoSteps(doc, settings.undoSteps);
  // The same setting under another name. MainWindow_InitGlobals copies this value and the four
  // below as well, so a change to one place belongs in both.
  s.pointerAfterDrawing = settings.editAfterDrawing;
  s.showBoundFieldNames = settings.showFieldNames;
  s.clearClipboardOnNew = settings.clearClipboardOnNew;
  s.pageGuideStyle = settings.pageGuideStyle;
  s.pageGuideColour = settings.pageGuideColour;
}

}  // namespace kv
