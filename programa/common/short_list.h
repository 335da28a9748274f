#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "programa/common/check.h"

namespace stel {

// A list of at most `Capacity` items that can be built at compile time.
template <typename T, std::size_t Capacity>
class ShortList {
 public:
  constexpr ShortList() = default;
  constexpr ShortList(std::initializer_list<T> items) {
    for (const T& item : items) push_back(item);
  }

  constexpr void push_back(const T& item) {
    Check(size_ < Capacity, "a short list holds no more than its capacity");
    items_[size_++] = item;
  }

  constexpr std::size_t size() const { return size_; }
  static constexpr std::size_t capacity() { return Capacity; }
  constexpr bool full() const { return size_ == Capacity; }
  constexpr const T& operator[](std::size_t index) const {
    Check(index < size_, "an index of a short list is within it");
    return items_[index];
  }
  constexpr const T* begin() const { return items_.data(); }
  constexpr const T* end() const { return items_.data() + size_; }

 private:
  std::array<T, Capacity> items_{};
  std::size_t size_ = 0;
};

}  // namespace stel
