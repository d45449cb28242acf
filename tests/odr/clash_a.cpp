// One of two units that define kv::Message differently (as a label record
// and an encoder's input once were): the one-definition check must refuse
// to link them.
#include <string>

namespace kv {
struct Message {
  std::string postalCode;
  std::string countryCode;
  bool fixedSize = false;
  bool operator==(const Message&) const = default;
};
}  // namespace kv

bool IsEmptyA(const kv::Message& m) { return m == kv::Message{}; }
