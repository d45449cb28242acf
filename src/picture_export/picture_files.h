// The files of a picture run, written one after another. Each goes under a
// temporary name in its folder and is renamed over its target once written
// and closed, so a failed or stopped write never leaves a half file under
// the final name. Its writeback to disk starts as soon as it is written, and
// the file a window of files behind is waited for and dropped from the page
// cache: a run of thousands of megabyte pictures then writes through the
// same few megabytes of cache, instead of piling up gigabytes of dirty
// pages that the kernel must find fresh memory for and finally throttles.
// No flush to disk at the end: a picture is not a label file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

class PictureFiles {
 public:
  // window: how many written files may still be on their way to the disk.
  explicit PictureFiles(int window = 32);
  // The files still in the window are closed without waiting for them.
  ~PictureFiles();
  PictureFiles(const PictureFiles&) = delete;
  PictureFiles& operator=(const PictureFiles&) = delete;

  // The bytes as the file at path (replacing one that is there); false, with
  // the target untouched and no temporary left, when any step fails.
  bool Write(const std::string& path, std::string_view bytes);

 private:
  std::vector<int> inFlight_;  // descriptors of the written files, oldest at next_
  std::size_t next_ = 0;
};

}  // namespace kv
