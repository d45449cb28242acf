// The other unit: the same name, other members.
#include <string>

namespace kv {
struct Message {
  std::string primary;
  int mode = 0;
  bool operator==(const Message&) const = default;
};
}  // namespace kv

bool IsEmptyB(const kv::Message& m) { return m == kv::Message{}; }
bool IsEmptyA(const kv::Message& m);

int main() { return IsEmptyB(kv::Message{}) ? 0 : 1; }
