#include "qt_ui/time_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace kv {

QtTimeLocale::QtTimeLocale() {
  const char* all = std::getenv("LC_ALL");
  if (all && *all) return;
  const char* time = std::getenv("LC_TIME");
  hadValue_ = time != nullptr;
  if (time) value_ = time;
  changed_ = true;
  ::setenv("LC_TIME", "zh_CN.UTF-8", 1);
}

void QtTimeLocale::Release() {
  if (!changed_) return;
  changed_ = false;
  if (hadValue_) ::setenv("LC_TIME", value_.c_str(), 1);
  else ::unsetenv("LC_TIME");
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
