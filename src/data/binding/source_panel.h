// The commands of the data source panel (the source tree 数据源树型框 with
// its buttons 连接向导 / 编辑 / 删除, the kind radio buttons with
// "↑连接设置↓" on a data source's property page, and "刷新所有连接"),
// without widgets: the panel widget keeps the tree contents built by
// DataBind_BuildSourceTree and its current item, and the main window
// supplies the actions below.
#pragma once

#include <functional>

#include "data/binding/binding_lists.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

struct SourcePanelActions {
  std::function<void(int kind)> openSourceWindow;  // modal window of a kind for the current object
  std::function<void()> openWizard;                // 数据源创建向导, modal
  std::function<void()> deleteCurrent;             // the designer's delete command
  std::function<void()> syncLayerCombo;            // property page and layer list of the current object
  std::function<void()> clearSelection;
  std::function<void(int index)> drawSelectionMarks;
  std::function<bool()> canvasEnabled;             // 主画板组件 enabled; true when empty
  std::function<void(int item, const Text& text)> setTreeItemText;

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(openSourceWindow), KV_SEAM(openWizard), KV_SEAM(deleteCurrent), KV_SEAM(syncLayerCombo),
            KV_SEAM(clearSelection), KV_SEAM(drawSelectionMarks), KV_SEAM(canvasEnabled), KV_SEAM(setTreeItemText)};
  }
};
SourcePanelActions& SourcePanel_Actions();

// The tree as the panel shows it and its current item (1-based, 0 none).
struct SourcePanelTree {
  SourceTree tree;
  int currentItem = 0;
};

// The window of a kind the edit command opens: the kind's own, the text
// window for kind 0 and any other value.
int SourcePanel_WindowKind(int kind);

// radio: 1..11 the selected kind radio button, 0 none.
void SourcePanel_OnSettings(LabelDocument& doc, int radio);
void SourcePanel_OnEdit(LabelDocument& doc, SourcePanelTree& tree);
void SourcePanel_OnDelete(LabelDocument& doc, const SourcePanelTree& tree);
void SourcePanel_OnWizard(LabelDocument& doc);
void SourcePanel_OnTreeSelect(LabelDocument& doc, const SourcePanelTree& tree);
void SourcePanel_OnTreeDoubleClick(LabelDocument& doc, SourcePanelTree& tree);
// true refuses the expand or collapse that follows a double-click.
bool SourcePanel_OnTreeToggle();
void SourcePanel_OnRefreshAll(LabelDocument& doc);

}  // namespace kv
