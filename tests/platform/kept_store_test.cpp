// The kept stores' one budget: entries that tell large sizes (holding none)
// fill several stores past it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

#include "platform/kept_store.h"

namespace kv {
namespace {

struct Claim {
  std::size_t bytes = 0;
  int value = 0;
  std::size_t Bytes() const { return bytes; }
};

TEST(KeptStores, TheStoresTogetherStayWithinTheBudget) {
  const std::size_t part = KeptStores_Budget() / 16;
  KeptStore<Claim> stores[3];
  std::unordered_map<std::uint64_t, int> put[3];
  std::mt19937_64 random(11);
  for (int step = 0; step < 2000; ++step) {
    const int s = int(random() % 3);
    const std::uint64_t key = random() % 64;
    if (random() % 4 == 0) {
      // Whatever is still kept is what was put under its key.
      if (const Claim* found = stores[s].Find(key)) {
        ASSERT_EQ(found->value, put[s][key]) << "step " << step;
      }
      continue;
    }
    const Claim& kept = stores[s].Put(key, Claim{part / 2 + random() % part, step});
    put[s][key] = step;
    ASSERT_EQ(kept.value, step);
    ASSERT_LE(KeptStores_Held(), KeptStores_Budget()) << "step " << step;
    ASSERT_EQ(KeptStores_Held(), stores[0].Bytes() + stores[1].Bytes() + stores[2].Bytes()) << "step " << step;
  }
}

TEST(KeptStores, TheLeastRecentlyUsedEntryOfAnyStoreGoesFirst) {
  const std::size_t part = KeptStores_Budget() / 8;
  KeptStore<Claim> a, b;
  a.Put(1, Claim{part, 1});
  b.Put(1, Claim{part, 2});
  a.Put(2, Claim{part, 3});
  b.Put(2, Claim{part, 4});
  a.Put(3, Claim{part, 5});
  b.Put(3, Claim{part, 6});
  ASSERT_NE(a.Find(1), nullptr);  // now a's most recent
  b.Put(4, Claim{part, 7});
  a.Put(4, Claim{part, 8});
  b.Put(5, Claim{part, 9});  // the ninth eighth: past the budget
  EXPECT_LE(KeptStores_Held(), KeptStores_Budget());
  // The two oldest of all went, one of each store.
  EXPECT_EQ(b.Find(1), nullptr);
  EXPECT_EQ(a.Find(2), nullptr);
  for (const std::uint64_t key : {1, 3, 4}) EXPECT_NE(a.Find(key), nullptr) << key;  // 1: used again, it stayed
  for (const std::uint64_t key : {2, 3, 4, 5}) EXPECT_NE(b.Find(key), nullptr) << key;
}

TEST(KeptStores, TheEntryAStoreHandedOutLastOutlivesOtherStoresTrims) {
  const std::size_t part = KeptStores_Budget() / 4;
  KeptStore<Claim> held, other;
  const Claim& kept = held.Put(7, Claim{part, 42});
  // The other store alone passes the budget several times over; the held
  // entry is the oldest of all.
  for (int i = 0; i < 12; ++i) other.Put(std::uint64_t(i), Claim{part, i});
  EXPECT_EQ(kept.value, 42);
  EXPECT_EQ(&kept, held.Find(7));
  EXPECT_LE(KeptStores_Held(), KeptStores_Budget());
}

TEST(KeptStores, GetMakesAnewForOtherInputsUnderTheSameHash) {
  KeptStore<Claim> store;
  int made = 0;
  // Inputs 1 and 2 share hash 5; `value` records the input an entry was made from.
  const auto get = [&](int input) -> const Claim& {
    return store.Get(
        5, [input](const Claim& c) { return c.value == input; },
        [&] {
          ++made;
          return Claim{16, input};
        });
  };
  struct Row {
    int input, value, made;
  };
  for (const Row& row : {Row{1, 1, 1}, Row{1, 1, 1}, Row{2, 2, 2}, Row{1, 1, 3}}) {
    EXPECT_EQ(get(row.input).value, row.value) << row.input;
    EXPECT_EQ(made, row.made) << row.input;
  }
  EXPECT_EQ(store.Size(), 1u);  // the one made last took the other's place
}

TEST(KeptStores, AnEntryGrownInPlaceIsChargedAgain) {
  const std::size_t part = KeptStores_Budget() / 4;
  KeptStore<Claim> grown, other;
  grown.Put(1, Claim{16, 1});
  for (int i = 0; i < 3; ++i) other.Put(std::uint64_t(i), Claim{part - 64, i});
  ASSERT_EQ(other.Size(), 3u);
  grown.Find(1)->bytes = part + 1024;
  grown.Recharge(1);
  EXPECT_EQ(grown.Bytes(), part + 1024);
  EXPECT_EQ(KeptStores_Held(), grown.Bytes() + other.Bytes());
  // Past the budget: the other store's oldest entry gave way, the grown one stayed.
  EXPECT_LE(KeptStores_Held(), KeptStores_Budget());
  EXPECT_EQ(other.Find(0), nullptr);
  EXPECT_NE(grown.Find(1), nullptr);
}

TEST(KeptStores, AThreadOverTheBudgetHasAnotherThreadTrim) {
  const std::size_t part = KeptStores_Budget() / 16;
  std::mutex mutex;
  std::condition_variable changed;
  int stage = 0;
  std::size_t heldAfterTrim = 0;
  const auto waitFor = [&](int s) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return stage >= s; });
  };
  const auto advance = [&](int s) {
    std::lock_guard<std::mutex> lock(mutex);
    stage = s;
    changed.notify_all();
  };
  std::thread holder([&] {
    KeptStore<Claim> store;
    for (int i = 0; i < 14; ++i) store.Put(std::uint64_t(i), Claim{part, i});
    advance(1);
    waitFor(2);
    store.Find(0);  // its next call
    heldAfterTrim = KeptStores_Held();
    advance(3);
    waitFor(4);
  });
  waitFor(1);
  {
    // This thread's store holds only what it hands out, so the holder's
    // entries must give way.
    KeptStore<Claim> mine;
    mine.Put(1, Claim{4 * part, 1});
    advance(2);
    waitFor(3);
    EXPECT_LE(heldAfterTrim, KeptStores_Budget());
    EXPECT_NE(mine.Find(1), nullptr);
  }
  advance(4);
  holder.join();
  EXPECT_EQ(KeptStores_Held(), 0u);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// A view store lets go of what was not used since a mark; a store of any
