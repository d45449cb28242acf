/*
 * Carries the operator's choices on the paragraph controls into the current object, provided it is
 * a paragraph. The format has an edit step of its own; the other settings go through EditParagraph
 * with a change function that compares before and after, so setting the same value again records
 * nothing. Mode, source and field choices first close typing in the in-place box, so text and
 * setting land in one undo step, while a format change leaves that box open. Choosing field mode
 * or a source only prepares the controls: the link is written once a field is picked.
 */
#include "properties/paragraph_page.h"

#include "data/binding/binding_lists.h"
#include "interaction/services.h"
#include "interaction/text_box.h"
#include "properties/property_edit.h"
#include "properties/text_page.h"
#include "model/global_state.h"

namespace kv {

namespace {

constexpr const char* kModeTabs = "段落_高级选择夹";
constexpr const char* kSourceCombo = "段落数据源组合框";
constexpr const char* kFieldCombo = "段落_字段组合框";
constexpr const char* kSegmentsCheck = "段落_是否分段效果选择框";
constexpr const char* kSegmentsGroup = "分段分组框";
constexpr const char* kSeparator = "段落_分段符号编辑框";
constexpr const char* kRule = "段落_分段规则编辑框";

bool Updating() { return state().updatingControls; }

// Ends the typing in place: a box with text stores it and closes. True when it did.
bool EndTyping() {
  InteractionHost& host = Interaction_Host();
  // A visible box without text counts as nothing to end: it stays open, and the caller goes on as
  // if there were no typing.
  if (!host.ParagraphEditorVisible() || !host.ParagraphEditorHasText()) return false;
  host.CommitParagraphEditor();
  host.HideParagraphEditor();
  return true;
}

// A page edit of the current paragraph. With endTyping, typing in place is
// ended first and recorded with the edit, or alone when the edit changes
// nothing.
void EditParagraph(LabelDocument& doc, const std::function<bool(ParagraphSettings&)>& change, bool endTyping = false,
                   bool focusCanvas = true) {
  const EditStepOptions options{.focusCanvas = focusCanvas};
  const auto edit = [&](LabelObject& o) { return o.body.kind == kKindParagraph && change(o.body.paragraph()); };
  const auto endedWithEdit = [&] {
    if (!EndTyping()) return false;
    // The object is fetched only after EndTyping has committed the text. A copy taken earlier
    // would lack that text and overwrite it when moved back.
    if (LabelObject* o = EditStep_Target(doc, doc.currentObjectIndex, EditPath::kPage)) {
      LabelObject copy = *o;
      if (edit(copy)) *o = std::move(copy);
    }
    // True even when the edit was refused or changed nothing, because the committed text still
    // needs its undo step.
    return true;
  };
  if (endTyping && EditStep_Label(doc, endedWithEdit, options)) return;
  // Reached when there was no typing to end, or when the caller did not ask for it: the change is
  // then an ordinary edit of one object.
  EditStep_Current(doc, EditPath::kPage, edit, options);
}

// The field combo without items and the segmentation off.
void ClearFieldChoice(PropertyForm& form) {
  form.SetItems(kFieldCombo, {});
  form.SetEnabled(kFieldCombo, true);
  form.SetEnabled(kSegmentsCheck, false);
  form.SetChecked(kSegmentsCheck, false);
  form.SetVisible(kSegmentsGroup, false);
}

const LabelObject* CurrentParagraph(LabelDocument& doc) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  return o && o->body.kind == kKindParagraph ? o : nullptr;
}

}  // namespace

