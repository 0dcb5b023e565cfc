// The rendering device: a Direct3D-8-shaped interface. Results are HRESULT
// codes with the Direct3D numbers; resources are owned by whoever created
// them (std::unique_ptr) and may outlive the device that made them (they
// then become inert).
#pragma once

#include <memory>

#include "kestrune/platform/DeviceTypes.h"

struct SDL_Window;

namespace platform {

class KPLATFORM_API Resource {
public:
  virtual ~Resource() = default;
  Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
};

class KPLATFORM_API VertexBuffer : public Resource {
public:
  ~VertexBuffer() override = default;
  // size 0 locks from offset to the end.
  virtual HRESULT lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT unlock() = 0;
  virtual UINT length() const = 0;
};

class KPLATFORM_API IndexBuffer : public Resource {
public:
  ~IndexBuffer() override = default;
  virtual HRESULT lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT unlock() = 0;
  virtual UINT length() const = 0;
  virtual D3DFORMAT format() const = 0;  // D3DFMT_INDEX16 or D3DFMT_INDEX32
};

// A system-memory image surface (A8R8G8B8, X8R8G8B8 or L8).
class KPLATFORM_API Surface : public Resource {
public:
  ~Surface() override = default;
  // rect null: the whole surface.
  virtual HRESULT lockRect(D3DLOCKED_RECT& out, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT unlockRect() = 0;
  virtual D3DSURFACE_DESC desc() const = 0;
};

class KPLATFORM_API Texture : public Resource {
public:
  ~Texture() override = default;
  // Only level 0 holds pixels the device samples; other levels exist so
  // callers asking for a mipmap chain get one, and can be locked.
  virtual HRESULT lockRect(UINT level, D3DLOCKED_RECT& out, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT unlockRect(UINT level) = 0;
  virtual HRESULT levelDesc(UINT level, D3DSURFACE_DESC& out) const = 0;
  virtual UINT levelCount() const = 0;
};

class KPLATFORM_API Device {
public:
  virtual ~Device() = default;

  virtual HRESULT getDeviceCaps(D3DCAPS& out) = 0;
  virtual HRESULT getDisplayMode(D3DDISPLAYMODE& out) = 0;

  // D3D_OK, D3DERR_DEVICELOST (window minimised or hidden) or
  // D3DERR_DEVICENOTRESET (usable again once reset() is called).
  virtual HRESULT testCooperativeLevel() = 0;
  // New presentation parameters; render states, stage states, transforms
  // and bindings return to their defaults. Managed resources survive.
  virtual HRESULT reset(D3DPRESENT_PARAMETERS& params) = 0;

  virtual HRESULT beginScene() = 0;
  virtual HRESULT endScene() = 0;
  // rects null (or count 0): the whole back buffer. flags: D3DCLEAR_*.
  virtual HRESULT clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) = 0;
  virtual HRESULT present() = 0;
  // The last present() found the window showing that very frame already and
  // left it there (a still screen costs no drawing).
  virtual bool lastPresentRepeated() const { return false; }

  virtual HRESULT setRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT getRenderState(D3DRENDERSTATETYPE state, DWORD& value) = 0;
  virtual HRESULT setTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT getTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD& value) = 0;
  virtual HRESULT setTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) = 0;
  virtual HRESULT getTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) = 0;
  // Later draws change only the back-buffer pixels inside rect (null: the
  // whole back buffer); clears are not limited by it. Part of the state a
  // reset restores. A device that cannot limit its draws ignores it, which
  // is only slower for a caller that covers the rest afterwards.
  virtual HRESULT setDrawArea(const RECT* rect) {
    (void)rect;
    return D3D_OK;
  }

  virtual HRESULT createVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     std::unique_ptr<VertexBuffer>& out) = 0;
  virtual HRESULT createIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    std::unique_ptr<IndexBuffer>& out) = 0;
  // levels 0: the full mipmap chain down to 1x1.
  virtual HRESULT createTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                std::unique_ptr<Texture>& out) = 0;
  virtual HRESULT createImageSurface(UINT width, UINT height, D3DFORMAT format, std::unique_ptr<Surface>& out) = 0;
  // Copies rectangles of a surface into level 0 of a texture of the same
  // pixel size. sourceRects null: the whole surface; destPoints null: the
  // same positions.
  virtual HRESULT copyRects(Surface* source, const RECT* sourceRects, UINT count, Texture* dest,
                            const POINT* destPoints) = 0;
  // Writes pixels of the texture's format, rows pitch bytes apart, into
  // rect of level 0 (rect null: all of it): what a lock of rect, a copy of
  // its rows and an unlock do, without the locked buffer in between.
  virtual HRESULT updateTextureRect(Texture* dest, const RECT* rect, const void* pixels, UINT pitch) = 0;

  // Only KESTRUNE_FVF (0x142) is drawable.
  virtual HRESULT setVertexShader(DWORD fvf) = 0;
  virtual HRESULT setStreamSource(UINT stream, VertexBuffer* buffer, UINT stride) = 0;
  virtual HRESULT setIndices(IndexBuffer* buffer, UINT baseVertex) = 0;
  virtual HRESULT setTexture(DWORD stage, Texture* texture) = 0;
  virtual HRESULT drawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
  virtual HRESULT drawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount) = 0;
};

// The Direct3D object: adapter queries and device creation.
class KPLATFORM_API Direct3D {
public:
  virtual ~Direct3D() = default;
  virtual HRESULT getAdapterDisplayMode(D3DDISPLAYMODE& out) = 0;
  virtual HRESULT getDeviceCaps(D3DCAPS& out) = 0;
  // params.deviceWindow (or window when it is null) must be a window with a
  // drawing surface. behaviour: D3DCREATE_*_VERTEXPROCESSING (informational).
  virtual HRESULT createDevice(HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS& params,
                               std::unique_ptr<Device>& out) = 0;
};

// The OpenGL implementation. Must be used on the thread that owns the
// window. Null when no GL 3.3 context can be made.
KPLATFORM_API std::unique_ptr<Direct3D> createDirect3D();
KPLATFORM_API std::unique_ptr<Device> createGlDevice(SDL_Window* window, const D3DPRESENT_PARAMETERS& params);
KPLATFORM_API std::unique_ptr<Device> createGlDevice(HWND window, const D3DPRESENT_PARAMETERS& params);

}  // namespace platform
