// A growable list addressed from 1, as the label model numbers its lists.
// Out-of-range positions are refused (nullptr / false), never undefined.
#pragma once

#include <cstddef>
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

}  // namespace kv