void ParagraphPage_ApplyFormat(LabelDocument& doc, PropertyForm& form) {
  const int index = doc.currentObjectIndex;
  LabelObject* o = EditStep_Target(doc, index, EditPath::kPage);
  if (!o || o->body.kind != kKindParagraph) return;
  const auto read = [&form](ParagraphSettings& p) {
    // The first pressed button wins; with neither of the first two pressed the alignment is 2.
    p.alignment = form.IsChecked("字对齐工具条_0") ? 0 : form.IsChecked("字对齐工具条_1") ? 1 : 2;
    p.textColour = form.GetColour("字颜色");
    p.backColour = form.GetColour("字背景色");
    // Without a selected entry the stored face stays, so a face missing from the list is not
    // replaced by whatever the combo shows.
    if (form.Selection("字体组合框") >= 0) p.font.face = form.GetText("字体组合框");
    p.font.size = Form_SelectedValue(form, "字号组合框", p.font.size);
    p.font.bold = form.IsChecked("字型工具条_0");
    p.font.italic = form.IsChecked("字型工具条_1");
    p.font.underline = form.IsChecked("字型工具条_2");
  };
  InteractionHost& host = Interaction_Host();
  if (host.ParagraphEditorVisible()) {
    // The box takes the new format and keeps the typing; the lines follow
    // the new size now, the undo step comes when the typing ends.
    host.CommitParagraphEditor();
    // This writes into the object itself, not a copy. The commit before it has brought in the
    // typed text; the second commit must come after SyncFormat, when the box already has the new
    // format.
    read(o->body.paragraph());
    TextBoxHost& box = TextBox_Host();
    box.SyncFormat();
    host.CommitParagraphEditor();
    box.FocusBox();
    box.SetSelectionStart(-1);
    host.CanvasChanged();
    return;
  }
  EditStep_Object(doc, index, EditPath::kPage,
                  [&](LabelObject& copy) {
                    const ParagraphSettings before = copy.body.paragraph();
                    read(copy.body.paragraph());
                    return !(copy.body.paragraph() == before);
                  },
                  {.settle = [&doc](int) { TextBox_Rebreak(doc); }});  // the lines follow the new format
}

void ParagraphPage_OnModeChosen(LabelDocument& doc, PropertyForm& form, int mode) {
  const LabelObject* o = CurrentParagraph(doc);
  if (!o) return;
  const bool tab = form.IsVisible(kModeTabs);
  const int stored = o->body.paragraph().dataMode;
  if (mode == kParagraphFixed) {
    // Stored mode and visible tabs are checked together because they can disagree: after the field
    // radio is clicked and no field picked, the mode is still 0 but the tabs show. Going back to
    // fixed text must then hide them, while the edit below finds 0 already stored and changes
    // nothing.
    if (!tab && stored == kParagraphFixed) return;
    form.SetVisible(kModeTabs, false);
    EditParagraph(doc, [](ParagraphSettings& p) { return std::exchange(p.dataMode, kParagraphFixed) != kParagraphFixed; },
                  true);
  } else if (mode == kParagraphField) {
    if (tab && stored == kParagraphField) return;
    form.SetVisible(kModeTabs, true);
    form.ShowPageOf(kModeTabs, 0);
    // Position 0 stands for no source: ParagraphPage_OnFieldChosen takes a name only from
    // positions above 0. The field list therefore starts empty.
    form.Select(kSourceCombo, 0);
    ClearFieldChoice(form);
    // The mode follows when a field is chosen.
    EditStep_Label(doc, EndTyping);
  } else if (mode == kParagraphPrintInput) {
    if (tab && stored == kParagraphPrintInput) return;
    form.SetVisible(kModeTabs, true);
    form.ShowPageOf(kModeTabs, 1);
    // What the two boxes show now is stored along with the mode, so the paragraph does not wait
    // for the operator to retype them.
    const Text prompt = form.GetText("段落_提示说明文字框");
    const std::int32_t limit = Form_Whole(form, "段落_限制长度文字框");
    EditParagraph(
        doc,
        [&](ParagraphSettings& p) {
          const ParagraphSettings was = p;
          p.dataMode = kParagraphPrintInput;
          p.printInput.prompt = prompt;
          p.printInput.maxLength = limit;
          return !(p == was);
        },
        true);
  }
}

