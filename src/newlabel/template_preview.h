// The template preview of the new label window and of the template
// library: the template is read into a document of its own and drawn from
// it as it prints, through the print engine onto a picture scaled to the
// shown canvas; the open label and the designer's view are not touched.
#pragma once

#include <QImage>

#include <string>

#include "model/common_records.h"
#include "model/label_page.h"
#include "model/print_settings.h"
#include "model/label_document.h"

namespace kv {

// Background round the label's outline shape.
inline constexpr Colour kPreviewBackground = 0xD9DFDA;  // RGB(218, 223, 217)

struct TemplatePreview {
  bool loaded = false;     // false: refused, after the label store's message
  bool isProtected = false;  // the template has a password: nothing drawn
  QImage picture;          // the label as printed, when loaded, not protected and drawable
  LabelPage page;          // the template's page and print settings
  PrintSettings settings;
};

// path (UTF-8) may gain ".kvz". The picture fits the shown canvas,
// shownWidth x shownHeight pixels, as closely as a whole resolution allows.
TemplatePreview Template_Preview(LabelDocument& doc, std::string path, int shownWidth, int shownHeight);

}  // namespace kv
