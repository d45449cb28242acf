// The settings window 设置窗口 (工具 > 系统设置..., the toolbar's 系统设置):
// the designer's preferences of Ksystem.ini. OK writes every key the window
// shows and applies them, Cancel writes nothing, 置默认值 writes the
// defaults at once and leaves the window open.
#pragma once

#include <functional>

#include "model/common_records.h"
#include "model/label_document.h"

class QWidget;

namespace kv {

struct SettingsWindowHooks {
  // The ruler cursor markers take this colour.
  std::function<void(Colour)> setRulerMarkerColour;
  // The picture page's default source: true links, false embeds.
  std::function<void(bool)> setPictureLinked;
};

// Modal; QDialog::Accepted after OK.
int SettingsWindow_Show(LabelDocument& doc, QWidget* owner, const SettingsWindowHooks& hooks);

}  // namespace kv
