// The files of a picture run, written one after another. Each goes under a
// temporary name in its folder and is renamed over its target once written
// and closed, so a failed or stopped write never leaves a half file under
// the final name. Its writeback to disk starts as soon as it is written; the
// file a few files behind is dropped from the page cache as far as it is on
// the disk (without waiting), and the file far behind is waited for and
// dropped. A run of thousands of megabyte pictures then writes through the
// same cache pages instead of piling up gigabytes of dirty pages, which the
// kernel must find fresh memory for and finally throttles; a short run never
// waits for the disk. No flush to disk at the end: a picture is not a label
// file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

class PictureFiles {
 public:
  // dropAfter: files kept open until their cached pages are let go (each an
  // open descriptor); waitAfter: files that may still be on their way to the
  // disk before the run waits for the oldest.
  explicit PictureFiles(int dropAfter = 32, int waitAfter = 256);
  // The files still kept are closed without waiting for them.
  ~PictureFiles();
  PictureFiles(const PictureFiles&) = delete;
  PictureFiles& operator=(const PictureFiles&) = delete;

  // The bytes as the file at path (replacing one that is there); false, with
  // the target untouched and no temporary left, when any step fails.
  bool Write(const std::string& path, std::string_view bytes);

 private:
  std::vector<int> open_;            // descriptors of the last files, oldest at nextOpen_
  std::vector<std::string> recent_;  // paths of the last files, oldest at nextRecent_
  std::size_t nextOpen_ = 0, nextRecent_ = 0;
};

}  // namespace kv
