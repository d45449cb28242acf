#include "newlabel/template_preview.h"

#include <new>
#include <utility>

#include "model/global_state.h"
#include "render/preview_renderer.h"
#include "storage/label_document.h"
#include "storage/label_store.h"

namespace kv {

namespace {

// Puts a document in the place of the open label's records, and the open
// label back on every way out; nothing is copied, so nothing can fail half way.
class DocumentInPlace {
 public:
  explicit DocumentInPlace(LabelDocument& doc) : doc_(doc) {
    zoom_ = state().viewZoom;
    state().viewZoom = 1.0;
    Swap();
  }
  ~DocumentInPlace() {
    Swap();
    state().viewZoom = zoom_;
  }
  DocumentInPlace(const DocumentInPlace&) = delete;
  DocumentInPlace& operator=(const DocumentInPlace&) = delete;

 private:
  void Swap() {
    GlobalState& s = state();
    std::swap(s.labelFileInfo, doc_.info);
    std::swap(s.currentObjectIndex, doc_.currentObjectIndex);
    std::swap(s.selectedObjects, doc_.selectedObjects);
    std::swap(s.labelPage, doc_.page);
    std::swap(s.labelObjects, doc_.objects);
    std::swap(s.printSettings, doc_.printSettings);
    std::swap(s.guideLines, doc_.guideLines);
  }
  LabelDocument& doc_;
  double zoom_ = 0;
};

}  // namespace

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
  // The current object of the template is not marked in the picture.
  doc.currentObjectIndex = 0;
  doc.selectedObjects.Clear();
  try {
    DocumentInPlace inPlace(doc);
    out.picture = Preview_RenderLabel(DesignView_OfState(), work, shownWidth, shownHeight);
  } catch (const std::bad_alloc&) {
    out.picture.clear();  // too large to draw: no picture, the open label as it was
  }
  return out;
}

}  // namespace kv