void ParagraphPage_OnSourceChosen(LabelDocument& doc, PropertyForm& form) {
  if (!Objects_At(doc, doc.currentObjectIndex)) return;
  // With the fields listed, the paragraph keeps its old mode and link until one is chosen; only
  // open typing is stored here.
  if (SourceCombo_FillFields(doc, form, kSourceCombo, kFieldCombo)) {
    form.SetEnabled(kSegmentsCheck, true);
    EditStep_Label(doc, EndTyping);
    return;
  }
  ClearFieldChoice(form);
  EditParagraph(
      doc,
      [](ParagraphSettings& p) {
        // No usable source means no link: the paragraph falls back to fixed text, and names and
        // segmentation are cleared together so that no half link remains.
        const ParagraphSettings was = p;
        p.dataMode = kParagraphFixed;
        p.link.sourceName.clear();
        p.link.fieldName.clear();
        p.link.segmented = false;
        return !(p == was);
      },
      true);
}

void ParagraphPage_OnFieldChosen(LabelDocument& doc, PropertyForm& form) {
  const int position = form.Selection(kFieldCombo);
  if (!Objects_At(doc, doc.currentObjectIndex) || position < 0) return;
  // At position 0 or with nothing selected the source name is stored empty, not as the text of
  // that entry.
  const Text source = form.Selection(kSourceCombo) > 0 ? form.GetText(kSourceCombo) : Text();
  const Text field = form.GetText(kFieldCombo);
  EditParagraph(
      doc,
      [&](ParagraphSettings& p) {
        const ParagraphSettings was = p;
        // Mode and link change in one edit, so undo takes back both.
        p.dataMode = kParagraphField;
        p.link.sourceName = source;
        p.link.fieldName = field;
        p.link.fieldIndex = Binding_FieldIndex(doc, source, position, 0);
        return !(p == was);
      },
      true);
}

void ParagraphPage_OnSegmentsClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kSegmentsCheck);
  form.SetVisible(kSegmentsGroup, on);
  // Switching off empties the stored separator and rule but not the two boxes, so ticking the box
  // again stores their text once more.
  const Text separator = on ? form.GetText(kSeparator) : Text();
  const Text rule = on ? form.GetText(kRule) : Text();
  EditParagraph(doc, [&](ParagraphSettings& p) {
    const DataLink was = p.link;
    p.link.segmented = on;
    p.link.separator = separator;
    p.link.rule = rule;
    return !(p.link == was);
  });
}

void ParagraphPage_OnSegmentTextChanged(LabelDocument& doc, PropertyForm& form) {
  // While a page is being filled, the boxes pass through values that belong to the object shown;
  // storing them would record edits nobody made.
  if (Updating()) return;
  const Text separator = form.GetText(kSeparator), rule = form.GetText(kRule);
  EditParagraph(
      doc,
      [&](ParagraphSettings& p) {
        const DataLink was = p.link;
        p.link.separator = separator;
        p.link.rule = rule;
        return !(p.link == was);
      },
      false, false);
}

void ParagraphPage_OnPromptChanged(LabelDocument& doc, PropertyForm& form) {
  if (Updating()) return;
  const Text prompt = form.GetText("段落_提示说明文字框");
  EditParagraph(doc, [&](ParagraphSettings& p) { return std::exchange(p.printInput.prompt, prompt) != prompt; }, false,
                false);
}

void ParagraphPage_OnLengthLimitChanged(LabelDocument& doc, PropertyForm& form) {
  if (Updating()) return;
  const std::int32_t limit = Form_Whole(form, "段落_限制长度文字框");
  // std::exchange stores the new limit and returns the old one: with 10 stored and 12 in the box,
  // 10 != 12 reports a change; with 12 stored it reports none.
  EditParagraph(doc, [&](ParagraphSettings& p) { return std::exchange(p.printInput.maxLength, limit) != limit; }, false,
                false);
}

void ParagraphPage_OnRightToLeftClicked(LabelDocument& doc, PropertyForm& form) {
  if (Updating()) return;
  const bool on = form.IsChecked("段落_右排列选择框");
  // Unlike the text boxes, a click leaves nothing to type, so the focus goes back to the canvas by
  // default.
  EditParagraph(doc, [&](ParagraphSettings& p) { return std::exchange(p.rightToLeft, on) != on; });
}

}  // namespace kv
