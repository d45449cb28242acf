#include "picture_export/picture_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kv {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Waits until the file's pages are on the disk and hands them back to the
// kernel. Errors are not the run's: the file was written and renamed, and
// its pages stay cached if they cannot be dropped.
void Settle(int fd) {
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

}  // namespace

PictureFiles::PictureFiles(int window) : inFlight_(std::size_t(window > 0 ? window : 1), -1) {}

PictureFiles::~PictureFiles() {
  for (int fd : inFlight_)
    if (fd >= 0) ::close(fd);
}

bool PictureFiles::Write(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // Its writeback starts now; a second descriptor keeps the file for the
  // wait, while the close below still reports what a close reports.
  int kept = -1;
  if (ok) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
    if (kept >= 0) {
      int& slot = inFlight_[next_];
      if (slot >= 0) Settle(slot);
      slot = kept;
      next_ = (next_ + 1) % inFlight_.size();
    }
    return true;
  }
  if (kept >= 0) ::close(kept);
  ::unlink(temp.c_str());
  return false;
}

}  // namespace kv
