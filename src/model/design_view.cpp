#include "model/design_view.h"

#include "model/global_state.h"
#include "model/label_document.h"

namespace kv {

DesignView DesignView_Of(LabelDocument& doc) {
  const GlobalState& s = state();
  DesignView view{doc.labelObjects, doc.labelPage, doc.guideLines, doc.selectedObjects};
  view.currentObject = doc.currentObjectIndex;
  view.grabbedGuide = doc.grabbedGuide;
  view.guideStyle = s.pageGuideStyle;
  view.guideColour = s.pageGuideColour;
  view.zoom = doc.viewZoom > 0 ? doc.viewZoom : 1.0;
  view.labelOrigin = s.labelOrigin;
  view.folder = LabelDocument_Folder(doc);
  view.showFieldNames = s.showBoundFieldNames;
  view.pixelDriver = doc.printSettings.pixelDriver;
  return view;
}

}  // namespace kv
