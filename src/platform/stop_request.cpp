#include "platform/stop_request.h"

#include <csignal>

namespace kv {

namespace {
volatile std::sig_atomic_t g_stopRequested = 0;
}

void StopRequest_Set() { g_stopRequested = 1; }
bool StopRequest_Pending() { return g_stopRequested != 0; }

}  // namespace kv
