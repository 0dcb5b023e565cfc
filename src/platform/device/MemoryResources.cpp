/*
 * Backs surfaces and textures with byte arrays: a lock hands out a pointer into an image's memory,
 * and the unlock reports which area was open for writing. Surface and texture calls wrap this in a
 * pair of device hooks, one that can refuse the call beforehand and one that gets the result
 * afterwards. A texture also reports writes to level 0 between the two. The free functions work on
 * whole images without hooks: they check sizes, locks and rectangles first and only then copy
 * rows, so a refused call changes no pixels.
 */
#include "MemoryResources.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Rectangles are half-open and must not be empty: a 4x4 image takes {0,0,4,4} but refuses
// {2,2,2,4} and {0,0,5,4}. The sizes are cast to long so that the comparison with the signed edges
// stays signed.
bool rectInside(const RECT& r, UINT width, UINT height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<long>(width) &&
         r.bottom <= static_cast<long>(height);
}

// An empty a counts as nothing yet, so a running union can start from RECT{}. Without that case {}
// joined with {5,5,8,8} would give {0,0,8,8}.
RECT unite(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

// Counts halvings until both sides are 1, the shorter side waiting at 1: 8x2 goes 8x2, 4x1, 2x1,
// 1x1 and gives 4.
UINT fullChainLevels(UINT width, UINT height) {
  UINT levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
    ++levels;
  }
  return levels;
}

bool validTextureFormat(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_L8;
}

// ---- MemoryImage -------------------------------------------------------------

MemoryImage::MemoryImage(UINT width, UINT height, D3DFORMAT format, bool keepContents)
    : width_(width),
      height_(height),
      format_(format),
      pitch_(static_cast<int>(width * formatBytes(format))),
      keep_(keepContents),
      data_(keepContents ? static_cast<std::size_t>(pitch_) * height : 0) {}

// Only one lock may be open per image, even for rectangles that do not overlap. Every refusal
// comes before locked_ is set, so a failed lock needs no unlock.
HRESULT MemoryImage::lock(D3DLOCKED_RECT& out, const RECT* rect, DWORD flags) {
  if (locked_) return D3DERR_INVALIDCALL;
  RECT r = rect ? *rect : RECT{0, 0, static_cast<long>(width_), static_cast<long>(height_)};
  if (!rectInside(r, width_, height_)) return D3DERR_INVALIDCALL;
  readOnly_ = (flags & D3DLOCK_READONLY) != 0;
  // Nothing kept, nothing to read.
  if (!keep_ && readOnly_) return D3DERR_INVALIDCALL;
  locked_ = true;
  lockedRect_ = r;
  if (!keep_) {
    // The block covers just the rectangle, so its pitch is that of the rectangle: 10 pixels of 4
    // bytes give 40, however wide the image is.
    lockedPitch_ = static_cast<int>((r.right - r.left) * formatBytes(format_));
    const std::size_t size = static_cast<std::size_t>(lockedPitch_) * static_cast<std::size_t>(r.bottom - r.top);
    // A discarding lock promises to write the whole rectangle: no blank to hand out.
    lockedPixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    // The fresh block has indeterminate bytes, so without the discard flag it is zeroed; pixels
    // the caller skips then read as zero.
    if ((flags & D3DLOCK_DISCARD) == 0) std::memset(lockedPixels_.get(), 0, size);
    out.pitch = lockedPitch_;
    out.bits = lockedPixels_.get();
    return D3D_OK;
  }
  out.pitch = pitch_;
  // Points at the rectangle's first pixel inside the full image, so rows step by the image's
  // pitch. With pitch 400 and 4 bytes a pixel, left 3 and top 2 give offset 2 * 400 + 12 = 812.
  out.bits = data_.data() + static_cast<std::size_t>(r.top) * pitch_ + r.left * formatBytes(format_);
  return D3D_OK;
}

// Leaves lockedPixels_ allocated, since pixelsOf must still find them after the unlock; dropLocked
// or the next lock's block releases them. On failure written is not set.
HRESULT MemoryImage::unlock(RECT& written) {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  written = readOnly_ ? RECT{} : lockedRect_;
  return D3D_OK;
}

// For an image that keeps its contents, rect is not checked here and must already lie inside it.
const std::uint8_t* MemoryImage::pixelsOf(const RECT& rect, int& pitch) const {
  if (keep_) {
    pitch = pitch_;
    return data_.data() + static_cast<std::size_t>(rect.top) * pitch_ + rect.left * formatBytes(format_);
  }
  // The block holds only the last locked rectangle, so any other one, even a part of it, gets
  // null.
  if (!lockedPixels_ || rect.left != lockedRect_.left || rect.top != lockedRect_.top ||
      rect.right != lockedRect_.right || rect.bottom != lockedRect_.bottom)
    return nullptr;
  pitch = lockedPitch_;
  return lockedPixels_.get();
}

