// Every message box, input box and file chooser goes through one service.
// The desktop build installs a Qt implementation; silent runs use the
// headless one (messages to standard error, questions answered No/Cancel);
// tests install a scripted answerer. Texts are GBK, as everywhere in the model.
#pragma once

#include <cstdint>
#include <string>

#include "model/common_records.h"
#include "platform/hook_tables.h"

namespace kv {

// Message box buttons and icons (combinable: buttons | icon).
enum MessageFlags : std::int32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbAbortRetryIgnore = 0x2,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};
inline constexpr std::int32_t kMbButtonMask = 0xF;

// The answer of a message box.
enum MessageAnswer : std::int32_t {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

// Input box entry modes.
enum InputType : std::int32_t {
  kInputPlain = 0,
  kInputInteger = 2,
  kInputDecimal = 3,
  kInputPassword = 4,
};

class UiService {
 public:
  virtual ~UiService() = default;
  // Shows a message; returns the button chosen.
  virtual int MessageBox(const Text& text, const Text& title, std::int32_t flags) = 0;
  // Asks for a text; true and the text on OK, false on cancel.
  virtual bool InputBox(const Text& prompt, const Text& title, const Text& defaultText,
                        std::int32_t inputType, Text& result) = 0;
  // Chooses a file to open or save (UTF-8 file names); empty on cancel.
  // filter is "description|*.ext|..." as the design writes it.
  virtual std::string ChooseOpenFile(const Text& title, const Text& filter, const std::string& startDir) = 0;
  virtual std::string ChooseSaveFile(const Text& title, const Text& filter, const std::string& startPath) = 0;
  // Lets pending window events run inside long loops.
  virtual void ProcessEvents() {}
};

// Used when no window system is present: every message goes to standard
// error in the user's locale encoding, every question is answered No (or
// Cancel where there is no No), every input box and chooser is cancelled.
class HeadlessUiService : public UiService {
 public:
  int MessageBox(const Text& text, const Text& title, std::int32_t flags) override;
  bool InputBox(const Text& prompt, const Text& title, const Text& defaultText, std::int32_t inputType,
                Text& result) override;
  std::string ChooseOpenFile(const Text& title, const Text& filter, const std::string& startDir) override;
  std::string ChooseSaveFile(const Text& title, const Text& filter, const std::string& startPath) override;
};

// The installed service (not owned); none: the headless one. No seam is
// listed: the headless answers are what the silent print and the designer on
// the offscreen platform run with, and a run on a screen installs Qt's in main.
struct UiServiceHooks {
  UiService* service = nullptr;

  std::vector<HookSeam> Seams() const { return {}; }
};
UiServiceHooks& Ui_Hooks();

// Installs the service; nullptr restores the headless one.
void Ui_SetService(UiService* service);
UiService& Ui_Service();

// The program's title (GlobalState::appTitle; empty before start-up), which
// titles a box unless its caller gives another.
const Text& Ui_AppTitle();

int Ui_MessageBox(const Text& text, const Text& title, std::int32_t flags = kMbOk);
// A box titled with the program's title.
int Ui_MessageBox(const Text& text, std::int32_t flags = kMbOk);
// 1 and the typed text on OK; 0 and the empty text on cancel.
int Ui_InputBox(const Text& prompt, const Text& defaultText, Text& result, const Text& title = Ui_AppTitle(),
                std::int32_t inputType = kInputPlain);
void Ui_ProcessEvents();

}  // namespace kv
