/*
 * Builds the right-click menus of the canvas once and adapts them each time one is shown. Show
 * picks a menu by name, fits its entries to the current object and the clipboard and pops it up;
 * when the object menu closes, its entries return to their usual state. Editing entries call a
 * replaceable CanvasMenuCommands object kept in a hook table, while style and alignment entries
 * call the text functions directly. The two menus with text marks are kept equal, so the state can
 * be read from either.
 */
#include "designer/canvas_menus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "barcode/render/barcode_export.h"
#include "interaction/text_box.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

CanvasMenuHooks& Hooks() { return HookTable<CanvasMenuHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kCanvasMenuHooksListed = (Hooks(), true);

// The position is the mark's number, shared with kTextMenuMarksAtStart, kTextUnderline and
// kTextAlignLeft: styles come first, then the alignments. A new order here must be matched there.
constexpr std::array<const char*, 7> kMarkTexts = {"正常", "加粗", "斜体", "下划线", "左对齐", "中间对齐", "右对齐"};

}  // namespace

void Designer_ExportSelectedBarcode(LabelDocument& doc) { BarcodeExport_Save(Objects_At(doc, doc.currentObjectIndex), Ui_AppTitle()); }

// Looks at the designer's own clipboard in the global state, not the system's. Several copied
// objects are held in a list; a single one counts only if its caption is not empty.
bool CanvasMenuCommands::ClipboardHasContent() {
  const GlobalState& s = state();
  return !s.editor.clipboardObjects.Empty() || !s.editor.clipboardObject.caption.empty();
}

// Only the pointer is kept, so the object must live until another is set; null brings back the
// default commands.
void CanvasMenus_SetCommands(CanvasMenuCommands* commands) { Hooks().commands = commands; }

// Falls back to a plain CanvasMenuCommands, so callers can use the reference without a null test.
CanvasMenuCommands& CanvasMenus_Commands() {
  static CanvasMenuCommands none;
  return Hooks().commands ? *Hooks().commands : none;
}

std::string ObjectEditor_WindowTitle(const LabelObject& object) {
  // The text is also the key by which CanvasHost asks for the editor window, so it must match that
  // window's title exactly. Data sources are split further by their own kind, and one without a
  // case gets the text file window.
  switch (object.body.kind) {
    case kKindDataSource:
      switch (object.body.dataSource().kind) {
        case 2: return "数据源窗口_Excel 文件(*.xls;*.xlsx)";
        case 3: return "数据源窗口_Access 数据库(*.mdb;*.accdb)";
        case 4: return "数据源窗口_MySQL 数据库";
        case 5: return "数据源窗口_SQL Server 数据库";
        case 6: return "数据源窗口_EDB数据库(*.edb)";
        case 7: return "数据源窗口_DBF数据库(*.dbf)";
        case 8: return "数据源窗口_Oracle 数据库";
        case 9: return "数据源窗口_Sqlite 数据库";
        case 10: return "数据源窗口_DB2 数据库";
        case 11: return "自定义数据源窗口";
        default: return "数据源窗口_文本文件(*.txt;*.csv)";
      }
    case kKindText: return "字体属性设置";
    case kKindBarcode: return "条码字符辅助输入";
    case kKindBarcode2D:
      return object.body.barcode2D().symbology == kSymbologyMaxiCode ? "MaxiCode属性设置" : "";
    default: return "";
  }
}