void MemoryImage::dropLocked() { lockedPixels_.reset(); }

// ---- MemorySurface -----------------------------------------------------------

MemorySurface::MemorySurface(ResourceHooks* hooks, UINT width, UINT height, D3DFORMAT format)
    : hooks_(hooks), image_(width, height, format) {}

MemorySurface::~MemorySurface() {
  if (hooks_) hooks_->resourceDestroyed(*this);
}

// A missing rect is reported to the hook as four -1 values. If the hook refuses, the image stays
// untouched, but resourceCallDone still runs with the failure code.
HRESULT MemorySurface::lockRect(D3DLOCKED_RECT& out, const RECT* rect, DWORD flags) {
  HRESULT hr = hooks_ ? hooks_->resourceCall("lockRect", *this,
                                             {rect ? rect->left : -1, rect ? rect->top : -1, rect ? rect->right : -1,
                                              rect ? rect->bottom : -1, flags})
                      : D3D_OK;
  if (succeeded(hr)) hr = image_.lock(out, rect, flags);
  if (hooks_) hooks_->resourceCallDone("lockRect", *this, hr);
  return hr;
}

HRESULT MemorySurface::unlockRect() {
  HRESULT hr = hooks_ ? hooks_->resourceCall("unlockRect", *this, {}) : D3D_OK;
  RECT written;
  if (succeeded(hr)) hr = image_.unlock(written);
  if (hooks_) hooks_->resourceCallDone("unlockRect", *this, hr);
  return hr;
}

D3DSURFACE_DESC MemorySurface::desc() const {
  return D3DSURFACE_DESC{image_.format(), D3DPOOL_SYSTEMMEM, image_.width(), image_.height()};
}

// ---- MemoryTexture -----------------------------------------------------------

MemoryTexture::MemoryTexture(ResourceHooks* hooks, UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                             bool keepContents)
    : hooks_(hooks), pool_(pool) {
  // Each level halves the one before, never below 1: 5x3 is followed by 2x1 and 1x1.
  for (UINT i = 0; i < levels; ++i) {
    levels_.emplace_back(width, height, format, keepContents);
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
  }
}

MemoryTexture::~MemoryTexture() {
  if (hooks_) hooks_->resourceDestroyed(*this);
}

HRESULT MemoryTexture::lockRect(UINT level, D3DLOCKED_RECT& out, const RECT* rect, DWORD flags) {
  HRESULT hr = hooks_ ? hooks_->resourceCall("lockRect", *this,
                                             {level, rect ? rect->left : -1, rect ? rect->top : -1,
                                              rect ? rect->right : -1, rect ? rect->bottom : -1, flags})
                      : D3D_OK;
  // The level is checked after the hook, so the device also sees calls with a level out of range.
  if (succeeded(hr)) hr = level < levels_.size() ? levels_[level].lock(out, rect, flags) : D3DERR_INVALIDCALL;
  if (hooks_) hooks_->resourceCallDone("lockRect", *this, hr);
  return hr;
}

HRESULT MemoryTexture::unlockRect(UINT level) {
  HRESULT hr = hooks_ ? hooks_->resourceCall("unlockRect", *this, {level}) : D3D_OK;
  RECT written;
  if (succeeded(hr)) hr = level < levels_.size() ? levels_[level].unlock(written) : D3DERR_INVALIDCALL;
  // The order of the tests matters: written is filled only by a successful unlock. A read-only
  // lock yields an empty rectangle and so reports no change, and the device hears of a change
  // before resourceCallDone.
  if (succeeded(hr) && level == 0 && hooks_ && written.right > written.left) hooks_->textureChanged(*this, written);
  if (hooks_) hooks_->resourceCallDone("unlockRect", *this, hr);
  return hr;
}

HRESULT MemoryTexture::levelDesc(UINT level, D3DSURFACE_DESC& out) const {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  out = D3DSURFACE_DESC{levels_[level].format(), pool_, levels_[level].width(), levels_[level].height()};
  return D3D_OK;
}

// ---- copyRects -----------------------------------------------------------------

