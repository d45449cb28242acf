// The option windows of the current object, modal over their owner: the
// data processing of a text or paragraph (数据特殊处理), the font properties
// of a text (字体属性设置), the interface variables of the label (设置接口变量)
// and the layer alias (设置图层别名). OK stores the record and records one
// undo snapshot; Cancel changes nothing.
#pragma once

#include "model/label_document.h"

class QWidget;

namespace kv {

class PanelForm;

void DataFormatWindow_Open(LabelDocument& doc, QWidget* owner);
// The face items come from the panel's text face combo 字体组合框.
void FontWindow_Open(LabelDocument& doc, QWidget* owner, PanelForm* panel);
void InterfaceVariablesWindow_Open(LabelDocument& doc, QWidget* owner);
void LayerAliasWindow_Open(LabelDocument& doc, QWidget* owner);

}  // namespace kv
