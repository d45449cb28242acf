// The in-place text box 文字编辑框 over a paragraph on the design canvas:
// a multi-line edit box, hidden while no paragraph is typed. Its events go
// to the text box logic of the interaction, which it serves in turn.
#pragma once

#include <QPlainTextEdit>
#include <array>

#include "interaction/text_box.h"
#include "model/label_document.h"

namespace kv {

class CanvasMenus;
class PropertyForm;

class ParagraphBox : public QPlainTextEdit, public TextBoxHost {
 public:
  ParagraphBox(LabelDocument& doc, QWidget* canvas, CanvasMenus* menus);
  ~ParagraphBox() override;

  // Places the box over a paragraph box (label units) and shows the
  // current paragraph's text, focused with the caret at the end.
  void Open(const std::array<float, 4>& box);
  // Stores the typed text into the current paragraph; 1 when stored.
  int Commit();
  // The paragraph page whose toolbars hold the style and the alignment.
  void SetForm(PropertyForm* form) { form_ = form; }

  // TextBoxHost
  Text BoxText() override;
  int LineCount() override;
  int BoxHeight() override;
  void SetBoxHeight(int pixels) override;
  int LineHeight(LabelDocument& doc) override;
  void FocusBox() override;
  void SetSelectionStart(int start) override;
  void SuspendWindowRedraw(bool suspend) override;
  void PopUpBoxMenu(int x, int y) override;
  TextMenuMarks Marks() override;
  void SetMarks(const TextMenuMarks& marks) override;
  void ApplyParagraph(LabelDocument& doc) override;
  TextStyleButtons Buttons() override;
  void SetButtons(const TextStyleButtons& buttons) override;
  // The current paragraph's font, colour, style and alignment, and its text.
  void SyncFormat() override;
  bool Reposition() override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CanvasMenus* menus_;
  PropertyForm* form_ = nullptr;
  LabelDocument& doc_;
};

}  // namespace kv