HRESULT checkImageRects(const MemoryImage& source, const RECT* sourceRects, UINT count, const MemoryImage& dest,
                        const POINT* destPoints) {
  const unsigned bpp = formatBytes(source.format());
  // Pixel sizes must match, not formats, because the copy moves raw bytes without converting them.
  if (bpp == 0 || bpp != formatBytes(dest.format()) || source.locked() || dest.locked()) return D3DERR_INVALIDCALL;
  const RECT whole{0, 0, static_cast<long>(source.width()), static_cast<long>(source.height())};
  // Without source rectangles the call means one copy of the whole source, whatever count says.
  // With them, a count of 0 succeeds and copies nothing.
  if (!sourceRects) count = 1;
  for (UINT i = 0; i < count; ++i) {
    const RECT& s = sourceRects ? sourceRects[i] : whole;
    const POINT p = destPoints ? destPoints[i] : POINT{s.left, s.top};
    // There is no scaling, so the target takes the source's size: {2,2,6,5} placed at (10,0)
    // covers {10,0,14,3}.
    const RECT d{p.x, p.y, p.x + (s.right - s.left), p.y + (s.bottom - s.top)};
    if (!rectInside(s, source.width(), source.height()) || !rectInside(d, dest.width(), dest.height()))
      return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

// whole is filled in before the checks, so it is set even when the call fails.
HRESULT checkImageUpdate(const MemoryImage& dest, const RECT* rect, const void* pixels, UINT pitch, RECT& whole) {
  whole = rect ? *rect : RECT{0, 0, static_cast<long>(dest.width()), static_cast<long>(dest.height())};
  const unsigned bpp = formatBytes(dest.format());
  if (bpp == 0 || dest.locked() || !pixels || !rectInside(whole, dest.width(), dest.height()))
    return D3DERR_INVALIDCALL;
  // rectInside has already made the width positive, so the cast is exact. A row of 10 pixels at 4
  // bytes needs a pitch of at least 40; 44 passes, 42 does not.
  if (pitch % bpp != 0 || pitch < static_cast<UINT>(whole.right - whole.left) * bpp) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

HRESULT updateImageRect(MemoryImage& dest, const RECT* rect, const void* pixels, UINT pitch) {
  RECT r;
  const HRESULT checked = checkImageUpdate(dest, rect, pixels, pitch, r);
  if (failed(checked)) return checked;
  // An image that keeps nothing has an empty data_, so there would be no rows to write into.
  if (!dest.keepsContents()) return D3DERR_INVALIDCALL;
  const unsigned bpp = formatBytes(dest.format());
  const std::size_t rowBytes = static_cast<std::size_t>(r.right - r.left) * bpp;
  const auto* from = static_cast<const std::uint8_t*>(pixels);
  // pixels starts at the rectangle's corner, not the image's, so the source row counts from r.top
  // while the target row uses y itself.
  for (long y = r.top; y < r.bottom; ++y)
    std::memcpy(dest.data() + static_cast<std::size_t>(y) * dest.pitch() + r.left * bpp,
                from + static_cast<std::size_t>(y - r.top) * pitch, rowBytes);
  return D3D_OK;
}

HRESULT copyImageRects(const MemoryImage& source, const RECT* sourceRects, UINT count, MemoryImage& dest,
                       const POINT* destPoints, RECT& changed) {
  // Check everything first so a bad rectangle copies nothing.
  const HRESULT checked = checkImageRects(source, sourceRects, count, dest, destPoints);
  if (failed(checked)) return checked;
  if (!dest.keepsContents()) return D3DERR_INVALIDCALL;
  const unsigned bpp = formatBytes(source.format());
  const RECT whole{0, 0, static_cast<long>(source.width()), static_cast<long>(source.height())};
  if (!sourceRects) count = 1;
  // Reset only after the checks, so a refused call leaves the caller's value alone.
  changed = RECT{};
  for (UINT i = 0; i < count; ++i) {
    const RECT& s = sourceRects ? sourceRects[i] : whole;
    const POINT p = destPoints ? destPoints[i] : POINT{s.left, s.top};
    const std::size_t rowBytes = static_cast<std::size_t>(s.right - s.left) * bpp;
    for (long y = s.top; y < s.bottom; ++y) {
      std::memcpy(dest.data() + static_cast<std::size_t>(p.y + (y - s.top)) * dest.pitch() + p.x * bpp,
                  source.data() + static_cast<std::size_t>(y) * source.pitch() + s.left * bpp, rowBytes);
    }
    // The result is a bounding box and may take in pixels that were not written: {0,0,2,2} and
    // {8,8,10,10} give {0,0,10,10}.
    changed = unite(changed, RECT{p.x, p.y, p.x + (s.right - s.left), p.y + (s.bottom - s.top)});
  }
  return D3D_OK;
}

}  // namespace platform
