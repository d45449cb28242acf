// The Chinese of Qt's own dialogs that Qt takes from the system locale.
#pragma once

#include <string>
#include <vector>

namespace kv {

// Qt's file dialogs write their dates in the time format of the system
// locale, their file sizes ("字节") and kinds of file ("CSV 文档") in its
// language, all of which Qt reads
// from the environment once, while the application is made. Made before the
// application, this asks for Chinese ones, whatever LC_ALL and LANGUAGE
// say; Release, once the application exists, puts the environment and
// the C library's locale back as they were, so the programs the designer
// starts get the user's own.
class QtDialogLocale {
 public:
  QtDialogLocale();
  ~QtDialogLocale() { Release(); }
  QtDialogLocale(const QtDialogLocale&) = delete;
  QtDialogLocale& operator=(const QtDialogLocale&) = delete;
  void Release();

 private:
  struct Saved {
    std::string name;
    bool had = false;
    std::string value;
  };
  bool changed_ = false;
  std::vector<Saved> saved_;  // each variable changed, as it was
};

}  // namespace kv
