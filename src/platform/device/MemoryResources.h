// Resources whose contents live in memory. Both devices use them: the GL
// device uploads from them (so managed contents survive a reset), the
// recording device reads them back for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "kestrune/platform/Device.h"

namespace platform {

class MemoryBuffer;
class MemoryImage;
class MemoryTexture;

// The owning device's view of its resources' calls. A resource whose device
// was destroyed has no hooks and keeps working on its memory alone.
class ResourceHooks {
public:
  virtual ~ResourceHooks() = default;
  // Called before a resource call takes effect; a failure code is returned
  // to the caller and the call does nothing.
  virtual HRESULT resourceCall(const char* name, const Resource& resource,
                               std::initializer_list<std::int64_t> args) = 0;
  virtual void resourceCallDone(const char* name, const Resource& resource, HRESULT result) {}
  // Level 0 of a texture changed inside rect.
  virtual void textureChanged(MemoryTexture& texture, const RECT& rect) {}
  virtual void resourceDestroyed(Resource& resource) = 0;
};

// Pixels of one image (a surface or one texture level), rows tightly packed.
// An image that does not keep its contents (a texture whose pixels live in
// the GL driver, which keeps them through our resets) holds memory only
// while it is locked: a lock hands out a blank rectangle to fill (left
// unset under D3DLOCK_DISCARD, whose caller writes all of it), whose
// pixels the device uploads at unlock and then drops.
class MemoryImage {
public:
  MemoryImage(UINT width, UINT height, D3DFORMAT format, bool keepContents = true);
  HRESULT lock(D3DLOCKED_RECT& out, const RECT* rect, DWORD flags);
  // On success, the area that was locked for writing (empty if read-only).
  HRESULT unlock(RECT& written);
  UINT width() const { return width_; }
  UINT height() const { return height_; }
  D3DFORMAT format() const { return format_; }
  int pitch() const { return pitch_; }
  std::uint8_t* data() { return data_.data(); }
  const std::uint8_t* data() const { return data_.data(); }
  const std::vector<std::uint8_t>& bytes() const { return data_; }
  bool locked() const { return locked_; }
  bool keepsContents() const { return keep_; }
  // The pixels of rect (which, for an image that keeps nothing, must be
  // the one just unlocked) and their pitch; null if there are none.
  const std::uint8_t* pixelsOf(const RECT& rect, int& pitch) const;
  // Lets go of the pixels of the last lock (images that keep nothing).
  void dropLocked();

private:
  UINT width_;
  UINT height_;
  D3DFORMAT format_;
  int pitch_;
  bool keep_;
  std::vector<std::uint8_t> data_;
  std::unique_ptr<std::uint8_t[]> lockedPixels_;
  int lockedPitch_ = 0;
  bool locked_ = false;
  bool readOnly_ = false;
  RECT lockedRect_;
};

template <class Base>
class MemoryBufferOf : public Base {
public:
  MemoryBufferOf(ResourceHooks* hooks, UINT length) : hooks_(hooks), data_(length) {}
  ~MemoryBufferOf() override {
    if (hooks_) hooks_->resourceDestroyed(*this);
  }
  HRESULT lock(UINT offset, UINT size, void** data, DWORD flags) override {
    HRESULT hr = hooks_ ? hooks_->resourceCall("lock", *this, {offset, size, flags}) : D3D_OK;
    if (succeeded(hr)) {
      if (!data || offset > data_.size() || (size != 0 && size > data_.size() - offset)) {
        hr = D3DERR_INVALIDCALL;
      } else {
        *data = data_.data() + offset;
        ++locks_;
      }
    }
    if (hooks_) hooks_->resourceCallDone("lock", *this, hr);
    return hr;
  }
  HRESULT unlock() override {
    HRESULT hr = hooks_ ? hooks_->resourceCall("unlock", *this, {}) : D3D_OK;
    if (succeeded(hr)) {
      if (locks_ == 0) hr = D3DERR_INVALIDCALL;
      else --locks_;
    }
    if (hooks_) hooks_->resourceCallDone("unlock", *this, hr);
    return hr;
  }
  UINT length() const override { return static_cast<UINT>(data_.size()); }
  const std::vector<std::uint8_t>& bytes() const { return data_; }
  bool locked() const { return locks_ > 0; }
  void detach() { hooks_ = nullptr; }

protected:
  ResourceHooks* hooks_;
  std::vector<std::uint8_t> data_;
  int locks_ = 0;
};

class MemoryVertexBuffer final : public MemoryBufferOf<VertexBuffer> {
public:
  MemoryVertexBuffer(ResourceHooks* hooks, UINT length) : MemoryBufferOf(hooks, length) {}
};

class MemoryIndexBuffer final : public MemoryBufferOf<IndexBuffer> {
public:
  MemoryIndexBuffer(ResourceHooks* hooks, UINT length, D3DFORMAT format)
      : MemoryBufferOf(hooks, length), format_(format) {}
  D3DFORMAT format() const override { return format_; }

private:
  D3DFORMAT format_;
};

class MemorySurface final : public Surface {
public:
  MemorySurface(ResourceHooks* hooks, UINT width, UINT height, D3DFORMAT format);
  ~MemorySurface() override;
  HRESULT lockRect(D3DLOCKED_RECT& out, const RECT* rect, DWORD flags) override;
  HRESULT unlockRect() override;
  D3DSURFACE_DESC desc() const override;
  MemoryImage& image() { return image_; }
  const MemoryImage& image() const { return image_; }
  void detach() { hooks_ = nullptr; }

private:
  ResourceHooks* hooks_;
  MemoryImage image_;
};

class MemoryTexture final : public Texture {
public:
  MemoryTexture(ResourceHooks* hooks, UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                bool keepContents = true);
  ~MemoryTexture() override;
  HRESULT lockRect(UINT level, D3DLOCKED_RECT& out, const RECT* rect, DWORD flags) override;
  HRESULT unlockRect(UINT level) override;
  HRESULT levelDesc(UINT level, D3DSURFACE_DESC& out) const override;
  UINT levelCount() const override { return static_cast<UINT>(levels_.size()); }
  MemoryImage& level0() { return levels_.front(); }
  const MemoryImage& level0() const { return levels_.front(); }
  void detach() { hooks_ = nullptr; }
  // The device's own name for it (a GL texture); 0 when it has none.
  std::uint32_t deviceHandle = 0;

private:
  ResourceHooks* hooks_;
  D3DPOOL pool_;
  std::vector<MemoryImage> levels_;
};

// Limits of what the devices agree to allocate.
inline constexpr UINT kMaxBufferBytes = 64u << 20;
inline constexpr UINT kMaxSurfaceSide = 16384;

// Number of levels of a full mipmap chain.
UINT fullChainLevels(UINT width, UINT height);
bool validTextureFormat(D3DFORMAT format);
// Copies the rectangles of a copyRects call; INVALIDCALL on any misfit.
// On success changed holds the union of the written area.
HRESULT copyImageRects(const MemoryImage& source, const RECT* sourceRects, UINT count, MemoryImage& dest,
                       const POINT* destPoints, RECT& changed);
// The checks of copyImageRects alone, for a destination that keeps nothing.
HRESULT checkImageRects(const MemoryImage& source, const RECT* sourceRects, UINT count, const MemoryImage& dest,
                        const POINT* destPoints);
// The checks of an updateTextureRect call: rect inside the image, which is
// not locked, pixels given, pitch a whole number of pixels no shorter than
// a row of rect. rect null: the whole image, written back into whole.
HRESULT checkImageUpdate(const MemoryImage& dest, const RECT* rect, const void* pixels, UINT pitch, RECT& whole);
// Writes the rows of an updateTextureRect call into an image that keeps its
// contents; INVALIDCALL (and nothing written) on any misfit.
HRESULT updateImageRect(MemoryImage& dest, const RECT* rect, const void* pixels, UINT pitch);

}  // namespace platform
