#include "newlabel/template_preview.h"

#include <new>

#include "model/design_view.h"
#include "platform/paths.h"
#include "render/preview_renderer.h"
#include "storage/label_document.h"
#include "storage/label_store.h"

namespace kv {

TemplatePreview Template_Preview(std::string path, gdi::Canvas& work, int shownWidth, int shownHeight) {
  TemplatePreview out;
  LabelDocument doc;
  std::int32_t protectedFlag = 0;
  if (!LabelStore().ReadDocument(path, doc, protectedFlag, 1)) return out;
  out.loaded = true;
  if (protectedFlag) {
    out.isProtected = true;
    return out;
  }
  out.page = doc.page;
  out.settings = doc.printSettings;
  // The template's own view at 100 %: none of its objects is marked, and a
  // linked picture's relative path resolves against the template's folder,
  // as it does once the template is opened.
  const List<std::int32_t> noneSelected;
  DesignView view{doc.objects, doc.page, doc.guideLines, noneSelected};
  view.zoom = 1.0;
  view.folder = Paths_Directory(path);
  view.pixelDriver = doc.printSettings.pixelDriver;
  try {
    out.picture = Preview_RenderLabel(view, work, shownWidth, shownHeight);
  } catch (const std::bad_alloc&) {
    out.picture.clear();  // too large to draw: no picture
  }
  return out;
}

}  // namespace kv
