#include "test_support.h"

#include <memory>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/text.h"
#include "build_paths.h"
#include "model/global_state.h"

namespace kv::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/korvant-test-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::string p = File(name);
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

namespace {
JobPassSettings g_pass;
}  // namespace

JobPassSettings& TestPass() { return g_pass; }

JobLabel PassLabel() {
  GlobalState& s = state();
  JobLabel job = JobLabel_Of(TestDoc().labelObjects, TestDoc().labelPage, TestDoc().printSettings, TestDoc().labelFilePath);
  JobLabel_SetPass(job, g_pass, TestDoc(), s.printerResolution, s.appTitle);
  return job;
}

ScriptedUi::ScriptedUi() { Ui_SetService(this); }
ScriptedUi::~ScriptedUi() { Ui_SetService(nullptr); }

std::vector<std::string> ScriptedUi::MessagesUtf8() const {
  std::vector<std::string> out;
  for (const auto& a : asked_) {
    if (a.kind == "message") out.push_back(Text_GbkToUtf8(a.text));
  }
  return out;
}

int ScriptedUi::MessageBox(const Text& text, const Text& title, std::int32_t flags) {
  asked_.push_back({"message", text, title, flags});
  if (!messageAnswers_.empty()) {
    int a = messageAnswers_.front();
    messageAnswers_.pop_front();
    return a;
  }
  switch (flags & kMbButtonMask) {
    case kMbYesNo:
    case kMbYesNoCancel: return kIdNo;
    case kMbOkCancel:
    case kMbRetryCancel: return kIdCancel;
    default: return kIdOk;
  }
}

bool ScriptedUi::InputBox(const Text& prompt, const Text& title, const Text&, std::int32_t inputType,
                          Text& result) {
  asked_.push_back({"input", prompt, title, inputType});
  if (inputAnswers_.empty()) return false;
  auto [ok, text] = inputAnswers_.front();
  inputAnswers_.pop_front();
  if (ok) result = text;
  return ok;
}

std::string ScriptedUi::ChooseOpenFile(const Text& title, const Text&, const std::string&) {
  asked_.push_back({"open", Text(), title, 0});
  if (fileAnswers_.empty()) return {};
  std::string p = fileAnswers_.front();
  fileAnswers_.pop_front();
  return p;
}

std::string ScriptedUi::ChooseSaveFile(const Text& title, const Text&, const std::string&) {
  asked_.push_back({"save", Text(), title, 0});
  if (fileAnswers_.empty()) return {};
  std::string p = fileAnswers_.front();
  fileAnswers_.pop_front();
  return p;
}

namespace {
// The variables that name the program's folders ahead of the folders a test
// chooses: a caller's value must not send a test's settings elsewhere.
constexpr const char* kFolderVariables[] = {"KORVANT_STATE_DIR", "KORVANT_RESOURCE_DIR"};
}  // namespace

namespace {
LabelDocument* g_usedDoc = nullptr;
std::unique_ptr<LabelDocument> g_ownDoc;
}  // namespace

LabelDocument& TestDoc() {
  if (g_usedDoc) return *g_usedDoc;
  if (!g_ownDoc) g_ownDoc = std::make_unique<LabelDocument>();
  return *g_ownDoc;
}
void TestDoc_Use(LabelDocument* doc) { g_usedDoc = doc; }
// Emptied in place, so that what a fixture made with a reference to it
// before the test keeps it.
void TestDoc_Reset() {
  g_usedDoc = nullptr;
  if (!g_ownDoc) g_ownDoc = std::make_unique<LabelDocument>();
  *g_ownDoc = LabelDocument{};
}

void StateTest::SetUp() {
  for (const char* name : kFolderVariables) {
    const char* value = std::getenv(name);
    callerFolders_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    ::unsetenv(name);
  }
  Paths_SetOverrides(dir_.path(), dir_.path());
  GlobalState_InitialiseAll();
  TestDoc_Reset();
  g_pass = JobPassSettings{};
}

void StateTest::TearDown() {
  TestDoc_Reset();
  GlobalState_ReleaseAll();
  Paths_SetOverrides("", "");
  for (const auto& [name, value] : callerFolders_) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
  }
  callerFolders_.clear();
}

Text Gbk(const std::string& utf8) { return Text_Utf8ToGbk(utf8); }

std::string FixturesDir() {
  const char* dir = std::getenv("KORVANT_TEST_FIXTURES");
  if (dir && std::filesystem::is_directory(dir)) return dir;
  // CTest hands a test only the first entry of its environment list, so the
  // folder found at configure time is the fallback.
  const std::string configured = ConfiguredFixturesDir();
  if (!configured.empty() && std::filesystem::is_directory(configured)) return configured;
  return "";
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_SANITIZED_TEST 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KV_SANITIZED_TEST 1
#endif
#endif

bool LimitProcessData(std::size_t bytes) {
#ifdef KV_SANITIZED_TEST
  (void)bytes;
  return false;
#else
  rlimit limit{};
  getrlimit(RLIMIT_DATA, &limit);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return true;
  limit.rlim_cur = bytes;
  return setrlimit(RLIMIT_DATA, &limit) == 0;
#endif
}

std::size_t PeakResidentBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<std::size_t>(u.ru_maxrss) * 1024;
}

bool WaitUntilCatching(long pid, int signal) {
  for (;;) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool alive = false;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) != 0) continue;
      alive = true;
      if (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) return true;
    }
    if (!alive) return false;
    ::usleep(20000);
  }
}

double ProcessorSeconds() {
  double seconds = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    seconds += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return seconds;
}

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)) {
  if (const char* was = std::getenv(name_.c_str())) was_ = was;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name)) { Set(value); }

ScopedEnv::~ScopedEnv() {
  if (was_) ::setenv(name_.c_str(), was_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

void ScopedEnv::Set(const std::string& value) const { ::setenv(name_.c_str(), value.c_str(), 1); }

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace kv::test
