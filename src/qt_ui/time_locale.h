// The time format of Qt's own dialogs, for the designer's Chinese windows.
#pragma once

#include <string>

namespace kv {

// Qt's file dialogs write their dates in the time format of the system
// locale, which Qt reads from the environment once, while the application is
// made. Made before the application, this asks for Chinese dates (unless
// LC_ALL rules every category); Release, once the application exists, puts
// the environment and the C library's locale back as they were, so the
// programs the designer starts get the user's own.
class QtTimeLocale {
 public:
  QtTimeLocale();
  ~QtTimeLocale() { Release(); }
  QtTimeLocale(const QtTimeLocale&) = delete;
  QtTimeLocale& operator=(const QtTimeLocale&) = delete;
  void Release();

 private:
  bool changed_ = false;
  bool hadValue_ = false;
  std::string value_;
};

}  // namespace kv
