// The working-array pool of the current platform: bytes held while a
// reservation or a working array lives, shown on the free-memory line.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/platform.h"

namespace platform {

// Bytes of the 640 KiB pool held for the lifetime of the object: taken on
// construction, given back on destruction.
class PoolReservation {
 public:
  explicit PoolReservation(std::size_t bytes) : bytes_(bytes) { Current().Take(bytes); }
  ~PoolReservation() { Current().Give(bytes_); }
  PoolReservation(const PoolReservation&) = delete;
  PoolReservation& operator=(const PoolReservation&) = delete;

 private:
  std::size_t bytes_;
};

// Working arrays: their bytes are reserved in the pool while they live.
template <typename T>
class PoolArray {
 public:
  explicit PoolArray(std::size_t count)
      : count_(count), reservation_(count * sizeof(T)), data_(std::make_unique<T[]>(count)) {}
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return count_; }
  T* data() { return data_.get(); }

 private:
  std::size_t count_;
  PoolReservation reservation_;
  std::unique_ptr<T[]> data_;
};

}  // namespace platform
