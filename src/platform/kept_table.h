// Entries kept by a 64-bit hash of their inputs, in the order they were kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

// The stores a redraw asks once for every object (a symbol's runs, layout
// and fill) find their entries here. The entries lie side by side in the
// order they were kept, and a redraw asks for them in about that order, so
// looking up the objects of a large label one after another reads memory
// one after another; the index of hashes is small enough to stay in the
// cache. (A node-based map read a node and the node before it, each
// anywhere in memory, for every object.) One entry per key; an entry is
// replaced in place; `Erase` moves the last entry into the place of the one
// it drops; `Clear` drops all. A pointer or reference to an entry is valid
// until the next `Put`, `Erase` or `Clear`.
template <typename Entry>
class KeptTable {
 public:
  const Entry* Find(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t s = Home(key);; s = (s + 1) & (slots_.size() - 1)) {
      const std::uint32_t at = slots_[s];
      if (at == 0) return nullptr;
      if (keys_[at - 1] == key) return &entries_[at - 1];
    }
  }
  Entry* Find(std::uint64_t key) { return const_cast<Entry*>(std::as_const(*this).Find(key)); }

  // Keeps `entry` under `key`, in the place of the entry kept under it.
  Entry& Put(std::uint64_t key, Entry&& entry) {
    if (Entry* kept = Find(key)) return *kept = std::move(entry);
    if ((entries_.size() + 1) * 2 > slots_.size()) Reindex(slots_.empty() ? 64 : slots_.size() * 2);
    entries_.push_back(std::move(entry));
    keys_.push_back(key);
    Place(key, std::uint32_t(entries_.size()));
    return entries_.back();
  }

  // Drops the entry kept under `key`; the last entry takes its place.
  void Erase(std::uint64_t key) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = Home(key);
    for (; slots_[s] != 0 && keys_[slots_[s] - 1] != key; s = (s + 1) & mask) {
    }
    if (slots_[s] == 0) return;
    const std::size_t at = slots_[s] - 1;
    // Later slots of the run move back into the hole unless that would put
    // them before their home.
    std::size_t hole = s;
    for (std::size_t j = (s + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
      const std::size_t home = Home(keys_[slots_[j] - 1]);
      if (((j - home) & mask) >= ((j - hole) & mask)) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = 0;
    const std::size_t last = entries_.size() - 1;
    if (at != last) {
      entries_[at] = std::move(entries_[last]);
      keys_[at] = keys_[last];
      std::size_t t = Home(keys_[at]);
      while (slots_[t] != last + 1) t = (t + 1) & mask;
      slots_[t] = std::uint32_t(at + 1);
    }
    entries_.pop_back();
    keys_.pop_back();
  }

  void Clear() {
    entries_.clear();
    keys_.clear();
    slots_.assign(slots_.size(), 0);
  }

  std::size_t Size() const { return entries_.size(); }

 private:
  std::size_t Home(std::uint64_t key) const {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }
  void Place(std::uint64_t key, std::uint32_t at) {
    std::size_t s = Home(key);
    while (slots_[s] != 0) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = at;
  }
  void Reindex(std::size_t count) {
    slots_.assign(count, 0);
    for (std::size_t i = 0; i < keys_.size(); ++i) Place(keys_[i], std::uint32_t(i + 1));
  }

  std::vector<Entry> entries_;
  std::vector<std::uint64_t> keys_;  // of entries_, one to one
  std::vector<std::uint32_t> slots_;  // linear probing; 1 + an entry's place, 0 empty
};

}  // namespace kv
