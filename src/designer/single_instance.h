// The single-instance check: a lock file in the user's runtime folder (or,
// without one, in the user's cache folder), held while the designer runs.
#pragma once

#include <memory>

class QLockFile;

namespace kv {

class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  // true when this process holds the lock (no other designer runs), or when
  // the user has no private folder to hold one in.
  bool Acquire();

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace kv
