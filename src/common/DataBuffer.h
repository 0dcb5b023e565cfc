#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace kestrune {

// An owned heap block and its element count, handed out by value.
template <typename T>
class DataBuffer {
public:
  DataBuffer() = default;
  explicit DataBuffer(int count) : count(count > 0 ? count : 0), block(new T[this->count > 0 ? this->count : 1]()) {}
  DataBuffer(const T* source, int count) : DataBuffer(count) {
    if (this->count > 0) std::memcpy(block.get(), source, sizeof(T) * static_cast<std::size_t>(this->count));
  }
  virtual ~DataBuffer() = default;
  DataBuffer(DataBuffer&& other) noexcept : count(std::exchange(other.count, 0)), block(std::move(other.block)) {}
  DataBuffer& operator=(DataBuffer&& other) noexcept {
    count = std::exchange(other.count, 0);
    block = std::move(other.block);
    return *this;
  }
  DataBuffer(const DataBuffer&) = delete;
  DataBuffer& operator=(const DataBuffer&) = delete;

  int size() const { return count; }
  T* data() { return block.get(); }
  const T* data() const { return block.get(); }
  // Shortens the visible length (never grows): used when fewer elements
  // arrived than were announced.
  void truncate(int newCount) {
    if (newCount >= 0 && newCount < count) count = newCount;
  }

private:
  int count = 0;
  std::unique_ptr<T[]> block;
};

}  // namespace kestrune
