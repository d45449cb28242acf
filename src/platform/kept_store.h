// Stores of worked-out values kept for the next time they are asked for
// (a symbol's pattern and layout, a canvas's composed fills, a text's walk,
// decoded pictures, shape stamps), all held within one process-wide budget.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/kept_table.h"
#include "platform/second_sight.h"

namespace kv {

// The bytes every kept store together may hold.
std::size_t KeptStores_Budget();
// The bytes they hold now.
std::size_t KeptStores_Held();

// What a store keeps: values of any use, or values a view of the label draws
// (a symbol's layout and runs, a composed fill, a text's walk and ink, a
// shape's stamp), which are worth keeping only while the view can draw them
// again.
enum class KeptUse { kAny, kView };
// The calling thread's clock of use: a mark that every entry used from now
// on is stamped after.
std::uint64_t KeptStores_Clock();
// Lets go of the entries of the calling thread's view stores not used since
// `mark` (each store's entry handed out last stays); the bytes let go.
std::size_t KeptStores_DropViewUnusedSince(std::uint64_t mark);

class KeptShelf;

// What the budget knows of a store: each entry's last use and its bytes.
// A store belongs to the thread that made it and is used only on it; the
// stores of a thread share one clock of use, so when the bytes of all stores
// pass the budget, the entries a thread used least recently go first, from
// whichever of its stores holds them (another thread over the budget has
// this one trim at its next call). The entry a store handed out last is
// never dropped by another store's call: a caller holds it while it asks
// the next store.
class KeptStoreBase {
 public:
  KeptStoreBase(const KeptStoreBase&) = delete;
  KeptStoreBase& operator=(const KeptStoreBase&) = delete;
  std::size_t Bytes() const { return bytes_; }

 protected:
  explicit KeptStoreBase(KeptUse use);
  ~KeptStoreBase();
  // Stamps the entry at `at` as used now and as the one handed out.
  void Use(std::uint32_t at);
  // Charges `bytes` for the entry at `at` (its old charge given back), then
  // brings the stores within the budget if they passed it.
  void Charge(std::uint32_t at, std::size_t bytes);
  // Gives back the entry at `at`'s charge; its place becomes free.
  void Release(std::uint32_t at);
  // A free place, or `size` when the entries must grow.
  std::uint32_t FreePlace(std::size_t size);
  void ReleaseAll();
  // Trims at once when another thread asked this one to.
  void TrimIfAsked();
  // Drops the entry at `at`, whose charge is given back after.
  virtual void Drop(std::uint32_t at) = 0;

 private:
  friend class KeptShelf;
  KeptShelf& shelf_;
  std::vector<std::uint64_t> used_;   // by place: the last use; 0 a free place
  std::vector<std::size_t> charged_;  // by place
  std::vector<std::uint32_t> free_;
  std::uint32_t handed_ = UINT32_MAX;  // the place handed out last
  std::size_t bytes_ = 0;
  KeptUse use_;
};

// Entries kept by a 64-bit hash of their inputs. An Entry tells its
// `Bytes()`. An entry found or put is valid until this store's next call;
// other stores' calls, which may drop entries of this one to stay within the
// budget, leave it where it is.
template <typename Entry>
class KeptStore : public KeptStoreBase {
 public:
  explicit KeptStore(KeptUse use = KeptUse::kAny) : KeptStoreBase(use) {}
  ~KeptStore() { ReleaseAll(); }

  Entry* Find(std::uint64_t key) {
    TrimIfAsked();
    const std::uint32_t* at = index_.Find(key);
    if (!at) return nullptr;
    Use(*at);
    return &entries_[*at];
  }

  // Keeps `entry` under `key`, in the place of the entry kept under it.
  Entry& Put(std::uint64_t key, Entry&& entry) {
    TrimIfAsked();
    std::uint32_t at;
    if (const std::uint32_t* kept = index_.Find(key)) {
      at = *kept;
      entries_[at] = std::move(entry);
    } else {
      at = FreePlace(entries_.size());
      if (at == entries_.size()) {
        entries_.push_back(std::move(entry));
        keys_.push_back(key);
      } else {
        entries_[at] = std::move(entry);
        keys_[at] = key;
      }
      index_.Put(key, std::uint32_t(at));
    }
    Use(at);
    Charge(at, entries_[at].Bytes());
    return entries_[at];
  }

  // The entry under `key` when `same(entry)` holds; else `make()`, kept
  // under `key` in the place of one made from other inputs.
  template <typename Same, typename Make>
  Entry& Get(std::uint64_t key, Same&& same, Make&& make) {
    if (Entry* found = Find(key); found && same(*found)) return *found;
    return Put(key, make());
  }

  // Charges the entry under `key` again after it grew or shrank in place.
  void Recharge(std::uint64_t key) {
    if (const std::uint32_t* at = index_.Find(key)) Charge(*at, entries_[*at].Bytes());
  }

  void Erase(std::uint64_t key) {
    if (const std::uint32_t* at = index_.Find(key)) Drop(*at);
  }

  void Clear() {
    ReleaseAll();
    entries_.clear();
    keys_.clear();
    index_.Clear();
  }

  std::size_t Size() const { return index_.Size(); }

 private:
  void Drop(std::uint32_t at) override {
    index_.Erase(keys_[at]);
    entries_[at] = Entry();
    Release(at);
  }

  std::vector<Entry> entries_;       // by place
  std::vector<std::uint64_t> keys_;  // by place
  KeptTable<std::uint32_t> index_;   // key -> place
};

// Results kept by a hash of their inputs, each entry compared whole with the
// inputs when found, from the hash's second request on (a result asked for
// once is worked out and let go). A result returned is valid until the
// store's next call. An Entry holds its `result` and tells its `Bytes()`.
// `SetBits`: the admission's sets, as BasicSecondSight's.
template <typename Entry, typename Result, int SetBits = 13>
class KeptResults {
 public:
  explicit KeptResults(KeptUse use = KeptUse::kAny) : kept_(use) {}
  // `same(entry)`: the entry was made from these inputs; `make()` works the
  // result out; `keep(result)` makes the entry holding it and its inputs.
  template <typename Same, typename Make, typename Keep>
  const Result& Get(std::uint64_t key, Same&& same, Make&& make, Keep&& keep) {
    Entry* found = kept_.Find(key);
    if (found && same(*found)) return found->result;
    Result result = make();
    if (!admission_.Admit(key)) {
      unkept_ = std::move(result);
      return unkept_;
    }
    // An entry of other inputs under the same hash gives way.
    return kept_.Put(key, keep(std::move(result))).result;
  }

 private:
  KeptStore<Entry> kept_;
  Result unkept_;
  BasicSecondSight<SetBits> admission_;
};

}  // namespace kv
