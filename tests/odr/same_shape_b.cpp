// The other unit: the same name and table size, other functions.
#include <string>

namespace kv {
class Measure {
 public:
  virtual ~Measure() = default;
  virtual double Extent(const std::string& text, int size) const = 0;
  virtual void SetSize(int points) = 0;
};
}  // namespace kv

double ExtentOf(const kv::Measure& m) { return m.Extent("x", 9); }
