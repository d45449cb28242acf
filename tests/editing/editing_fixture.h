// A label on headless canvases with objects named by letter, and a host
// whose in-place paragraph editor can be shown.
#pragma once

#include <string>
#include <vector>

#include "interaction_fixture.h"

namespace kv::test {

struct EditingHost : InteractionHost {
  bool ParagraphEditorVisible() override { return editorVisible; }
  bool ParagraphEditorHasText() override { return editorHasText; }
  void HideParagraphEditor() override { editorVisible = false; }
  bool PointerButtonDown() override { return pointerDown; }
  bool editorVisible = false;
  bool editorHasText = false;
  bool pointerDown = true;
};

class EditingFixture : public HostedInteractionTest<EditingHost> {
 protected:
  // Objects whose captions are the letters of names, in drawing order.
  void Letters(const std::string& names, int kind = kKindRectangle) {
    for (char c : names) {
      const int i = Add(kind, 100, 100, 200, 200);
      Obj(i).caption = std::string(1, c);
    }
  }
  std::string Order() {
    std::string out;
    for (const LabelObject& o : TestDoc().labelObjects) out += o.caption;
    return out;
  }
  std::vector<std::int32_t> Selection() { return TestDoc().selectedObjects.Items(); }
  void Select(std::vector<std::int32_t> indices) {
    TestDoc().currentObjectIndex = 0;
    TestDoc().selectedObjects.Items() = std::move(indices);
  }
};

}  // namespace kv::test
