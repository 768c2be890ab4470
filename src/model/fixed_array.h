// model/fixed_array.h - a list allocated once to its capacity, with checked access.
#ifndef QUORVEX_MODEL_FIXED_ARRAY_H
#define QUORVEX_MODEL_FIXED_ARRAY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/errors.h"

namespace qv {

// Storage for the model's fixed-size lists (spike times, series, scratch).
// The storage is allocated in the constructor and never grows; every index is
// checked and an access past the capacity throws CapacityError.
template <typename T>
class FixedArray {
 public:
  explicit FixedArray(std::size_t capacity, const char* what = "list")
      : data_(new T[capacity]()), capacity_(capacity), what_(what) {}
  FixedArray(const FixedArray& other)
      : FixedArray(other.capacity_, other.what_) {
    std::copy(other.data_.get(), other.data_.get() + capacity_, data_.get());
  }
  FixedArray& operator=(const FixedArray& other) {
    if (this != &other) {
      if (other.capacity_ != capacity_) throw CapacityError(std::string(what_) + ": capacity mismatch");
      std::copy(other.data_.get(), other.data_.get() + capacity_, data_.get());
    }
    return *this;
  }
  FixedArray(FixedArray&&) noexcept = default;
  FixedArray& operator=(FixedArray&&) noexcept = default;

  std::size_t capacity() const { return capacity_; }

  T& operator[](std::ptrdiff_t i) { return data_[Check(i)]; }
  const T& operator[](std::ptrdiff_t i) const { return data_[Check(i)]; }
  T& at(std::ptrdiff_t i) { return data_[Check(i)]; }
  const T& at(std::ptrdiff_t i) const { return data_[Check(i)]; }

  // A checked view of `count` entries from `first`, for hot loops that have
  // established their bounds once.
  std::span<T> span(std::ptrdiff_t first, std::ptrdiff_t count) {
    CheckRange(first, count);
    return {data_.get() + first, static_cast<std::size_t>(count)};
  }
  std::span<const T> span(std::ptrdiff_t first, std::ptrdiff_t count) const {
    CheckRange(first, count);
    return {data_.get() + first, static_cast<std::size_t>(count)};
  }
  std::span<T> all() { return {data_.get(), capacity_}; }
  std::span<const T> all() const { return {data_.get(), capacity_}; }

  void Fill(const T& value) { std::fill(data_.get(), data_.get() + capacity_, value); }

  // Raw bytes of the storage, for typed views that reuse it (map matrices).
  std::byte* bytes() { return reinterpret_cast<std::byte*>(data_.get()); }
  const std::byte* bytes() const { return reinterpret_cast<const std::byte*>(data_.get()); }

 private:
  std::size_t Check(std::ptrdiff_t i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= capacity_) Fail(i);
    return static_cast<std::size_t>(i);
  }
  void CheckRange(std::ptrdiff_t first, std::ptrdiff_t count) const {
    if (first < 0 || count < 0 || static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > capacity_)
      Fail(first + count);
  }
  [[noreturn]] void Fail(std::ptrdiff_t i) const {
    throw CapacityError(std::string("Range check error: index ") + std::to_string(i) + " outside the " +
                        what_ + " of " + std::to_string(capacity_) + " entries");
  }

  std::unique_ptr<T[]> data_;
  std::size_t capacity_;
  const char* what_;
};

}  // namespace qv

#endif  // QUORVEX_MODEL_FIXED_ARRAY_H
