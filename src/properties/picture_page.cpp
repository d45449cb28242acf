/*
 * Turns the state of the picture controls into edits of the current object when it is a picture.
 * PicturePage_Apply is the common path: it reads the source radios afresh and combines them with
 * one PictureChange, so a new file, mirror, turn, colour and size share the same loading and
 * storing. The source and field combos write their link through EditPicture directly. A picture
 * that does not load drops the whole edit, and the page is filled again from the object.
 */
#include "properties/picture_page.h"

#include "data/binding/binding_lists.h"
#include "model/app_services.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "properties/content_pages.h"
#include "properties/property_edit.h"
#include "properties/text_page.h"
#include "render/picture.h"

namespace kv {

namespace {

constexpr const char* kSourceCombo = "图片数据源组合框";
constexpr const char* kFieldCombo = "图片字段组合框";
constexpr const char* kPathBox = "图片路径";
constexpr const char* kPicker = "图片透明色器";
// A chosen black is stored apart from "no colour".
constexpr Colour kChosenBlack = 0x01000000;

// The picture a path holds, or nothing (and a message) when it does not load.
std::optional<Bytes> LoadPicture(const Text& pathGbk) {
  // The path is kept as GBK text, while the loader takes UTF-8; the message below uses the GBK
  // form.
  const std::string path = Text_GbkToUtf8(pathGbk);
  Bytes bytes = Picture_LoadBitmap(path);
  if (!bytes.empty()) return bytes;
  Ui_MessageBox(Tr("图片文件无法读取，图片保持不变：") + pathGbk, kMbIconWarning);
  return std::nullopt;
}

int CheckedSource(const PropertyForm& form) {
  if (form.IsChecked("图片嵌入单选框")) return kPictureEmbedded;
  if (form.IsChecked("图片链接单选框")) return kPictureLinked;
  if (form.IsChecked("图片数据库单选框")) return kPictureField;
  // With no radio checked the result is 0, which PicturePage_Apply takes as leaving the stored
  // source alone.
  return 0;
}

int EditPicture(LabelDocument& doc, const std::function<bool(PictureSettings&, LabelObjectBody&)>& change) {
  return EditStep_Current(doc, EditPath::kPage, [&](LabelObject& o) {
    if (o.body.kind != kKindPicture) return false;
    // The whole body is kept for comparison, since a turn or a restored size moves the corner
    // points as well as the settings. Change functions may thus return true freely: an edit that
    // alters nothing is still not recorded.
    const LabelObjectBody before = o.body;
    return change(o.body.picture(), o.body) && !(o.body == before);
  });
}

}  // namespace

int PicturePage_Apply(LabelDocument& doc, PropertyForm& form, const PictureChange& change) {
  const int source = CheckedSource(form);
  bool refused = false;
  Text pathShown;
  bool showPath = false;
  const int stored = EditPicture(doc, [&](PictureSettings& p, LabelObjectBody& body) {
    // A new path is loaded unless the field radio is checked. Without one, the stored path is read
    // again only on a switch to embedded or linked, so a mirror or turn under the same source
    // never touches the file.
    const bool load =
        change.path ? source != kPictureField : source != p.source && source != kPictureField && source != 0;
    const Text path = change.path ? Text_Utf8ToGbk(*change.path) : p.path;
    if (load) {
      const std::optional<Bytes> bytes = LoadPicture(path);
      if (!bytes) {
        // A refusal and an edit without effect both give 0; this flag tells them apart for the
        // refill at the end.
        refused = true;
        return false;
      }
      p.pictureBytes = *bytes;
    }
    if (change.path) p.path = path;
    if (source != 0) p.source = source;
    if (change.path || load) {
      showPath = true;
      // The path box names a file only for a linked picture; an embedded one shows it empty. This
      // relies on p.source having been updated just above.
      pathShown = p.source == kPictureLinked ? p.path : Text();
    }
    if (change.mirror == 1) p.mirrorHorizontal = !p.mirrorHorizontal;
    if (change.mirror == 2) p.mirrorVertical = !p.mirrorVertical;
    if (change.turn == 1 || change.turn == 2) {
      // The angle stays within -90, 0, 90 and 180. Clockwise from 90 gives 180, then -90 instead
      // of 270, then 0; anticlockwise runs the same ring backwards.
      if (change.turn == 1) p.rotation = p.rotation == 180 ? -90 : p.rotation + 90;
      else p.rotation = p.rotation == -90 ? 180 : p.rotation - 90;
      // The box turns with the picture about its centre: corners (0,0) and (40,20) become (10,-10)
      // and (30,30), so 40 by 20 is now 20 by 40.
      Box_TurnQuarter(*body.points.At(1), *body.points.At(2));
    }
    if (change.transparent) p.transparentColour = *change.transparent;
    if (change.restoreSize && !p.pictureBytes.empty()) {
      std::int32_t w = 0, h = 0;
      // Decoded only for its width and height. If either stays 0, the box keeps its size;
      // otherwise the first corner stays put and the second moves.
      Picture_DecodeBytes(p.pictureBytes, w, h);
      if (w > 0 && h > 0) {
        const LabelPoint a = *body.points.At(1);
        *body.points.At(2) = {float(a.x + Units_Convert(w, 3)), float(a.y + Units_Convert(h, 4))};
      }
    }
    return true;
  });
  if (showPath) form.SetText(kPathBox, pathShown);
  // A refused change leaves the page showing the object as it is.
  if (refused)
    if (const LabelObject* o = Objects_At(doc, doc.currentObjectIndex)) PicturePage_Show(doc, form, *o);
  return stored;
}

void PicturePage_OnChangeClicked(LabelDocument& doc, PropertyForm& form) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindPicture) return;
  const std::string path = Ui_Service().ChooseOpenFile(
      Tr("更换图片"),
      Text_Utf8ToGbk("所有图片文件(*.bmp;*.jpg;*.gif;*.kvt)|*.bmp;*.jpg;*.jpeg;*.gif;*.kvt|BMP位图|*.bmp|JPG图片|*.jpg;*."
                     "jpeg|GIF图片|*.gif|Korvant图片|*.kvt|"),
      std::string());
  if (path.empty()) {
    form.FocusCanvas();
    return;
  }
  PicturePage_Apply(doc, form, {.path = path});
}