// use keeps it, and so does the view store for the entry it handed out last.
TEST(KeptStores, AViewStoreLetsGoOfWhatWasNotUsedSinceTheMark) {
  KeptStore<Claim> view(KeptUse::kView), any;
  view.Put(1, Claim{100, 1});
  view.Put(2, Claim{200, 2});
  any.Put(1, Claim{300, 3});
  any.Put(2, Claim{300, 4});  // 1 is not the entry any handed out last
  const std::uint64_t mark = KeptStores_Clock();
  ASSERT_NE(view.Find(2), nullptr);  // used after the mark
  view.Put(3, Claim{400, 5});        // made after it, and handed out last
  const std::size_t held = KeptStores_Held();
  EXPECT_EQ(KeptStores_DropViewUnusedSince(mark), 100u);
  EXPECT_EQ(view.Find(1), nullptr);
  EXPECT_NE(view.Find(2), nullptr);
  EXPECT_NE(any.Find(1), nullptr);
  EXPECT_EQ(KeptStores_Held(), held - 100);
  // Nothing was used since this mark but the entry view handed out last (2).
  EXPECT_EQ(KeptStores_DropViewUnusedSince(KeptStores_Clock()), 400u);
  EXPECT_NE(view.Find(2), nullptr);
  EXPECT_EQ(view.Find(3), nullptr);
  EXPECT_EQ(view.Bytes(), 200u);
}

}  // namespace
}  // namespace kv