CanvasMenus::CanvasMenus(LabelDocument& doc, QWidget* window, CommandRunner run)
    : QObject(window), window_(window), run_(std::move(run)), doc_(doc) {
  auto make = [&](const char* name) {
    auto* m = new QMenu(window);
    m->setObjectName(QString::fromUtf8(name));
    return m;
  };
  auto entry = [&](QMenu* m, const char* text, void (CanvasMenuCommands::*command)()) {
    QAction* a = m->addAction(Ui(text));
    a->setObjectName(QString::fromUtf8(text));
    // The command object is looked up at the click, not now, so one set after the menus were built
    // is still used.
    Command_Connect(a, this, run_, [command] { (CanvasMenus_Commands().*command)(); });
    return a;
  };
  auto editing = [&](QMenu* m) {
    entry(m, "剪切(&X)", &CanvasMenuCommands::Cut);
    entry(m, "复制(&C)", &CanvasMenuCommands::Copy);
    QAction* paste = entry(m, "粘贴(&V)", &CanvasMenuCommands::Paste);
    entry(m, "删除...", &CanvasMenuCommands::Delete);
    // The paste entry is handed back because Show enables or greys it by the clipboard.
    return paste;
  };
  // The style and alignment entries: the same marks in 文字1 and 文字2.
  auto marks = [&](QMenu* m, std::array<QAction*, 7>& actions) {
    for (int e = 0; e < 7; ++e) {
      if (e == kTextAlignLeft) m->addSeparator();
      QAction* a = m->addAction(Ui(kMarkTexts[std::size_t(e)]));
      a->setObjectName(QString::fromUtf8(kMarkTexts[std::size_t(e)]));
      a->setCheckable(true);
      a->setChecked(kTextMenuMarksAtStart[std::size_t(e)]);
      // The entry's command sets the marks itself: undo the menu's own toggle.
      Command_Connect(a, this, run_, [this, a, e] {
        // Qt flips a checkable action before reporting the click. Clicking an unmarked 加粗 checks
        // it, this line clears it again, and TextMenu_OnStyle then starts from the state before
        // the click.
        a->setChecked(!a->isChecked());
        // Alignments are passed counted from the left one: 左对齐 gives 0 and 右对齐, two entries later,
        // gives 2.
        if (e <= kTextUnderline) TextMenu_OnStyle(doc_, e);
        else TextMenu_OnAlign(doc_, e - kTextAlignLeft);
      });
      actions[std::size_t(e)] = a;
    }
  };

  paste_ = make("粘贴右键");
  entry(paste_, "粘贴(&V)", &CanvasMenuCommands::Paste);

  object_ = make("复制");
  objectAlias_ = entry(object_, "设置图层别名", &CanvasMenuCommands::EditAlias);
  objectAliasSeparator_ = object_->addSeparator();
  objectExport_ = entry(object_, "导出选中条码图片", &CanvasMenuCommands::ExportSelectedBarcode);
  objectExportSeparator_ = object_->addSeparator();
  // Hidden until Show finds a barcode as the current object.
  objectExport_->setVisible(false);
  objectExportSeparator_->setVisible(false);
  objectPaste_ = editing(object_);
  objectPaste_->setEnabled(false);

  paragraph_ = make("文字2");
  entry(paragraph_, "设置图层别名", &CanvasMenuCommands::EditAlias)->setVisible(false);
  // With the alias entry hidden this separator comes first, and QMenu by default does not draw a
  // leading separator.
  paragraph_->addSeparator();
  paragraphPaste_ = editing(paragraph_);
  paragraph_->addSeparator();
  marks(paragraph_, paragraphMarks_);

  locked_ = make("锁定");
  entry(locked_, "解除锁定", &CanvasMenuCommands::Unlock);
  hidden_ = make("可见");
  entry(hidden_, "可见", &CanvasMenuCommands::Unhide);

  box_ = make("文字1");
  marks(box_, boxMarks_);

  // What a pop-up showed or hid for one showing comes back when it closes.
  connect(object_, &QMenu::aboutToHide, this, [this] {
    // Show relies on this reset: "selection" does not hide the export entry itself, and "object"
    // does not bring the alias entry back. The paste entry needs none, since both set it anew.
    objectExport_->setVisible(false);
    objectExportSeparator_->setVisible(false);
    objectAlias_->setVisible(true);
    objectAliasSeparator_->setVisible(true);
  });
}

// Reading one menu is enough, because SetMarks writes the same values to both.
std::array<bool, 7> CanvasMenus::Marks() const {
  std::array<bool, 7> m{};
  for (std::size_t e = 0; e < m.size(); ++e) m[e] = boxMarks_[e]->isChecked();
  return m;
}

void CanvasMenus::SetMarks(const std::array<bool, 7>& marks) {
  for (std::size_t e = 0; e < marks.size(); ++e) {
    // setChecked does not emit triggered, so setting the marks does not run the entries' commands.
    boxMarks_[e]->setChecked(marks[e]);
    paragraphMarks_[e]->setChecked(marks[e]);
  }
}

void CanvasMenus::Show(const std::string& which, const QPoint& global) {
  // Asked at each showing, since the clipboard may have changed since the last one.
  const bool canPaste = CanvasMenus_Commands().ClipboardHasContent();
  QMenu* m = nullptr;
  if (which == "object") {
    const LabelObject* o = Objects_At(doc_, doc_.currentObjectIndex);
    const bool barcode = o && (o->body.kind == kKindBarcode || o->body.kind == kKindBarcode2D);
    objectExport_->setVisible(barcode);
    objectExportSeparator_->setVisible(barcode);
    objectPaste_->setEnabled(canPaste);
    m = object_;
  } else if (which == "selection") {
    objectAlias_->setVisible(false);
    objectAliasSeparator_->setVisible(false);
    objectPaste_->setEnabled(canPaste);
    m = object_;
  } else if (which == "paragraph") {
    paragraphPaste_->setEnabled(canPaste);
    m = paragraph_;
  } else if (which == "locked") {
    m = locked_;
  } else if (which == "hidden") {
    m = hidden_;
  } else if (which == "paste") {
    m = paste_;
  } else if (which == "box") {
    m = box_;
  }
  // popup returns at once, while the menu is still open, which is why the entries are restored on
  // aboutToHide and not here. An unknown name shows nothing.
  if (m) m->popup(global);
}

}  // namespace kv
