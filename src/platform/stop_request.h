// The process's stop request: set by a signal handler (SIGTERM, SIGINT,
// SIGHUP during a silent print) or by a window's stop button, read by every long loop that can end
// early, the job's labels and a database's statement alike.
#pragma once

namespace kv {

// Async-signal-safe.
void StopRequest_Set();
bool StopRequest_Pending();

// A stop a window's user asks for (its stop button) of the work it waits
// for: pending as the signals' is until that work ends and withdraws it. A
// signal's request stays.
void StopRequest_SetByUser();
void StopRequest_WithdrawUsers();

// Called every few tens of milliseconds by a loop that waits on outside
// work (the data source reader): what the program's windows installed (they
// stay drawn and offer a stop button), else nothing.
void StopRequest_InstallWaitTick(void (*tick)());
void StopRequest_Waiting();

}  // namespace kv