void PicturePage_OnSourceRadio(LabelDocument& doc, PropertyForm& form, int source) {
  if (!Objects_At(doc, doc.currentObjectIndex)) return;
  // The empty change still applies the checked radio, which may load the stored path.
  PicturePage_Apply(doc, form, {});
  // The radios are read again because a refused load puts the page back to the stored source,
  // which may differ from the radio clicked.
  const bool field = CheckedSource(form) == kPictureField;
  form.SetEnabled("图片更换按钮", !field);
  form.SetEnabled(kSourceCombo, field);
  form.SetEnabled(kFieldCombo, field);
  if (field || source == kPictureField) {
    form.SetText(kPathBox, Text());
  } else {
    form.Select(kSourceCombo, 0);
    form.Select(kFieldCombo, -1);
  }
}

void PicturePage_OnSourceChosen(LabelDocument& doc, PropertyForm& form) {
  if (!Objects_At(doc, doc.currentObjectIndex)) return;
  // Filled fields store nothing yet; the link follows when a field is chosen. Otherwise only the
  // link names are cleared and the picture's source kind stays.
  if (SourceCombo_FillFields(doc, form, kSourceCombo, kFieldCombo)) return;
  form.SetItems(kFieldCombo, {});
  form.SetEnabled(kFieldCombo, true);
  EditPicture(doc, [](PictureSettings& p, LabelObjectBody&) {
    p.sourceName.clear();
    p.fieldName.clear();
    return true;
  });
}

void PicturePage_OnFieldChosen(LabelDocument& doc, PropertyForm& form) {
  const int position = form.Selection(kFieldCombo);
  if (!Objects_At(doc, doc.currentObjectIndex) || position < 0) return;
  const Text source = form.Selection(kSourceCombo) > 0 ? form.GetText(kSourceCombo) : Text();
  const Text field = form.GetText(kFieldCombo);
  EditPicture(doc, [&](PictureSettings& p, LabelObjectBody&) {
    // Picking a field also makes it the picture's source, whatever was stored before.
    p.source = kPictureField;
    p.sourceName = source;
    p.fieldName = field;
    p.fieldIndex = Binding_FieldIndex(doc, source, position, p.fieldIndex);
    return true;
  });
}

void PicturePage_OnToolbar(LabelDocument& doc, PropertyForm& form, int button) {
  // PictureChange counts from 1, so button 0 gives mirror 1 and button 3 gives turn 2; other
  // numbers do nothing.
  if (button == 0 || button == 1) PicturePage_Apply(doc, form, {.mirror = button + 1});
  else if (button == 2 || button == 3) PicturePage_Apply(doc, form, {.turn = button - 1});
}

void PicturePage_OnTransparentClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked("图片透明色选择框");
  form.SetEnabled(kPicker, on);
  if (!on) {
    PicturePage_Apply(doc, form, {.transparent = kNoColour});
    return;
  }
  // Switching on takes the same path as picking a colour, so black gets the same treatment in
  // both.
  PicturePage_OnTransparentColour(doc, form);
}

void PicturePage_OnTransparentColour(LabelDocument& doc, PropertyForm& form) {
  // A picked 0 becomes 0x01000000, whose colour bits are still zero. It is put into the picker
  // because the next line reads the colour from there.
  if (form.GetColour(kPicker) == 0) form.SetColour(kPicker, kChosenBlack);
  PicturePage_Apply(doc, form, {.transparent = form.GetColour(kPicker)});
}

void PicturePage_OnRestoreSize(LabelDocument& doc, PropertyForm& form) { PicturePage_Apply(doc, form, {.restoreSize = true}); }

}  // namespace kv
