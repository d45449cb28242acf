/*
 * Keeps two stop flags that callers read as one, and a replaceable callback for loops that wait.
 */
#include "platform/stop_request.h"

#include <csignal>

namespace kv {

namespace {
// A volatile sig_atomic_t can be written whole from inside a signal handler.
volatile std::sig_atomic_t g_stopRequested = 0;
volatile std::sig_atomic_t g_userStop = 0;
void (*g_waitTick)() = nullptr;
}  // namespace

void StopRequest_Set() { g_stopRequested = 1; }
bool StopRequest_Pending() { return g_stopRequested != 0 || g_userStop != 0; }
void StopRequest_SetByUser() { g_userStop = 1; }
void StopRequest_WithdrawUsers() { g_userStop = 0; }

}  // namespace kv

namespace kv {

void StopRequest_InstallWaitTick(void (*tick)()) { g_waitTick = tick; }
void StopRequest_Waiting() {
  if (g_waitTick) g_waitTick();
}

}  // namespace kv
