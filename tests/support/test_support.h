// Shared test helpers: temporary folders, the scripted answerer for message
// and input boxes, and a fixture that gives each test fresh shared state.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "model/label_document.h"
#include "test_document.h"
#include "model/ui_service.h"
#include "model/job_label.h"

namespace kv::test {

// The records of one operation in a drawing log (a recording target's or a
// device context recorder's), in the order they were logged.
template <class Record>
std::vector<Record> Records_Of(const std::vector<Record>& records, const std::string& op) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (r.op == op) out.push_back(r);
  return out;
}

// A sanitizer makes code a few times slower and keeps freed memory in a
// quarantine or reserves terabytes of its own: the time and memory bounds of
// tests scale by these factors in such a build, so a bound still tells a
// fault from a slow machine, and data limits do not apply in it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif
inline constexpr double kSanitizerTime = kSanitized ? 4.0 : 1.0;
inline constexpr long kSanitizerMemory = kSanitized ? 2 : 1;

// A copy of a value with one change made to it: the cases of a table that
// each differ from a base in one input.
template <typename T, typename Change>
T Changed(T value, Change&& change) {
  change(value);
  return value;
}

// An environment variable set for a scope (from the start, or from Set),
// and as it was again at the scope's end, also when an assertion ends the
// test early: no later test of the process meets it.
class ScopedEnv {
 public:
  explicit ScopedEnv(std::string name);
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void Set(const std::string& value) const;

 private:
  std::string name_;
  std::optional<std::string> was_;
};

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file (bytes as given) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// What a print run set for its labels, as the output tests' job stands
// (fresh for each StateTest).
JobPassSettings& TestPass();
// The shared label as one pass of a job hands it to the output engine: its
// records, with TestPass() and the document's merged header as they stand.
JobLabel PassLabel();

// Answers message and input boxes from a script and records what was asked.
class ScriptedUi : public UiService {
 public:
  struct Asked {
    std::string kind;  // "message", "input", "open", "save"
    Text text;
    Text title;
    std::int32_t flags = 0;
  };

  ScriptedUi();   // installs itself
  ~ScriptedUi() override;  // restores the headless service

  // Queued answers, used in order. A message box with no queued answer gets
  // OK (or No / Cancel for questions); an input box with none is cancelled.
  void AnswerMessage(int answer) { messageAnswers_.push_back(answer); }
  void AnswerInput(const Text& text) { inputAnswers_.push_back({true, text}); }
  void CancelInput() { inputAnswers_.push_back({false, Text()}); }
  void AnswerFile(const std::string& path) { fileAnswers_.push_back(path); }

  const std::vector<Asked>& asked() const { return asked_; }
  // Texts of every message shown, as UTF-8 for readable assertions.
  std::vector<std::string> MessagesUtf8() const;

  int MessageBox(const Text& text, const Text& title, std::int32_t flags) override;
  bool InputBox(const Text& prompt, const Text& title, const Text& defaultText, std::int32_t inputType,
                Text& result) override;
  std::string ChooseOpenFile(const Text& title, const Text& filter, const std::string& startDir) override;
  std::string ChooseSaveFile(const Text& title, const Text& filter, const std::string& startPath) override;

 private:
  std::deque<int> messageAnswers_;
  std::deque<std::pair<bool, Text>> inputAnswers_;
  std::deque<std::string> fileAnswers_;
  std::vector<Asked> asked_;
};

// TestDoc() is the main window's document while a window test has one
// (TestDoc_Use), otherwise the test's own, made empty by TestDoc_Reset (each
// StateTest starts with one).
void TestDoc_Use(LabelDocument* doc);
void TestDoc_Reset();

// Fresh shared state per test, and settings and resources in a temporary
// folder, whatever folders the caller's environment names (they are back
// after the test).
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir dir_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> callerFolders_;
};

// UTF-8 literal -> GBK, for building label texts in tests.
Text Gbk(const std::string& utf8);

// Folder of the shared fixtures (Access databases), or "" when absent.
std::string FixturesDir();

// Limits the data memory of the whole test process to bytes, for tests of
// hostile input; false when it cannot, and in sanitizer builds, which
// reserve terabytes of their own and so run unlimited.
bool LimitProcessData(std::size_t bytes);
// The most memory the process has held so far (its peak resident size).
std::size_t PeakResidentBytes();
// Processor seconds (user + system) the process and the children it has
// waited for have used so far. Bounds on work are checked in these, not in
// wall time, so that a busy machine does not fail them.
double ProcessorSeconds();
// Processor seconds the calling thread has used so far: the measure of work
// one call does, which neither a busy machine nor other threads stretch.
double ThreadSeconds();
// Waits until the process has a handler in place for the signal, or has
// ended (false): a signal sent before that ends it by the signal's default
// when the machine is slow to start it.
bool WaitUntilCatching(long pid, int signal);

}  // namespace kv::test
