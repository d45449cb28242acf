#include "qt_ui/dialog_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <utility>

namespace kv {

namespace {

// What Qt reads its system locale and its languages from. LC_ALL, when set,
// rules every category: it is taken away while the application is made,
// and every other category is given its value, so the character type,
// numbers and paper stay the user's.
constexpr const char* kAll = "LC_ALL";
// The categories Qt's dialogs take their texts and dates from, and the
// languages it looks kinds of file up in.
constexpr std::pair<const char*, const char*> kChinese[] = {
    {"LC_TIME", "zh_CN.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN"}};
constexpr const char* kOthers[] = {"LC_CTYPE",   "LC_NUMERIC", "LC_COLLATE",   "LC_MONETARY",      "LC_PAPER",
                                   "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT",   "LC_IDENTIFICATION"};

}  // namespace

QtDialogLocale::QtDialogLocale() {
  changed_ = true;
  const auto save = [this](const char* name) {
    const char* value = std::getenv(name);
    saved_.push_back({name, value != nullptr, value ? value : ""});
  };
  const char* all = std::getenv(kAll);
  const std::string allValue = all ? all : "";
  save(kAll);
  for (const auto& [name, value] : kChinese) save(name);
  if (!allValue.empty()) {
    for (const char* name : kOthers) save(name);
    for (const char* name : kOthers) ::setenv(name, allValue.c_str(), 1);
  }
  ::unsetenv(kAll);
  for (const auto& [name, value] : kChinese) ::setenv(name, value, 1);
}

void QtDialogLocale::Release() {
  if (!changed_) return;
  changed_ = false;
  for (const Saved& s : saved_) {
    if (s.had) ::setenv(s.name.c_str(), s.value.c_str(), 1);
    else ::unsetenv(s.name.c_str());
  }
  saved_.clear();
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
