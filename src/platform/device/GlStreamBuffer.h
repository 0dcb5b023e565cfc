// A ring of vertex memory on the GL side that every draw appends its
// vertices to. Appending never waits for the rasteriser to finish with
// earlier draws (the mapping is unsynchronised and only ever moves past
// what was written); when the ring is full its storage is orphaned and a
// fresh one started, which does not wait either. Re-specifying a buffer
// for every draw, as before, allocated and copied each time.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace platform {

class GlStreamBuffer {
public:
  GlStreamBuffer(GLenum target, std::size_t bytes);
  GlStreamBuffer(const GlStreamBuffer&) = delete;
  GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;
  ~GlStreamBuffer();

  GLuint name() const { return name_; }
  // Copies size bytes into the ring at a multiple of align and returns that
  // offset; the buffer is left bound to its target. Needs size <= capacity.
  std::size_t append(const void* data, std::size_t size, std::size_t align);
  std::size_t capacity() const { return capacity_; }
  int orphanings() const { return orphanings_; }

private:
  GLenum target_;
  GLuint name_ = 0;
  std::size_t capacity_;
  std::size_t head_ = 0;
  int orphanings_ = 0;
};

}  // namespace platform
