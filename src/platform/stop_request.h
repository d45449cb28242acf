// The process's stop request: set by a signal handler (SIGTERM, SIGINT,
// SIGHUP during a silent print), read by every long loop that can end
// early, the job's labels and a database's statement alike.
#pragma once

namespace kv {

// Async-signal-safe.
void StopRequest_Set();
bool StopRequest_Pending();

}  // namespace kv
