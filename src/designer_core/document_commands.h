// The document commands of the label menu: new, open, save, save as, close,
// the recent files, a dropped label file and exit, with the save question
// they ask first; and the designer refresh after a load with the label tip.
// Reading and writing label files goes through LabelStorage; what the
// commands need of the windows comes through DocumentHooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/common_records.h"
#include "storage/stored_label.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

// Reads and writes the shared label. Load: 1 when read (the path may gain
// ".kvz"), 0 after its own message with the open label unchanged. Save: 1
// when written, 0 with the old file intact and no message.
class LabelStorage {
 public:
  virtual ~LabelStorage() = default;
  virtual int Load(LabelDocument& doc, std::string& path, std::int32_t& protectedFlag, std::int32_t previewMode) = 0;
  virtual int Save(LabelDocument& doc, const std::string& path) = 0;
};

// The storage the commands use (not owned); nullptr restores the built-in one.
void Document_SetStorage(LabelStorage* storage);
LabelStorage& Document_Storage();

// What the commands need of the windows; every member may be empty.
struct DocumentHooks {
  std::function<bool()> designerLocked;   // the login lock disables the canvas
  std::function<bool()> modalWindowOpen;  // a dialog, a data-source window or the wizard
  std::function<void(const std::string&)> setCaption;  // UTF-8
  std::function<void()> focusCanvas;
  std::function<void()> showLabelPagePanel;  // label page shown in the property panel
  std::function<void()> labelClosed;         // property panel back to "无", panel hidden
  // The pages' source combos list the label's sources, their field combos none.
  std::function<void()> showBindingCombos;
  std::function<void()> showLabelTip;        // the modal label tip window
  std::function<void()> showProperties;      // the label properties window
  std::function<void()> showNewLabel;        // the new label window, modal
  std::function<void()> suspendRedraw;
  std::function<void()> resumeRedraw;
  std::function<void()> exitProgram;
  // The position boxes 状左边框 and 状顶边框 (texts such as "12.50 mm").
  std::function<void(const std::string& x, const std::string& y)> showPosition;

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(designerLocked), KV_SEAM(modalWindowOpen), KV_SEAM(setCaption), KV_SEAM(focusCanvas),
            KV_SEAM(showLabelPagePanel), KV_SEAM(labelClosed), KV_SEAM(showBindingCombos), KV_SEAM(showLabelTip), KV_SEAM(showProperties),
            KV_SEAM(showNewLabel), KV_SEAM(suspendRedraw), KV_SEAM(resumeRedraw), KV_SEAM(exitProgram),
            KV_SEAM(showPosition)};
  }
};
DocumentHooks& Document_Hooks();

// The window caption: the product title, then " - " and the path when set.
std::string Document_CaptionText(LabelDocument& doc);
inline constexpr char kLabelFileFilter[] = "标签文件(*.kvz)|*.kvz";

int Document_AskToSave(LabelDocument& doc);  // 1 go on, 0 stop
void Document_New(LabelDocument& doc);
void Document_Open(LabelDocument& doc);
void Document_Save(LabelDocument& doc);
void Document_SaveAs(LabelDocument& doc);
void Document_Close(LabelDocument& doc);
void Document_ShowProperties(LabelDocument& doc);
void Document_OpenRecent(LabelDocument& doc, int n);  // 1..8
// A dropped text: one path, or paths each followed by "\r\n".
int Document_OpenDropped(LabelDocument& doc, const std::string& text);
void App_Exit(LabelDocument& doc);

// Starts a label from a template read into its own document (from
// templatePath, UTF-8): the steps of an open, but the label is unnamed, so a
// save asks for a name and the template file is never written; it goes on
// no recent list.
void Document_StartFromTemplate(LabelDocument& doc, StoredLabel&& stored, const std::string& templatePath);

// Replaces the open label with an empty one of doc's page, print settings
// and information (doc has no objects; the zoom in force is kept, 1 before
// there is one): no path, selection, guide lines or clipboard (as the
// clipboard setting says); the printer mode applied, the view laid out for
// the page on its paper, the layer list, the page panel and the caption
// shown, and the history reset to this label, unmodified.
void Document_StartEmpty(LabelDocument& doc, StoredLabel&& stored);

// Opens a label named on the command line: the steps after a load, or
// "文件打开失败！" when the storage refused it. 1 when opened.
int Document_OpenFromCommandLine(LabelDocument& doc, const std::string& path);

// Brings every view in line with the shared records after they were
// replaced: page view, layer list, caption, label page panel. redrawMode 1
// takes the scroll origin from the centred bars; 0 only redraws.
void LabelStore_RefreshDesigner(LabelDocument& doc, int redrawMode);
// The label tip, when the label asks for it.
void LabelStore_ShowLabelTip(LabelDocument& doc);

namespace LabelEditor {
}  // namespace LabelEditor

}  // namespace kv
