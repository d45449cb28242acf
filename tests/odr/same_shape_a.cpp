// One of two units that define kv::Measure with virtual tables of one size
// (as the barcode layout and the text layout once did): link-time -Wodr
// takes them for one type, the class-name check must not.
#include <string>

namespace kv {
class Measure {
 public:
  virtual ~Measure() = default;
  virtual int Width(const std::string& text) = 0;
  virtual int Height(const std::string& text) = 0;
};
}  // namespace kv

int WidthOf(kv::Measure& m) { return m.Width("ab"); }
