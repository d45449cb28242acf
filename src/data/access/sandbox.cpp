/*
 * Runs the file reader as a child process with limits and brings its records back to the parent.
 * StartReader makes the pipe or socket, Spawn forks, and StartChild sets the limits before the
 * exec. RunReader feeds the output to a callback, watches the clock and then reaps the child and
 * judges how it ended. Sandbox_Read gathers everything before decoding, Sandbox_ReadEach passes
 * records on as they come, and Sandbox_ReadTable builds rows from those. Sandbox_StartServer
 * leaves a child running, which the caller must finish with Sandbox_Close or Sandbox_End.
 */
#include "data/access/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <new>

#include "platform/paths.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces its address sanitizer by macro, Clang by __has_feature, hence the two branches.
#define KV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define KV_SANITIZED 1
#endif
#endif

namespace kv {

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// How a child is set up between fork and exec.
struct ChildSetup {
  std::size_t memoryBytes = 0;
  int cpuSeconds = 0;        // 0: no processor-time limit
  bool isolated = true;      // no network and no file writes
  int in = -1, out = -1, devNull = -1;
};

// In the child between fork and exec: system calls only.
[[noreturn]] void StartChild(const char* program, char* const* argv, const ChildSetup& setup,
                             const sigset_t& noSignals) {
  // The signal mask survives exec, so signals blocked in the forking thread would stay blocked in
  // the reader.
  sigprocmask(SIG_SETMASK, &noSignals, nullptr);
  // A file reader left behind by a parent that ended is ended with it (a
  // data source reader, which may outlive the thread that started it,
  // watches its socket instead).
  if (setup.isolated) prctl(PR_SET_PDEATHSIG, SIGKILL);
  // No network: a user and network namespace of its own when the system
  // allows unprivileged ones; the reader itself opens nothing but its file.
  if (setup.isolated) unshare(CLONE_NEWUSER | CLONE_NEWNET);
  rlimit r{};
#ifndef KV_SANITIZED
  // Sanitizers reserve terabytes of address space; their builds run without
  // a memory limit (the processor and file limits still hold).
  r.rlim_cur = r.rlim_max = setup.memoryBytes;
  setrlimit(RLIMIT_AS, &r);
#endif
  if (setup.cpuSeconds > 0) {
    r.rlim_cur = static_cast<rlim_t>(setup.cpuSeconds);
    // At the soft limit the kernel sends SIGXCPU, which RunReader reports as taking too long; one
    // second later the hard limit kills a child that ignores it.
    r.rlim_max = r.rlim_cur + 1;
    setrlimit(RLIMIT_CPU, &r);
  }
  // A file size of zero makes writes to files fail but leaves the pipe usable. The core limit
  // applies to every child, so a crash writes no dump of the data it held.
  r.rlim_cur = r.rlim_max = 0;
  if (setup.isolated) setrlimit(RLIMIT_FSIZE, &r);
  setrlimit(RLIMIT_CORE, &r);
  // The copies made by dup2 lose the close-on-exec flag, so just these three stay open over the
  // exec.
  if (dup2(setup.in, STDIN_FILENO) < 0 || dup2(setup.out, STDOUT_FILENO) < 0 ||
      dup2(setup.devNull, STDERR_FILENO) < 0)
    _exit(126);
  // Closes descriptors the parent had open without that flag. Where the kernel lacks the call, the
  // loop covers numbers up to 1023.
  if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
    for (int fd = 3; fd < 1024; ++fd) close(fd);
  }
  execv(program, argv);
  // Reached only when execv failed. RunReader takes 126 and above to mean that the reader could
  // not run.
  _exit(127);
}

// Forks and execs the reader with the arguments; the pid, or -1.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup) {
  // Built before the fork: in the child of a process with several threads, an allocation could
  // wait forever on a lock that another thread held.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  const pid_t pid = fork();
  if (pid == 0) StartChild(program.c_str(), argv.data(), setup, noSignals);
  return pid;
}

}  // namespace

// Scales the limits with the file, up to fixed ceilings. A 10 MiB file gets 576 MiB of memory, 20
// processor seconds, 45 seconds in all and 384 MiB of output; at 200 MiB the ceilings hold: 2048
// MiB, 120 seconds, 245 seconds and 1024 MiB.
SandboxLimits SandboxLimits::ForFile(std::size_t fileBytes) {
  SandboxLimits l;
  const std::size_t mib = fileBytes / kMiB;
  l.memoryBytes = std::min<std::size_t>(256 * kMiB + 32 * fileBytes, 2048 * kMiB);
  l.cpuSeconds = static_cast<int>(std::min<std::size_t>(10 + mib, 120));
  l.wallSeconds = 2.0 * l.cpuSeconds + 5;
  l.outputBytes = std::min<std::size_t>(64 * kMiB + 32 * fileBytes, 1024 * kMiB);
  return l;
}

std::string Sandbox_ReaderPath() { return Paths_Helper("korvant-file-reader"); }

