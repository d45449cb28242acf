// A growable list addressed from 1, as the label model numbers its lists.
// Out-of-range positions are refused (nullptr / false), never undefined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

template <typename T>
class List {
 public:
  List() = default;
  List(std::initializer_list<T> items) : items_(items) {}

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  bool Valid(int index) const { return index >= 1 && index <= Count(); }

  // The item at a 1-based index, or nullptr when out of range.
  T* At(int index) { return Valid(index) ? &items_[static_cast<std::size_t>(index - 1)] : nullptr; }
  const T* At(int index) const {
    return Valid(index) ? &items_[static_cast<std::size_t>(index - 1)] : nullptr;
  }

  void Append(T item) { items_.push_back(std::move(item)); }
  // Inserts so that the item gets the given index (1..Count()+1).
  bool Insert(int index, T item) {
    if (index < 1 || index > Count() + 1) return false;
    items_.insert(items_.begin() + (index - 1), std::move(item));
    return true;
  }
  bool Remove(int index) {
    if (!Valid(index)) return false;
    items_.erase(items_.begin() + (index - 1));
    return true;
  }
  void Clear() { items_.clear(); }
  // Removes, in one pass, every item whose 1-based position is marked
  // (marked[position] true; positions past the marks stay), keeping the
  // others in order; the number removed.
  int RemoveMarked(const std::vector<bool>& marked) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i + 1 < marked.size() && marked[i + 1]) continue;
      if (kept != i) items_[kept] = std::move(items_[i]);
      ++kept;
    }
    const int removed = static_cast<int>(items_.size() - kept);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
    return removed;
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::vector<T>& Items() { return items_; }
  const std::vector<T>& Items() const { return items_; }

  bool operator==(const List&) const = default;

 private:
  std::vector<T> items_;
};

// The marks of the positions 1..count that a list of positions names (a
// selection), for List::RemoveMarked and the one-pass edits: each marked
// once however often it is named; positions outside 1..count are left out.
inline std::vector<bool> Positions_Marks(const List<std::int32_t>& positions, int count) {
  std::vector<bool> marks(static_cast<std::size_t>(count < 0 ? 0 : count) + 1, false);
  for (std::int32_t p : positions)
    if (p >= 1 && p <= count) marks[static_cast<std::size_t>(p)] = true;
  return marks;
}

}  // namespace kv
