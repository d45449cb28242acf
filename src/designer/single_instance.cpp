#include "designer/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace kv {

SingleInstance::SingleInstance() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  lock_ = std::make_unique<QLockFile>(dir + QStringLiteral("/Korvant7911082005.lock"));
  lock_->setStaleLockTime(0);  // a lock left by a crashed run is taken over once its process is gone
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() { return lock_->tryLock(0); }

}  // namespace kv
