// The design canvas's context menus 粘贴右键, 复制, 文字2, 锁定 and 可见, the
// in-place text box's menu 文字1, and what their entries run. The editing
// commands (cut, copy, paste, delete, unlock, show, the layer alias window)
// and the editor windows a double click opens reach the program through
// CanvasMenuCommands, whose default does nothing for them.
#pragma once

#include <QObject>
#include <QPoint>
#include <array>
#include <string>

#include "designer/command_runner.h"
#include "model/label_object.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

class QAction;
class QMenu;
class QWidget;

namespace kv {

// 工具 › 导出选中条码图片: the picture export of the selected barcode.
void Designer_ExportSelectedBarcode(LabelDocument& doc);

class CanvasMenuCommands {
 public:
  virtual ~CanvasMenuCommands() = default;
  virtual void Cut() {}
  virtual void Copy() {}
  virtual void Paste() {}
  virtual void Delete() {}
  // The layer alias window 设置图层别名 over the main window.
  virtual void EditAlias() {}
  // 锁定 > 解除锁定 and 可见 > 可见.
  virtual void Unlock() {}
  virtual void Unhide() {}
  // 复制 > 导出选中条码图片: the picture export of the current barcode.
  virtual void ExportSelectedBarcode() {}
  // Whether the internal clipboard holds something to paste.
  virtual bool ClipboardHasContent();
  // Opens the editor window of the current object, by its window title
  // (UTF-8), modally.
  virtual void OpenObjectEditor(const std::string& /*window*/) {}
};

// The main window's commands; none: the defaults.
struct CanvasMenuHooks {
  CanvasMenuCommands* commands = nullptr;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(commands)}; }
};
// Installs the commands; nullptr puts the default back.
void CanvasMenus_SetCommands(CanvasMenuCommands* commands);
CanvasMenuCommands& CanvasMenus_Commands();

// The title (UTF-8) of the editor window a double click opens on an object,
// "" for a kind without one.
std::string ObjectEditor_WindowTitle(const LabelObject& object);

// The menus, owned by the main window; hidden until popped up.
class CanvasMenus : public QObject {
 public:
  // run: how the window runs the entries' commands.
  CanvasMenus(LabelDocument& doc, QWidget* window, CommandRunner run);

  // Pops up a menu at a global position: "object", "selection", "paragraph",
  // "locked", "hidden" or "paste"; and 文字1 of the text box ("box").
  void Show(const std::string& which, const QPoint& global);

  // The marked entries of the text menus (both show the same marks).
  std::array<bool, 7> Marks() const;
  void SetMarks(const std::array<bool, 7>& marks);

 private:
  QWidget* window_;
  CommandRunner run_;
  QMenu* paste_ = nullptr;       // 粘贴右键
  QMenu* object_ = nullptr;      // 复制
  QMenu* paragraph_ = nullptr;   // 文字2
  QMenu* locked_ = nullptr;      // 锁定
  QMenu* hidden_ = nullptr;      // 可见
  QMenu* box_ = nullptr;         // 文字1
  QAction* objectAlias_ = nullptr;
  QAction* objectAliasSeparator_ = nullptr;
  QAction* objectExport_ = nullptr;
  QAction* objectExportSeparator_ = nullptr;
  QAction* objectPaste_ = nullptr;
  QAction* paragraphPaste_ = nullptr;
  std::array<QAction*, 7> boxMarks_{};
  std::array<QAction*, 7> paragraphMarks_{};
  LabelDocument& doc_;
};

}  // namespace kv
