// Small file helpers on POSIX: whole-file reads and safe replacement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// True only for an existing regular file (not a directory, FIFO or device).
bool File_IsRegular(const std::string& path);

// Reads a regular file whole; nullopt when it is missing, not regular,
// unreadable or larger than maxBytes.
std::optional<std::string> File_ReadAll(const std::string& path,
                                        std::size_t maxBytes = std::size_t(1) << 30);

// Writes all the bytes to an open descriptor, again after an interrupted
// write; false when a write fails.
bool Fd_WriteAll(int fd, std::string_view bytes);

// Writes bytes to a temporary file in the target's folder, flushes it to disk
// and renames it over the target. On any failure the target is untouched, the
// temporary file is removed and the result is false.
bool File_WriteAtomically(const std::string& path, std::string_view bytes);

// The same replacement for a file written piece by piece: the pieces go to a
// temporary file in the target's folder, Commit flushes it to disk and renames
// it over the target. A writer destroyed without a successful Commit removes
// the temporary file and leaves the target untouched.
// The temporary is locked (flock) from its making until it has been renamed
// or removed, so File_RemoveStaleTemporaries leaves a write under way alone.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False once any write has failed (or the temporary could not be made).
  bool Write(std::string_view bytes);
  bool Commit();

 private:
  std::string path_, temp_;
  int fd_ = -1;
  bool ok_ = false;
};

// Removes the temporary files that File_WriteAtomically left for this target
// when the process was killed during a write: regular files of this user
// named as its temporaries and locked by no writer (another process may be
// saving the same file). Returns how many were removed.
int File_RemoveStaleTemporaries(const std::string& path);

// Whether a file can be created in the folder: tried with a hidden
// temporary that is removed at once (the rights alone do not tell, for root
// or on a file system that takes no files).
bool Folder_TakesFiles(const std::string& folder);

}  // namespace kv
