// The update check (帮助 > 检查新版本, the toolbar's 检查新版本): the version
// file at [Update] url (empty: the check is off) is fetched over HTTP into
// memory, within a time limit and a size limit, and its first bytes are
// compared with the program's version.
#pragma once

#include <string>

class QWidget;

namespace kv {

inline constexpr int kVersionFileMaxBytes = 4096;
inline constexpr int kVersionFetchTimeoutMs = 10000;

enum class VersionFetch { kOff, kUnreachable, kFailed, kFetched };

// Whether [Update] url names an address to ask.
bool UpdateCheck_HasAddress();
// Fetches the version file; on kFetched, text holds its first 10 bytes.
VersionFetch UpdateCheck_FetchVersionText(const std::string& address, std::string& text,
                                          int timeoutMs = kVersionFetchTimeoutMs);
// The version a text starts with (digits, optionally a point and digits);
// 0 for a text that does not start with one.
double UpdateCheck_VersionOf(const std::string& text);
// Whether the text names a version above the program's.
bool UpdateCheck_IsNewer(const std::string& text);

// The command: the notice of a newer version, "您使用的已经是最新版本！", or
// the network message.
void UpdateCheck_Run(QWidget* owner);

}  // namespace kv
