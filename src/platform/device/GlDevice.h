// The Device on OpenGL 3.3 core. Draws into an offscreen framebuffer of the
// back-buffer size; present() scales it into the window with black bars.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "DeviceState.h"
#include "MemoryResources.h"

namespace platform {

class GlDevice final : public Device, private ResourceHooks {
 public:
  // Null (with the reason on stderr) when no GL 3.3 core context can be made.
  static std::unique_ptr<GlDevice> create(SDL_Window* window, HWND hwnd, const D3DPRESENT_PARAMETERS& params);
  ~GlDevice() override;

  // The next present() writes the back buffer to path as PNG. Any thread may
  // ask: a host script takes screenshots from its own thread.
  void requestCapture(const std::string& path) {
    std::lock_guard lock(captureMutex_);
    capturePath_ = path;
  }
  HWND hwnd() const { return hwnd_; }
  // Back buffer pixels, top row first, little-endian 0xAARRGGBB.
  std::vector<std::uint8_t> readBackBuffer();
  UINT backBufferWidth() const { return width_; }
  UINT backBufferHeight() const { return height_; }

  HRESULT getDeviceCaps(D3DCAPS& out) override;
  HRESULT getDisplayMode(D3DDISPLAYMODE& out) override;
  HRESULT testCooperativeLevel() override;
  HRESULT reset(D3DPRESENT_PARAMETERS& params) override;
  HRESULT beginScene() override;
  HRESULT endScene() override;
  HRESULT clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
  HRESULT present() override;
  HRESULT setRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT getRenderState(D3DRENDERSTATETYPE state, DWORD& value) override;
  HRESULT setTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT getTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD& value) override;
  HRESULT setTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) override;
  HRESULT getTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) override;
  HRESULT createVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             std::unique_ptr<VertexBuffer>& out) override;
  HRESULT createIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            std::unique_ptr<IndexBuffer>& out) override;
  HRESULT createTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        std::unique_ptr<Texture>& out) override;
  HRESULT createImageSurface(UINT width, UINT height, D3DFORMAT format, std::unique_ptr<Surface>& out) override;
  HRESULT copyRects(Surface* source, const RECT* sourceRects, UINT count, Texture* dest,
                    const POINT* destPoints) override;
  HRESULT setVertexShader(DWORD fvf) override;
  HRESULT setStreamSource(UINT stream, VertexBuffer* buffer, UINT stride) override;
  HRESULT setIndices(IndexBuffer* buffer, UINT baseVertex) override;
  HRESULT setTexture(DWORD stage, Texture* texture) override;
  HRESULT drawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT drawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                               UINT primitiveCount) override;

 private:
  GlDevice(SDL_Window* window, SDL_GLContext context, HWND hwnd);
  bool setUp(const D3DPRESENT_PARAMETERS& params);
  bool makeBackBuffer(UINT width, UINT height);
  void makeCurrent();
  bool windowGone();
  HRESULT draw(bool indexed, D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT start, UINT count);
  void applyState();
  void uploadTexture(MemoryTexture& texture, const RECT& rect);
  void writeCapture();
  ResourceHooks* hooks() { return this; }

  HRESULT resourceCall(const char*, const Resource&, std::initializer_list<std::int64_t>) override { return D3D_OK; }
  void textureChanged(MemoryTexture& texture, const RECT& rect) override;
  void resourceDestroyed(Resource& resource) override;

  SDL_Window* window_;
  SDL_GLContext context_;
  HWND hwnd_;
  D3DPRESENT_PARAMETERS params_;
  UINT width_ = 0;
  UINT height_ = 0;
  DeviceState state_;
  bool lost_ = false;
  bool seenVisible_ = false;
  std::unordered_set<Resource*> resources_;
  std::mutex captureMutex_;
  std::string capturePath_;

  GLuint program_ = 0;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint ibo_ = 0;
  GLuint fbo_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  GLint uWvp_ = -1;
  GLint uHalfPixel_ = -1;
  GLint uHasTexture_ = -1;
  GLint uOps_ = -1;
  GLint uArgs_ = -1;
  GLint uSampler_ = -1;
  DrawSource source_;  // reused between draws
};

}  // namespace platform
