// The MaxiCode message window MaxiCode属性设置: a form for the structured
// carrier message of the current MaxiCode object.
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "properties/barcode2d_page.h"
#include "properties/maxicode_message.h"
#include "properties/property_edit.h"
#include "properties/widgets/barcode2d_page_widget.h"
#include "properties/widgets/panel_form.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// Entry i labels the box named by kMaxiBoxNames[i] and held in boxes_[i], so the captions must
// stay in that index order.
const char* const kCaptions[kMaxiBoxCount] = {"邮政编码:", "国家码:",   "服务等级:",   "索引号:",  "UPS邮递编号:",
                                              "取件日期:", "包裹号:",   "包裹总数:",   "包裹重量:", "地址检验:",
                                              "收货地城市:", "收货地省份:", "收货街道地址:", "邮递标识号:"};

// The constructor spreads a stored message over the boxes. OnOk gathers them into a form, checks
// it and composes the new message; the document is not touched from here.
class MaxiCodeWindow : public QDialog {
 public:
  MaxiCodeWindow(QWidget* owner, const MaxiCodeMessage& message) : QDialog(owner) {
    setObjectName(QStringLiteral("MaxiCode属性设置"));
    setWindowTitle(QStringLiteral("MaxiCode"));
    resize(499, 358);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Ui("模式:")));
    mode_ = new QComboBox;
    mode_->setObjectName(QStringLiteral("MaxiCode_模式"));
    mode_->addItem(QStringLiteral("2 - U.S.A"), 2);
    mode_->addItem(QStringLiteral("3 - International"), 3);
    top->addWidget(mode_, 1);
    layout->addLayout(top);
    // Both bounds are inclusive. The three calls together must cover every index below
    // kMaxiBoxCount, because the fill loop and OnOk dereference every entry of boxes_.
    auto group = [&](const char* caption, int from, int to, QLayout* into) {
      auto* g = new QGroupBox(Ui(caption));
      auto* grid = new QGridLayout(g);
      for (int i = from; i <= to; ++i) {
        grid->addWidget(new QLabel(Ui(kCaptions[i])), i - from, 0);
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromUtf8(kMaxiBoxNames[std::size_t(i)]));
        boxes_[std::size_t(i)] = e;
        grid->addWidget(e, i - from, 1);
      }
      // The row below the last box takes the spare height, so the shorter group beside a taller
      // one keeps its rows at the top.
      grid->setRowStretch(to - from + 1, 1);
      into->addWidget(g);
    };
    group("结构化主要信息(SCM):", kMaxiPostalCode, kMaxiServiceClass, layout);
    auto* sides = new QHBoxLayout;
    group("附加信息:", kMaxiTracking, kMaxiPickupDate, sides);
    group("附加信息:", kMaxiPackageNumber, kMaxiShipmentId, sides);
    layout->addLayout(sides);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(Ui("确定(&O)"));
    ok->setObjectName(QStringLiteral("确认"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Ui("取消(&C)"));
    cancel->setObjectName(QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // OK goes through OnOk rather than straight to accept, so a refused form keeps the window
    // open.
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { LimitPostalCode(); });

    // The boxes are filled before the mode is set: a mode change runs LimitPostalCode, which has
    // to see the code already held or setMaxLength would cut it. A mode other than 2 or 3 leaves
    // the combo without a selection.
    const MaxiCodeForm form = MaxiCodeForm_FromMessage(message);
    for (int i = 0; i < kMaxiBoxCount; ++i)
      boxes_[std::size_t(i)]->setText(QString::fromStdString(Text_GbkToUtf8(form.boxes[std::size_t(i)])));
    mode_->setCurrentIndex(form.mode == 2 ? 0 : form.mode == 3 ? 1 : -1);
  }

  // Filled by OnOk once the check has passed, so it is meaningful only after exec returns
  // Accepted.
  Text composed;

 private:
  // Typing is limited to what the mode allows; a longer code already held is
  // kept, and refused at OK.
  void LimitPostalCode() {
    // With mode 3 and a held code of 9 characters the limit is max(6, 9) = 9, so nothing is cut;
    // with 5 characters it is 6. No selection reads as 0 and gets the limit of 9.
    QLineEdit* postal = boxes_[kMaxiPostalCode];
    const int limit = mode_->currentData().toInt() == 3 ? 6 : 9;
    postal->setMaxLength(std::max(limit, int(postal->text().size())));
  }
  void OnOk() {
    MaxiCodeForm form;
    // With no mode selected the form is checked and composed as mode 2.
    form.mode = mode_->currentIndex() < 0 ? 2 : mode_->currentData().toInt();
    for (int i = 0; i < kMaxiBoxCount; ++i) form.boxes[std::size_t(i)] = Text_Utf8ToGbk(boxes_[std::size_t(i)]->text().toStdString());
    const char* message = nullptr;
    // A result of 0 or more is the index of the box at fault, which then gets the focus; a
    // negative one means the form passed.
    const int fault = MaxiCodeForm_Check(form, message);
    if (fault >= 0) {
      Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk(message)), kMbOk | kMbIconWarning);
      boxes_[std::size_t(fault)]->setFocus();
      return;
    }
    composed = MaxiCodeForm_Compose(form);
    accept();
  }

  QComboBox* mode_ = nullptr;
  std::array<QLineEdit*, kMaxiBoxCount> boxes_{};
};

}  // namespace

// Does nothing when there is no editable target or it is not a 2D barcode. The window works from
// the stored message, and the document changes only after OK.
void MaxiCodeWindow_Open(LabelDocument& doc, QWidget* owner, PanelForm* panel) {
  const LabelObject* o = EditStep_Target(doc, doc.currentObjectIndex, EditPath::kPage);
  if (!o || o->body.kind != kKindBarcode2D) return;
  MaxiCodeWindow window(owner, o->body.barcode2D().maxiCode);
  if (window.exec() != QDialog::Accepted) return;
  // The window stores its message as it stands: OK always records a step.
  const Text data = window.composed;
  // The data text and the fields parsed from it are set in the same step, so that both describe
  // the same message.
  EditStep_Current(doc, EditPath::kPage, [&](LabelObject& copy) {
    copy.body.barcode2D().data = data;
    MaxiCode_ParseMessage(data, copy.body.barcode2D().maxiCode);
    return true;
  });
  // The panel is optional. The flag is raised before SetText and lowered by the destructor when
  // the block ends, also if SetText throws.
  if (panel) {
    struct Updating {
      Updating() { state().updatingControls = true; }
      ~Updating() { state().updatingControls = false; }
    } updating;
    panel->SetText(barcode2d::kData, data);
  }
}

}  // namespace kv
