#include "model/ui_service.h"

#include <clocale>
#include <cstdio>
#include <cstring>

#include "model/global_state.h"
#include "platform/text.h"

namespace kv {

namespace {

HeadlessUiService g_headless;

// GBK -> the locale's encoding for the console (UTF-8 on a usual system).
std::string ForConsole(const Text& gbk) {
  const char* codeset = std::setlocale(LC_CTYPE, nullptr);
  std::string utf8 = Text_GbkToUtf8(gbk);
  if (codeset && (std::strstr(codeset, "GB") || std::strstr(codeset, "gb"))) return gbk;
  return utf8;
}

}  // namespace

int HeadlessUiService::MessageBox(const Text& text, const Text& title, std::int32_t flags) {
  // "Korvant" as the title gives "Korvant: text"; a title with its colon is not doubled.
  std::string head = ForConsole(title);
  if (!head.empty() && head.back() != ':') head += ':';
  std::string line = head.empty() ? ForConsole(text) : head + " " + ForConsole(text);
  // A message's lines end as the console's do.
  for (std::size_t at = 0; (at = line.find("\r\n", at)) != std::string::npos;) line.erase(at, 1);
  std::fprintf(stderr, "%s\n", line.c_str());
  switch (flags & kMbButtonMask) {
    case kMbYesNo:
    case kMbYesNoCancel: return kIdNo;
    case kMbOkCancel:
    case kMbRetryCancel: return kIdCancel;
    case kMbAbortRetryIgnore: return kIdAbort;
    default: return kIdOk;
  }
}

bool HeadlessUiService::InputBox(const Text&, const Text&, const Text&, std::int32_t, Text&) { return false; }
std::string HeadlessUiService::ChooseOpenFile(const Text&, const Text&, const std::string&) { return {}; }
std::string HeadlessUiService::ChooseSaveFile(const Text&, const Text&, const std::string&) { return {}; }

UiServiceHooks& Ui_Hooks() { return HookTable<UiServiceHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kUiHooksListed = (Ui_Hooks(), true);

void Ui_SetService(UiService* service) { Ui_Hooks().service = service; }
UiService& Ui_Service() { return Ui_Hooks().service ? *Ui_Hooks().service : g_headless; }

const Text& Ui_AppTitle() {
  // Before start-up (and in the tools without shared state) a box has no title.
  static const Text kNone;
  return GlobalState_IsMade() ? state().appTitle : kNone;
}

int Ui_MessageBox(const Text& text, const Text& title, std::int32_t flags) {
  return Ui_Service().MessageBox(text, title, flags);
}

int Ui_MessageBox(const Text& text, std::int32_t flags) { return Ui_MessageBox(text, Ui_AppTitle(), flags); }

int Ui_InputBox(const Text& prompt, const Text& defaultText, Text& result, const Text& title,
                std::int32_t inputType) {
  Text typed;
  if (!Ui_Service().InputBox(prompt, title, defaultText, inputType, typed)) {
    result.clear();
    return 0;
  }
  result = typed;
  return 1;
}

void Ui_ProcessEvents() { Ui_Service().ProcessEvents(); }

}  // namespace kv
