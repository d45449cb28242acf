#include "platform/kept_store.h"

#include <algorithm>
#include <mutex>

namespace kv {

namespace {

// About the sum of what the stores of a designer redraw of a 20,000-object
// label at zoom 4 and of a long print job keep, with room to spare.
constexpr std::size_t kBudget = std::size_t(256) << 20;

std::atomic<std::size_t> g_held{0};

}  // namespace

// The stores of one thread, their clock of use and the trim another thread
// asked for.
class KeptShelf {
 public:
  std::uint64_t clock = 0;
  std::vector<KeptStoreBase*> stores;
  std::atomic<bool> trimAsked{false};

  // Drops the least recently used entries of this thread's stores, but for
  // the one each store handed out last, until they hold an eighth less than
  // the budget; asks the other threads when this thread's stores cannot.
  void Trim();
  // Drops the entries of the view stores not used since mark.
  std::size_t DropViewUnusedSince(std::uint64_t mark);
};

namespace {

struct Shelves {
  std::mutex mutex;
  std::vector<KeptShelf*> all;
};

Shelves& AllShelves() {
  static auto* shelves = new Shelves;
  return *shelves;
}

KeptShelf& ThreadShelf() {
  // Never destroyed: a store made with `new` on the thread outlives the
  // thread's own objects.
  thread_local KeptShelf* shelf = [] {
    auto* made = new KeptShelf;
    Shelves& shelves = AllShelves();
    std::lock_guard<std::mutex> hold(shelves.mutex);
    shelves.all.push_back(made);
    return made;
  }();
  return *shelf;
}

}  // namespace

void KeptShelf::Trim() {
  trimAsked.store(false, std::memory_order_relaxed);
  if (g_held.load(std::memory_order_relaxed) <= kBudget) return;
  struct Victim {
    std::uint64_t used;
    KeptStoreBase* store;
    std::uint32_t at;
  };
  std::vector<Victim> victims;
  for (KeptStoreBase* store : stores)
    for (std::uint32_t at = 0; at < store->used_.size(); ++at)
      if (store->used_[at] != 0 && at != store->handed_) victims.push_back({store->used_[at], store, at});
  std::sort(victims.begin(), victims.end(), [](const Victim& a, const Victim& b) { return a.used < b.used; });
  const std::size_t goal = kBudget - kBudget / 8;
  for (const Victim& v : victims) {
    if (g_held.load(std::memory_order_relaxed) <= goal) break;
    v.store->Drop(v.at);
  }
  if (g_held.load(std::memory_order_relaxed) <= kBudget) return;
  Shelves& shelves = AllShelves();
  std::lock_guard<std::mutex> hold(shelves.mutex);
  for (KeptShelf* other : shelves.all)
    if (other != this) other->trimAsked.store(true, std::memory_order_relaxed);
}

std::size_t KeptShelf::DropViewUnusedSince(std::uint64_t mark) {
  std::size_t dropped = 0;
  for (KeptStoreBase* store : stores) {
    if (store->use_ != KeptUse::kView) continue;
    const std::size_t before = store->bytes_;
    for (std::uint32_t at = 0; at < store->used_.size(); ++at)
      if (store->used_[at] != 0 && store->used_[at] <= mark && at != store->handed_) store->Drop(at);
    dropped += before - store->bytes_;
  }
  return dropped;
}

std::size_t KeptStores_Budget() { return kBudget; }
std::uint64_t KeptStores_Clock() { return ThreadShelf().clock; }
std::size_t KeptStores_DropViewUnusedSince(std::uint64_t mark) { return ThreadShelf().DropViewUnusedSince(mark); }
std::size_t KeptStores_Held() { return g_held.load(std::memory_order_relaxed); }

KeptStoreBase::KeptStoreBase(KeptUse use) : shelf_(ThreadShelf()), use_(use) { shelf_.stores.push_back(this); }

KeptStoreBase::~KeptStoreBase() {
  shelf_.stores.erase(std::find(shelf_.stores.begin(), shelf_.stores.end(), this));
}

void KeptStoreBase::Use(std::uint32_t at) {
  used_[at] = ++shelf_.clock;
  handed_ = at;
}

void KeptStoreBase::Charge(std::uint32_t at, std::size_t bytes) {
  const std::size_t old = charged_[at];
  charged_[at] = bytes;
  bytes_ = bytes_ - old + bytes;
  const std::size_t held = g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  g_held.fetch_sub(old, std::memory_order_relaxed);
  if (held - old > kBudget) shelf_.Trim();
}

void KeptStoreBase::Release(std::uint32_t at) {
  bytes_ -= charged_[at];
  g_held.fetch_sub(charged_[at], std::memory_order_relaxed);
  charged_[at] = 0;
  used_[at] = 0;
  free_.push_back(at);
  if (handed_ == at) handed_ = UINT32_MAX;
}

std::uint32_t KeptStoreBase::FreePlace(std::size_t size) {
  if (!free_.empty()) {
    const std::uint32_t at = free_.back();
    free_.pop_back();
    return at;
  }
  used_.push_back(0);
  charged_.push_back(0);
  return std::uint32_t(size);
}

void KeptStoreBase::ReleaseAll() {
  g_held.fetch_sub(bytes_, std::memory_order_relaxed);
  bytes_ = 0;
  used_.clear();
  charged_.clear();
  free_.clear();
  handed_ = UINT32_MAX;
}

void KeptStoreBase::TrimIfAsked() {
  if (shelf_.trimAsked.load(std::memory_order_relaxed)) shelf_.Trim();
}

}  // namespace kv
