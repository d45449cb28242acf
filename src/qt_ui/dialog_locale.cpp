#include "qt_ui/dialog_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace kv {

namespace {

constexpr const char* kCategories[] = {"LC_TIME", "LC_MESSAGES"};

}  // namespace

QtDialogLocale::QtDialogLocale() {
  const char* all = std::getenv("LC_ALL");
  if (all && *all) return;
  changed_ = true;
  for (std::size_t i = 0; i < saved_.size(); ++i) {
    const char* value = std::getenv(kCategories[i]);
    saved_[i].had = value != nullptr;
    if (value) saved_[i].value = value;
    ::setenv(kCategories[i], "zh_CN.UTF-8", 1);
  }
}

void QtDialogLocale::Release() {
  if (!changed_) return;
  changed_ = false;
  for (std::size_t i = 0; i < saved_.size(); ++i) {
    if (saved_[i].had) ::setenv(kCategories[i], saved_[i].value.c_str(), 1);
    else ::unsetenv(kCategories[i]);
  }
  // The application set the C library's locale from the changed environment,
  // which fails as a whole where no Chinese locale is installed; Qt may then
  // have chosen a UTF-8 character type of its own, which is kept when the
  // environment's is not UTF-8.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  const std::string ctypeBefore = ctype ? ctype : "C";
  const bool utf8Before = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_ALL, "");
  if (utf8Before && std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, ctypeBefore.c_str());
}

}  // namespace kv
