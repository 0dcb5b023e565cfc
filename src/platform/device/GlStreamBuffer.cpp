/*
 * Hands out successive ranges of one GL buffer, moving head_ past each write and starting again at
 * offset 0 on new storage when the next range does not fit.
 */
#include "GlStreamBuffer.h"

#include <cstring>

namespace platform {

GlStreamBuffer::GlStreamBuffer(GLenum target, std::size_t bytes) : target_(target), capacity_(bytes) {
  glGenBuffers(1, &name_);
  glBindBuffer(target_, name_);
  glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
}

GlStreamBuffer::~GlStreamBuffer() { glDeleteBuffers(1, &name_); }

std::size_t GlStreamBuffer::append(const void* data, std::size_t size, std::size_t align) {
  glBindBuffer(target_, name_);
  // Rounds up by division, so align need not be a power of two but must not be zero: head 100 with
  // align 24 gives 120.
  std::size_t at = (head_ + align - 1) / align * align;
  if (size > capacity_) capacity_ = size;  // a draw larger than the ring gets a ring of its own size
  // Draws already issued keep the old storage, so writing from 0 cannot disturb them.
  if (at + size > capacity_) {
    glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    ++orphanings_;
    at = 0;
  }
  void* mapped = glMapBufferRange(target_, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(size),
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (mapped != nullptr) {
    std::memcpy(mapped, data, size);
    glUnmapBuffer(target_);
  } else {
    glBufferSubData(target_, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(size), data);
  }
  head_ = at + size;
  return at;
}

}  // namespace platform
