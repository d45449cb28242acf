// What the canvas interaction needs of the windows around it: the property
// panel's boxes and pages, the in-place paragraph editor, the mouse capture
// and the picture dialog (InteractionHost); and the property pages that
// give a new object its defaults (NewObjectPanel). Each has a headless
// default, so the interaction runs and is tested without a window.
#pragma once

#include <array>
#include <string>

#include "model/global_state.h"
#include "label_draw/label_redraw.h"
#include "platform/hook_tables.h"

namespace kv {

class InteractionHost {
 public:
  virtual ~InteractionHost() = default;
  // The size boxes 属性_总宽框 / 属性_总高框 (texts with two decimals);
  // hidden for a data source (kind 9).
  virtual void ShowBoundsSize(int /*kind*/, const std::string& /*width*/, const std::string& /*height*/) {}
  // The position boxes 状左边框 / 状顶边框.
  virtual void ShowPosition(const std::string& /*x*/, bool /*xEnabled*/, const std::string& /*y*/,
                            bool /*yEnabled*/) {}
  virtual std::array<std::string, 2> PositionTexts() { return {}; }
  // The current object's corners into the editor's bounds and its size into
  // the size boxes, after an edit that may have changed its box.
  virtual void LoadCurrentBounds() {}
  // The text of the nudge box 微调框.
  virtual void ShowNudgeStep(const std::string& /*text*/) {}
  // The in-place paragraph editor 文字编辑框.
  virtual bool ParagraphEditorVisible() { return false; }
  virtual bool ParagraphEditorHasText() { return false; }
  virtual void HideParagraphEditor() {}
  virtual void CommitParagraphEditor() {}
  // Opens the editor over a new paragraph (label units box), empty and focused.
  virtual void OpenParagraphEditor(const std::array<float, 4>& /*box*/) {}
  // Lays a resized paragraph's text out again for its new box (label units).
  virtual void ParagraphResized(int /*index*/, const std::array<float, 4>& /*box*/) {}
  // The property pages: whether page 1 (the label page) shows; show a kind's page.
  virtual bool LabelPageShowing() { return true; }
  virtual void ShowLabelPagePanel() {}
  virtual void ShowObjectProperties(int /*kind*/) {}
  virtual void ShowToolPage(int /*tool*/) {}
  // The rounded-corner setting of the rectangle page (矩形圆角选择框, 矩形圆角角度).
  virtual bool RoundedCorners(int& /*corner*/) { return false; }
  // Mouse capture of the design canvas, pending events, keyboard focus.
  virtual void CaptureMouse(bool /*on*/) {}
  virtual void ProcessEvents() {}
  virtual void FocusCanvas() {}
  virtual bool CanvasEnabled() { return true; }
  // The picture dialog 图片对话框; "" when cancelled.
  virtual std::string ChoosePictureFile() { return std::string(); }
  // Whether the pointer button of the drawing toolbar is down; press a button.
  virtual bool PointerButtonDown() { return state().canvas.pendingTool == 0; }
  virtual void PressToolButton(int /*button*/) {}
  // Zoom to a box given by two mouse points.
  virtual void ZoomToRect(const LabelPoint& /*first*/, const LabelPoint& /*second*/) {}
  // A context menu at the mouse: "object", "hidden", "locked", "paragraph",
  // "selection", "paste".
  virtual void ShowContextMenu(const std::string& /*which*/, int /*x*/, int /*y*/) {}
  // Opens the editor of the current object on a double click (data source,
  // text, barcode input, MaxiCode windows).
  virtual void OpenObjectEditor(int /*kind*/) {}
  // The wheel over the canvas scrolls the page (delta as the event gives it).
  virtual void Wheel(int /*delta*/) {}
  // Selects the label-page entry of the layer list.
  virtual void SelectPageLayerEntry() {}
  // The canvas was redrawn or marked; the widget shows the main canvas again.
  virtual void CanvasChanged() {}
};

// Builds the default record of a kind from its property page and sets the
// pen and fill of the scratch canvas from it; 1 when built. pictureFile is
// the file the picture tool's dialog gave (pictures only).
class NewObjectPanel {
 public:
  virtual ~NewObjectPanel() = default;
  // Puts a kind's page back to its built-in defaults.
  virtual void ResetDefaults(LabelDocument& doc, int kind) = 0;
  virtual int BuildFromPanel(LabelDocument& doc, int kind, const std::string& pictureFile) = 0;
};

// The window side of the interaction; an empty one is the headless default.
struct InteractionHooks {
  InteractionHost* host = nullptr;
  NewObjectPanel* panel = nullptr;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(host), KV_SEAM(panel)}; }
};

// Installs the window side; nullptr puts the headless default back.
void Interaction_SetHost(InteractionHost* host);
void Interaction_SetPanel(NewObjectPanel* panel);
InteractionHost& Interaction_Host();
NewObjectPanel& Interaction_Panel();
// Whether the object is a paragraph being typed in place (the in-place
// editor is shown): commands that would move or change it wait.
bool Paragraph_BeingTyped(const LabelObject& object);
// The label drawn again on the design canvas, and the host told.
void Interaction_RedrawCanvas(LabelDocument& doc);

// The panel that builds new objects from the defaults records alone: the
// built-in values each page resets to, the style of the scratch canvas set
// from them.
class DefaultsPanel : public NewObjectPanel {
 public:
  void ResetDefaults(LabelDocument& doc, int kind) override;
  int BuildFromPanel(LabelDocument& doc, int kind, const std::string& pictureFile) override;
};

}  // namespace kv