namespace {

// Starts the reader with the setup's limits; its output (and with a
// socket its input too) reaches the parent through *parentEnd. The pid, or
// -1 with error set; `what` names the reader in the error.
pid_t StartReader(const std::vector<std::string>& args, ChildSetup setup, bool socket, int& parentEnd,
                  std::string& error, const std::string& what) {
  const std::string program = Sandbox_ReaderPath();
  // Tested first so that a missing program is named in the error; after the fork it would show
  // only as exit status 127.
  if (::access(program.c_str(), X_OK) != 0) {
    error = what + " program is missing (" + program + ")";
    return -1;
  }
  int fds[2];
  // Close-on-exec keeps these ends out of other children started meanwhile, which would hold the
  // pipe open and delay its end.
  if ((socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) : pipe2(fds, O_CLOEXEC)) != 0) {
    error = "cannot start " + what;
    return -1;
  }
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  setup.in = socket ? fds[1] : devNull;
  setup.out = fds[1];
  setup.devNull = devNull;
  // The parent's copy of fds[1] is closed right after the fork. While it stayed open, reading
  // would never see the end of the output.
  const pid_t pid = devNull < 0 ? -1 : Spawn(program, args, setup);
  ::close(fds[1]);
  if (devNull >= 0) ::close(devNull);
  if (pid < 0) {
    ::close(fds[0]);
    error = "cannot start " + what;
    return -1;
  }
  parentEnd = fds[0];
  return pid;
}

}  // namespace

