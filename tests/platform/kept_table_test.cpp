// The kept stores' table against a plain map: random keeps, replacements,
// drops and clears over few keys, so runs of probed slots form and break.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/kept_table.h"

namespace kv {
namespace {

TEST(KeptTable, FindsWhatAMapFinds) {
  KeptTable<int> table;
  std::unordered_map<std::uint64_t, int> map;
  std::mt19937_64 random(7);
  // Hashes as the stores make them, few enough to meet in their slots.
  std::vector<std::uint64_t> keys(300);
  for (std::uint64_t& key : keys) key = random();
  for (int step = 0; step < 200000; ++step) {
    const std::uint64_t key = keys[random() % keys.size()];
    switch (random() % 16) {
      case 0:
        table.Erase(key);
        map.erase(key);
        break;
      case 1:
        if (step % 5000 == 0) {
          table.Clear();
          map.clear();
        }
        break;
      default:
        if (random() % 2) {
          table.Put(key, int(step));
          map[key] = step;
        }
    }
    const int* found = table.Find(key);
    const auto expected = map.find(key);
    ASSERT_EQ(found != nullptr, expected != map.end()) << "step " << step;
    if (found) { ASSERT_EQ(*found, expected->second) << "step " << step; }
    ASSERT_EQ(table.Size(), map.size()) << "step " << step;
  }
  for (const auto& [key, value] : map) {
    const int* found = table.Find(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, value);
  }
}

}  // namespace
}  // namespace kv
