// The linear barcode page's widgets, the data-kind section both barcode
// pages host, and the option windows opened from the page (add-on, bearer
// bar, added characters, segmentation). Every control is registered by name
// with the panel; the events go to the headless routines of barcode_page.h
// and barcode_data_kind.h.
#pragma once

#include <QWidget>

#include "properties/barcode_data_kind.h"
#include "model/label_document.h"

namespace kv {

class PanelForm;

// The page's controls below its caption.
QWidget* BarcodePage_Build(LabelDocument& doc, PanelForm& panel);
// The four data-kind radios and the tab control of a section, registered
// under the section's names; the section must live as long as the panel.
QWidget* DataKindSection_Build(LabelDocument& doc, PanelForm& panel, const DataKindSection& section);

// The modal option windows over the panel's window, for the current barcode.
void AddOnWindow_Open(LabelDocument& doc, PanelForm& panel);
void BearerWindow_Open(LabelDocument& doc, PanelForm& panel);
void AddedCharactersWindow_Open(LabelDocument& doc, PanelForm& panel);
void SegmentationWindow_Open(LabelDocument& doc, PanelForm& panel);
// 条码字符辅助输入: the character input helper.
void HelperWindow_Open(LabelDocument& doc, PanelForm& panel);

}  // namespace kv
