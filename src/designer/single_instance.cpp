#include "designer/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

namespace kv {

namespace {

// The user's runtime folder, or when there is none a folder of the user's
// own cache; never a shared folder where another user could place the lock.
QString LockFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime;
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return QString();
  const QString folder = cache + QStringLiteral("/korvant");
  if (!QDir().mkpath(folder)) return QString();
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return folder;
}

}  // namespace

SingleInstance::SingleInstance() {
  const QString dir = LockFolder();
  if (dir.isEmpty()) return;  // nowhere private to hold a lock: no check
  lock_ = std::make_unique<QLockFile>(dir + QStringLiteral("/Korvant7911082005.lock"));
  lock_->setStaleLockTime(0);  // a lock left by a crashed run is taken over once its process is gone
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() { return !lock_ || lock_->tryLock(0); }

}  // namespace kv
