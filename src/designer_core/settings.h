// The designer's preferences in Ksystem.ini: each key with its reader's
// default, read as one record for the settings window and written key by
// key. Readers elsewhere read the same keys through the ini layer; the
// defaults here are the ones they use.
#pragma once

#include <string>

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

// Entries of the page guide line style list (辅助线类型组合框): entry n has
// the pen code n + 1.
inline constexpr const char* kGuideStyleNames[] = {"直线", "虚线", "点线", "点划线", "双点划线"};
inline constexpr int kGuideStyleCount = 5;

// Bounds of the undo depth ([Undo] once).
inline constexpr int kUndoStepsMax = 999;

struct DesignerSettings {
  Colour rulerColour = 15133397;       // [Color] ruler
  Colour rulerLineColour = 16711680;   // [Color] rulerline
  Colour backgroundColour = 15790320;  // [Color] background
  Colour shadowColour = 8421504;       // [Color] shadow
  Colour assistLineColour = 16776960;  // [Color] assistance_line
  int rulerUnit = 1;                   // [unit] show: 1 millimetres, 2 centimetres
  bool pageLines = false;              // [Edit] PageLine
  int assistLineStyle = 1;             // [Ssistance] yangshi: 0 none, 1..3
  int pageGuideStyle = 3;              // [f_xx] Default: pen code 1..kGuideStyleCount
  Colour pageGuideColour = 8388736;    // [f_xs] Default
  bool editAfterDrawing = true;        // [Edit] Always: "1" true, anything else false
  int undoSteps = 10;                  // [Undo] once, 0..kUndoStepsMax
  bool linkPictures = false;           // [Pic] read: "0" embed, anything else link
  bool skipNewLabelWindow = false;     // [Open] newfiles
  bool skipSplash = false;             // [Open] Start screen
  bool backupOnSave = true;            // [Save] Auto
  bool checkVersion = true;            // [verchk] new: "0" ticks the check
  bool showFieldNames = false;         // [dbshow] Default
  bool clearClipboardOnNew = false;    // [Clipboard] Default
};

// Every key as the file holds it now, each missing or unreadable value
// giving its default: a colour that is not a whole number from 0 to
// 0xFFFFFF, a guide pen code outside the list; the undo depth is clamped.
DesignerSettings Settings_Read();
// The values the settings window's 置默认值 restores: the reading
// defaults, except that the clipboard is cleared for a new label.
DesignerSettings Settings_Restored();
// Writes every key of the record. False when the file could not be written
// (the values then hold for this run only).
bool Settings_Write(const DesignerSettings& settings);

// One key of Ksystem.ini (UTF-8 section and key names, GBK value).
std::string Settings_Get(const char* section, const char* key, const char* def);
// Writes one key; when the file cannot be written the value is kept for this
// run and the user is told once per run. False on that failure.
bool Settings_Set(const char* section, const char* key, const std::string& value);

// A colour text: the whole number it is, or def when it is none or out of range.
Colour Settings_ParseColour(const std::string& text, Colour def);
// The undo depth of a text: its leading number truncated, 0 when none,
// clamped to 0..kUndoStepsMax.
int Settings_ParseUndoSteps(const std::string& text);

// Puts the view values of the record into the shared state and the page view
// (ruler, background, shadow, extension lines, unit, undo limit, edit after
// drawing, field names, clipboard, guide lines).
void Settings_Apply(LabelDocument& doc, const DesignerSettings& settings);

}  // namespace kv
