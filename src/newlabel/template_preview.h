// The template preview of the new label window and of the template
// library: the template is read into a document of its own and drawn from
// it through a view of its own; the open label and the designer's view are
// not touched.
#pragma once

#include <string>

#include "model/common_records.h"
#include "model/label_page.h"
#include "model/print_settings.h"
#include "platform/gdi/canvas.h"

namespace kv {

struct TemplatePreview {
  bool loaded = false;     // false: refused, after the label store's message
  bool isProtected = false;  // the template has a password: nothing drawn
  Bytes picture;           // the label drawn at 100 % (BMP), when loaded and not protected
  LabelPage page;          // the template's page and print settings
  PrintSettings settings;
};

// path (UTF-8) may gain ".kvz". The picture is drawn no larger than the
// shown canvas, shownWidth x shownHeight pixels.
TemplatePreview Template_Preview(std::string path, gdi::Canvas& work, int shownWidth, int shownHeight);

}  // namespace kv