namespace {

// Runs the file reader with the limits, handing what it writes to take as
// it arrives; take's false ends it (*takeError, or "too large", says why).
// false with error set when the reader did not end well.
bool RunReader(const std::vector<std::string>& args, const SandboxLimits& limits,
               const std::function<bool(const char*, std::size_t)>& take, const std::string& takeError,
               std::string& error) {
  ChildSetup setup;
  setup.memoryBytes = limits.memoryBytes;
  setup.cpuSeconds = limits.cpuSeconds;
  int fds[1] = {-1};
  const pid_t pid = StartReader(args, setup, false, fds[0], error, "the file reader");
  if (pid < 0) return false;

  bool tooLarge = false, tooSlow = false, failed = false;
  const auto start = std::chrono::steady_clock::now();
  try {
    char buffer[1 << 16];
    while (true) {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (elapsed > limits.wallSeconds) {
        tooSlow = true;
        break;
      }
      pollfd p{fds[0], POLLIN, 0};
      // Waits at most 100 milliseconds, so the time limit is checked even when the reader writes
      // nothing.
      const int ready = ::poll(&p, 1, 100);
      if (ready < 0 && errno != EINTR) {
        failed = true;
        break;
      }
      if (ready <= 0) continue;
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Zero is the end of the output. Other read errors end the loop too, and the exit status
      // then decides.
      if (n <= 0) break;
      if (!take(buffer, static_cast<std::size_t>(n))) {
        tooLarge = true;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    // Caught here so that the pipe is still closed and the child killed and reaped.
    tooLarge = true;
  }
  ::close(fds[0]);
  if (tooLarge || tooSlow || failed) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The parent's own reasons come first: a child it killed also counts as ended by a signal and
  // would otherwise be reported as a damaged file.
  if (tooLarge) {
    error = takeError.empty() ? "the file is too large" : takeError;
    return false;
  }
  if (tooSlow || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
    error = "reading the file took too long";
    return false;
  }
  if (failed || WIFSIGNALED(status)) {
    error = failed ? "the file reader failed" : "the file is damaged (its reader stopped with signal " +
                                                    std::to_string(WTERMSIG(status)) + ")";
    return false;
  }
  // Lower exit statuses pass, as the callers tell a complete output by its 'Z' record.
  if (WIFEXITED(status) && WEXITSTATUS(status) >= 126) {
    error = "the file reader could not run";
    return false;
  }
  return true;
}

}  // namespace

bool Sandbox_Read(const std::vector<std::string>& args, const SandboxLimits& limits, WireResult& out,
                  std::string& error) {
  std::string bytes;
  auto take = [&](const char* data, std::size_t n) {
    // Tested before the bytes are added, so the buffer never exceeds outputBytes.
    if (bytes.size() + n > limits.outputBytes) return false;
    bytes.append(data, n);
    return true;
  };
  if (!RunReader(args, limits, take, {}, error)) return false;
  if (!Wire_Decode(bytes, limits.outputBytes, out, error)) return false;
  // A refusal followed by 'Z' decodes successfully and has to be turned into a failure here.
  if (!out.refusal.empty()) {
    error = out.refusal;
    return false;
  }
  return true;
}

bool Sandbox_ReadEach(const std::vector<std::string>& args, const SandboxLimits& limits,
                      const std::function<bool(char, std::string_view)>& take, std::string& error) {
  // Bounds a single record; the output as a whole is not added up, since records are passed on and
  // not collected.
  WireStream stream(kRowMemoryLimit);
  std::string refusal, takeError;
  bool ended = false;
  auto records = [&](const char* data, std::size_t n) {
    stream.Append(data, n);
    char tag = 0;
    std::string_view p;
    while (stream.Next(tag, p)) {
      if (ended) {
        takeError = "the file reader sent more after its end";
        return false;
      }
      if (tag == 'E') {
        refusal = std::string(p.substr(0, 1000));
        continue;
      }
      if (tag == 'Z') {
        ended = true;
        continue;
      }
      if (!take(tag, p)) {
        if (takeError.empty()) takeError = "the file reader sent damaged rows";
        return false;
      }
    }
    // Next returns false both when it needs more bytes and when the stream is damaged.
    if (!stream.Damaged()) return true;
    takeError = "the file reader sent damaged rows";
    return false;
  };
  if (!RunReader(args, limits, records, takeError, error)) return false;
  if (!refusal.empty()) {
    error = refusal;
    return false;
  }
  if (!ended) {
    error = "the file reader stopped before the end";
    return false;
  }
  return true;
}

bool Sandbox_ReadTable(const std::vector<std::string>& args, const SandboxLimits& limits, TableSink& out,
                       std::string& error) {
  std::vector<AdoFieldInfo> fields;
  std::vector<AdoValue> row;
  bool inRow = false, begun = false;
  std::string why;
  // Hands over the fields once, before the first row or, for a table without rows, at the end. A
  // table without fields is refused.
  auto begin = [&] {
    if (begun) return true;
    begun = true;
    if (!fields.empty() && out.Fields(fields)) return true;
    why = fields.empty() ? "the table cannot be read" : out.error;
    return false;
  };
  // Hands over the finished row, filled up with nulls: with 5 fields and 3 values sent, the last 2
  // are null.
  auto flush = [&] {
    if (!inRow) return true;
    inRow = false;
    row.resize(fields.size(), AdoValue::Null());
    if (out.Row(row)) return true;
    why = out.error;
    return false;
  };
  auto take = [&](char tag, std::string_view p) {
    switch (tag) {
      case 'F': {
        if (begun || p.size() < 8) return false;
        WireCursor c(p);
        AdoFieldInfo f;
        f.type = static_cast<std::int32_t>(c.U32());
        f.definedSize = static_cast<std::int32_t>(c.U32());
        f.attributes = 0x20;
        f.name = std::string(p.substr(8));
        fields.push_back(std::move(f));
        return true;
      }
      case 'R':
        // The row before is complete only when the next begins, so it is flushed first. On the
        // first 'R' there is none, and begin announces the fields.
        if (!p.empty() || !flush() || !begin()) return false;
        row.clear();
        inRow = true;
        return true;
      case 'V': {
        AdoValue v;
        if (!inRow || row.size() >= fields.size() || !Wire_ReadValue(p, v)) return false;
        row.push_back(std::move(v));
        // Checked after every value, so an oversized row is stopped while it is still growing.
        if (!AdoRow_TooLarge(row)) return true;
        why = "a row is larger than may be held";
        return false;
      }
      default: return false;
    }
  };
  if (!Sandbox_ReadEach(args, limits, take, error)) {
    // The reason noted here is more exact than the general message about damaged rows.
    if (!why.empty()) error = why;
    return false;
  }
  // No 'R' follows the last row, so it is flushed here; begin then matters only if no row came.
  if (flush() && begin()) return true;
  error = why;
  return false;
}

bool Sandbox_StartServer(const std::vector<std::string>& args, std::size_t memoryBytes, SandboxChild& child,
                         std::string& error) {
  child = SandboxChild();
  ChildSetup setup;
  setup.memoryBytes = memoryBytes;
  // This child keeps its network access, and without cpuSeconds it has no processor limit, since
  // it serves for as long as it is wanted. The memory limit still applies.
  setup.isolated = false;
  child.pid = StartReader(args, setup, true, child.fd, error, "the data source reader");
  return child.pid >= 0;
}

int Sandbox_Close(SandboxChild& child) {
  // Closing the socket is the request to end, so it must come before the waiting.
  if (child.fd >= 0) ::close(child.fd);
  child.fd = -1;
  int status = 0;
  if (child.pid > 0) {
    // The reader ends itself when its socket closes; one that does not
    // within a second is ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (true) {
      const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
      // An error other than an interruption means there is no such child left to wait for, and
      // counts as done.
      if (done == child.pid || (done < 0 && errno != EINTR)) {
        child = SandboxChild();
        return status;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      ::poll(nullptr, 0, 5);
    }
  }
  return Sandbox_End(child, true);
}

// Without kill this waits for as long as the child takes to end by itself.
int Sandbox_End(SandboxChild& child, bool kill) {
  int status = 0;
  if (child.fd >= 0) ::close(child.fd);
  if (child.pid > 0) {
    if (kill) ::kill(child.pid, SIGKILL);
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Forgets the pid once it is reaped, because the system may give the number to another process.
  child = SandboxChild();
  return status;
}

}  // namespace kv
