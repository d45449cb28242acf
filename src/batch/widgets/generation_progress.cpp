/*
 * Shows a modal dialog for long generations and hands the generator a callback that moves the bar
 * and answers whether to go on.
 */
#include "batch/widgets/generation_progress.h"

#include <QApplication>

#include <algorithm>

#include "qt_ui/ui_text.h"

namespace kv {

GenerationProgress::GenerationProgress(QWidget* owner, std::int64_t total) {
  if (total < kProgressFrom) return;
  dialog_ = std::make_unique<QProgressDialog>(Ui("正在生成数据，请稍候..."), Ui("停止"), 0, 1000, owner);
  dialog_->setObjectName(QStringLiteral("生成进度"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  dialog_->setValue(0);
}

BatchProgress GenerationProgress::Report() {
  if (!dialog_) return {};
  // The callback holds a plain pointer, so it must not be called once this object is gone.
  QProgressDialog* dialog = dialog_.get();
  return [dialog](std::int64_t done, std::int64_t all) {
    // The bar counts thousandths: 250000 of 1000000 gives 250, and a total of 0 divides by 1
    // instead.
    dialog->setValue(static_cast<int>(std::min<std::int64_t>(1000, done * 1000 / std::max<std::int64_t>(all, 1))));
    QApplication::processEvents();
    return !dialog->wasCanceled();
  };
}

}  // namespace kv
