#include <gtest/gtest.h>

#include "model/global_state.h"
#include "model/layer_list.h"
#include "platform/text.h"
#include "test_support.h"

namespace kv {
namespace {

class Layers : public test::StateTest {
 protected:
  void Add(int kind, const std::string& captionUtf8, const std::string& aliasUtf8 = "") {
    LabelObject object;
    object.body.kind = kind;
    object.caption = test::Gbk(captionUtf8);
    object.body.alias = test::Gbk(aliasUtf8);
    TestDoc().labelObjects.Append(object);
  }
  std::string Caption(int kind) { return Text_GbkToUtf8(LabelEditor::MakeObjectCaption(TestDoc(), kind)); }
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (const LayerEntry& e : state().layerList.entries) out.push_back(Text_GbkToUtf8(e.text));
    return out;
  }
};

TEST_F(Layers, NewCaptionIsOneAboveTheHighestNumberOfItsKind) {
  EXPECT_EQ(Caption(kKindRectangle), "□矩形1");
  Add(kKindRectangle, "□矩形1");
  Add(kKindRectangle, "□矩形5");
  Add(kKindEllipse, "○圆形7");
  EXPECT_EQ(Caption(kKindRectangle), "□矩形6");
  EXPECT_EQ(Caption(kKindEllipse), "○圆形8");
  EXPECT_EQ(Caption(kKindText), "Ｔ文字1");
  EXPECT_EQ(Caption(kKindParagraph), "Ｔ段落1");
  EXPECT_EQ(Caption(kKindNone), "");
  EXPECT_EQ(Caption(15), "");
}

TEST_F(Layers, CaptionsThatAreNotANumberCountAsZero) {
  Add(kKindBarcode, "＃条码");           // the bare symbol
  Add(kKindBarcode, "入口");             // renamed by hand
  Add(kKindBarcode, "＃条码2.9abc");     // a fraction is truncated
  EXPECT_EQ(Caption(kKindBarcode), "＃条码3");
  TestDoc().labelObjects.Clear();
  Add(kKindBarcode, "＃条码");
  EXPECT_EQ(Caption(kKindBarcode), "＃条码1");
  Add(kKindBarcode, "＃条码99999999999999999999");  // far too large: held at the integer limit
  EXPECT_FALSE(Caption(kKindBarcode).empty());
}

TEST_F(Layers, RenumberingClosesGapsPerKindFromTheBottomUp) {
  Add(kKindRectangle, "□矩形1");
  Add(kKindText, "Ｔ文字4");
  Add(kKindRectangle, "□矩形3");
  Add(kKindTable, "whatever");
  EXPECT_EQ(Caption(kKindRectangle), "□矩形4");
  LabelEditor::RenumberCaptions(TestDoc());
  EXPECT_EQ(Text_GbkToUtf8(Objects_At(TestDoc(), 3)->caption), "□矩形2");
  EXPECT_EQ(Text_GbkToUtf8(Objects_At(TestDoc(), 2)->caption), "Ｔ文字1");
  EXPECT_EQ(Text_GbkToUtf8(Objects_At(TestDoc(), 4)->caption), "≡表格1");
  EXPECT_EQ(Caption(kKindRectangle), "□矩形3");
  EXPECT_EQ(Entries().size(), 5u);  // the list was rebuilt
}

TEST_F(Layers, ListRunsFromTheTopObjectDownToThePageEntry) {
  Add(kKindRectangle, "□矩形1");
  Add(kKindBarcode, "＃条码2", "入口");
  Add(kKindText, "Ｔ文字1", "Ｔ文字1");  // alias equal to the caption adds nothing
  LabelEditor::RebuildLayerCombo(TestDoc());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Ｔ文字1", "＃条码2(入口)", "□矩形1", "----------标签页面----------"}));
  const LayerList& list = state().layerList;
  EXPECT_EQ(list.entries[1].objectIndex, 2);
  EXPECT_EQ(list.entries[3].objectIndex, 0);
  EXPECT_EQ(list.selected, 0);
  EXPECT_TRUE(list.enabled);

  TestDoc().currentObjectIndex = 1;
  LabelEditor::RebuildLayerCombo(TestDoc());
  EXPECT_EQ(list.selected, 2);
}

TEST_F(Layers, EmptyLabelListsOnlyThePage) {
  int notified = 0;
  LayerList_Hooks().changed = [&](const LayerList&) { ++notified; };
  LabelEditor::RebuildLayerCombo(TestDoc());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"----------标签页面----------"}));
  EXPECT_EQ(state().layerList.selected, 0);
  Add(kKindLine, "＼直线1");
  LabelEditor::InsertLayerComboEntry(TestDoc(), Objects_At(TestDoc(), 1)->caption);
  EXPECT_EQ(Entries().front(), "＼直线1");
  EXPECT_EQ(state().layerList.entries.front().objectIndex, 1);
  EXPECT_EQ(state().layerList.selected, 0);
  EXPECT_EQ(notified, 2);
}

TEST_F(Layers, SyncFollowsTheSelection) {
  std::vector<int> shown;
  int panel = 0;
  bool enabled = true;
  LayerList_Hooks().showObjectProperties = [&](int kind) { shown.push_back(kind); };
  LayerList_Hooks().showPropertyPanel = [&] { ++panel; };
  LayerList_Hooks().canvasEnabled = [&] { return enabled; };
  Add(kKindRectangle, "□矩形1");
  Add(kKindBarcode, "＃条码1");
  LabelEditor::RebuildLayerCombo(TestDoc());

  LabelEditor::SyncLayerCombo(TestDoc());  // nothing selected: the page
  EXPECT_EQ(shown, (std::vector<int>{0}));
  EXPECT_EQ(panel, 1);

  TestDoc().currentObjectIndex = 2;
  LabelEditor::SyncLayerCombo(TestDoc());
  EXPECT_EQ(shown.back(), kKindBarcode);
  EXPECT_EQ(state().currentTool, kKindBarcode);

  // A multi-selection changes neither the panel nor the list.
  shown.clear();
  TestDoc().selectedObjects.Append(1);
  TestDoc().selectedObjects.Append(2);
  const LayerList before = state().layerList;
  LabelEditor::SyncLayerCombo(TestDoc());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(state().layerList, before);

  TestDoc().currentObjectIndex = 7;  // past the end: nothing
  TestDoc().selectedObjects.Clear();
  LabelEditor::SyncLayerCombo(TestDoc());
  EXPECT_TRUE(shown.empty());

  // Locked designer: the selection goes and no entry shows as chosen.
  enabled = false;
  TestDoc().currentObjectIndex = 1;
  LabelEditor::SyncLayerCombo(TestDoc());
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_EQ(state().layerList.selected, 3);
}

TEST_F(Layers, ResetDuplicateOffset) {
  state().editor.duplicateOffset = {313, 626};
  LabelEditor::ResetDuplicateOffset();
  EXPECT_EQ(state().editor.duplicateOffset, (std::array<std::int32_t, 2>{0, 0}));
}

TEST_F(Layers, CaptionsFollowTheLanguageMode) {
  state().uiLanguageMode = 1;  // symbols pass through the translation
  Text caption = LabelEditor::MakeObjectCaption(TestDoc(), kKindPicture);
  std::string cp950;
  ASSERT_TRUE(Text_Convert(caption, "CP950", "UTF-8", cp950));
  EXPECT_EQ(cp950, "※圖片1");
}

}  // namespace
}  // namespace kv
