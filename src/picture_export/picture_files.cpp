#include "picture_export/picture_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files.h"

namespace kv {

namespace {

// Errors of these two are not the run's: the file was written and renamed,
// and its pages stay cached where they cannot be dropped.

// The file's pages that are on the disk go back to the kernel; the rest stay.
void LetGo(int fd) {
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// Waits until the file is on the disk and lets all its pages go. A file
// removed or replaced since is simply what is there now.
void Settle(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  LetGo(fd);
}

}  // namespace

PictureFiles::PictureFiles(int dropAfter, int waitAfter)
    : open_(std::size_t(dropAfter > 0 ? dropAfter : 1), -1), recent_(std::size_t(waitAfter > 0 ? waitAfter : 1)) {}

PictureFiles::~PictureFiles() {
  for (int fd : open_)
    if (fd >= 0) ::close(fd);
}

bool PictureFiles::Write(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  bool ok = Fd_WriteAll(fd, bytes);
  // Its writeback starts now; a second descriptor keeps the file for
  // letting its pages go, while the close below still reports what a close
  // reports.
  int kept = -1;
  if (ok) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    if (kept >= 0) ::close(kept);
    ::unlink(temp.c_str());
    return false;
  }
  if (kept >= 0) {
    int& slot = open_[nextOpen_];
    if (slot >= 0) LetGo(slot);
    slot = kept;
    nextOpen_ = (nextOpen_ + 1) % open_.size();
  }
  std::string& oldest = recent_[nextRecent_];
  if (!oldest.empty()) Settle(oldest);
  oldest = path;
  nextRecent_ = (nextRecent_ + 1) % recent_.size();
  return true;
}

}  // namespace kv
