// The main window's edit commands, its layer menu and the alignment
// toolbar's layer and flag buttons, over the editing commands, the
// clipboard and the undo history: each tests what its menu entry tests
// (an open label, the design canvas enabled), runs its command and records
// the undo snapshot when the command changed the label. Context menus and
// keys call the same functions.
#pragma once

#include "model/label_document.h"

namespace kv {

void Edit_Delete(LabelDocument& doc);     // "删除..."
void Edit_Cut(LabelDocument& doc);        // "剪切(&X)", 工具条_剪切
void Edit_Copy(LabelDocument& doc);       // "复制(&C)", 工具条_复制
void Edit_Paste(LabelDocument& doc);      // "粘贴(&V)", 工具条_粘贴
void Edit_Duplicate(LabelDocument& doc);  // "再制(&D)", 工具条_再制
void Edit_SelectAll(LabelDocument& doc);        // "全选(&A)"; also a double click on the pointer button
void Edit_InvertSelection(LabelDocument& doc);  // "反选(&E)"
void SelectByKindMenu_On(LabelDocument& doc, int kind);  // "分类选择..." entries: a kind, 1001 hidden, 1002 locked
void Edit_ClearClipboard(LabelDocument& doc);  // "清空剪贴板(&M)"
void Edit_Undo(LabelDocument& doc);  // "撤消(&U)", 工具条_撤消
void Edit_Redo(LabelDocument& doc);  // "重做(&R)", 工具条_重做
// The keypad's plus key on the design canvas: a copy laid over the selection.
void Canvas_OnKeypadPlus(LabelDocument& doc);

// The layer commands, in the order of the " 图层(&L) " menu.
enum LayerCommand : int {
  kLayerUp,
  kLayerDown,
  kLayerToTop,
  kLayerToBottom,
  kLayerLock,
  kLayerPasswordLock,
  kLayerUnlock,
  kLayerHide,
  kLayerShow,
  kLayerNoPrint,
  kLayerPrintable,
  kLayerCommandCount,
};
// The menu entry of a command; a result of 1 records a snapshot.
void LayerMenu_On(LabelDocument& doc, int command);
// The alignment toolbar's button of a command: also shows the position.
void LayerToolbar_On(LabelDocument& doc, int command);

}  // namespace kv
