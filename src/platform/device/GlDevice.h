// The Device on OpenGL 3.3 core. Draws straight into the window while the
// window's drawable has the back buffer's size; otherwise into an offscreen
// framebuffer of the back-buffer size that present() scales into the window
// with black bars.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "DeviceState.h"
#include "FrameRecording.h"
#include "GlProgramCache.h"
#include "GlStreamBuffer.h"
#include "MemoryResources.h"

namespace platform {

class GlDevice final : public Device, private ResourceHooks {
public:
  // Null (with the reason on stderr) when no GL 3.3 core context can be made.
  static std::unique_ptr<GlDevice> create(SDL_Window* window, HWND hwnd, const D3DPRESENT_PARAMETERS& params);
  ~GlDevice() override;

  // The next present() writes the back buffer to path as PNG. Any thread may
  // ask: a host script takes screenshots from its own thread. Requests made
  // before a present are kept in order, one written at each present, so none
  // is lost when the frames lag behind the asking.
  // wholeWindow: what the window shows (bars and scaling) instead.
  void requestCapture(const std::string& path, bool wholeWindow = false) {
    std::lock_guard lock(captureMutex_);
    (wholeWindow ? windowCapturePaths_ : capturePaths_).push_back(path);
  }
  HWND hwnd() const { return hwnd_; }
  // Back buffer pixels, top row first, little-endian 0xAARRGGBB.
  std::vector<std::uint8_t> readBackBuffer();
  UINT backBufferWidth() const { return width_; }
  UINT backBufferHeight() const { return height_; }
  // Whether frames go straight into the window (no offscreen copy).
  bool drawsIntoWindow() const { return direct_; }
  // Draw calls since the device was made (what a frame costs in calls).
  std::uint64_t drawCalls() const { return drawCalls_; }
  std::size_t shaderVariants() const { return programs_.size(); }
  std::uint64_t framesPresented() const { return framesPresented_; }
  // Frames not drawn again because the window already showed them.
  std::uint64_t framesRepeated() const { return framesRepeated_; }

  HRESULT getDeviceCaps(D3DCAPS& out) override;
  HRESULT getDisplayMode(D3DDISPLAYMODE& out) override;
  HRESULT testCooperativeLevel() override;
  HRESULT reset(D3DPRESENT_PARAMETERS& params) override;
  HRESULT beginScene() override;
  HRESULT endScene() override;
  HRESULT clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
  HRESULT present() override;
  bool lastPresentRepeated() const override { return lastRepeated_; }
  HRESULT setRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT getRenderState(D3DRENDERSTATETYPE state, DWORD& value) override;
  HRESULT setTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT getTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD& value) override;
  HRESULT setTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) override;
  HRESULT setDrawArea(const RECT* rect) override;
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
  HRESULT updateTextureRect(Texture* dest, const RECT* rect, const void* pixels, UINT pitch) override;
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
  // Picks the window or the offscreen buffer for the frames to come; false
  // if the offscreen buffer was needed and could not be made.
  bool chooseTarget();
  bool makeOffscreen();
  void dropOffscreen();
  void bindTarget();
  HRESULT draw(bool indexed, D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT start, UINT count);
  // What was recorded of the frame goes to the driver now: before the
  // frame is shown, and before anything it reads or draws into changes.
  void drawRecording();
  // The same in the middle of a frame: that frame is then not compared.
  void drawRecordingEarly();
  void startRecording();
  void clearNow(const FrameRecording::Clear& clear, const D3DRECT* rects);
  void drawNow(const FrameRecording::Draw& draw);
  // The window shows this very frame already and nobody asked for a capture.
  bool repeatsShownFrame(int windowWidth, int windowHeight, unsigned exposures);
  // Textures came or went or changed: the frame on screen is no guide.
  void forgetShownFrame() { shownValid_ = false; }
  bool applyState(const DeviceState& state);
  void applyDrawArea(const DeviceState& state);
  void applySampler(const DeviceState& state);
  void forgetAppliedState();
  void uploadTexture(MemoryTexture& texture, const RECT& rect);
  void uploadPixels(MemoryTexture& texture, const RECT& to, const std::uint8_t* pixels, int pitch);
  void writeCapture();
  void writeWindowCapture(int width, int height);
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
  // Whether the frame being drawn uses the depth test (see FrameDepth.h);
  // decided when its first step goes to the driver.
  bool frameDepth_ = true;
  bool presenting_ = false;
  bool seenVisible_ = false;
  std::unordered_set<Resource*> resources_;
  std::mutex captureMutex_;
  std::deque<std::string> capturePaths_;
  std::deque<std::string> windowCapturePaths_;

  // What the GL context was last given, so a draw sets only what changed.
  struct Applied {
    GlProgramCache::Program* program = nullptr;
    int blend = -1;
    GLenum srcBlend = 0, destBlend = 0;
    int depthTest = -1;
    GLenum depthFunc = 0;
    int depthMask = -1;
    int cull = -1;  // 0 off, else the GL face culled
    GLuint texture = ~0u;
    GLuint sampler = ~0u;
    GLuint framebuffer = ~0u;
    GLenum frontFace = 0;
    int scissor = -1;                        // the scissor test: 0 off, 1 on
    GLint scissorBox[4] = {-1, -1, -1, -1};  // as given to glScissor
  };

  GlProgramCache programs_;
  std::unique_ptr<GlStreamBuffer> vertexRing_;
  std::unique_ptr<GlStreamBuffer> indexRing_;
  Applied applied_;
  // Bumped when what the vertex shader's uniforms hold goes stale.
  std::uint64_t wvpVersion_ = 1;
  std::uint64_t placementVersion_ = 1;
  D3DMATRIX wvp_;
  bool direct_ = false;
  bool targetChosen_ = false;   // for the frame being drawn
  GLint windowDepthBits_ = -1;  // unknown until first needed
  GLuint samplers_[64] = {};    // by filter and wrap modes, see applySampler
  std::uint64_t drawCalls_ = 0;
  GLuint vao_ = 0;
  GLuint fbo_ = 0;
  GLuint clearFbo_ = 0;               // clears new textures
  bool texturesStartZeroed_ = false;  // the driver zero-fills new textures
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  UINT offscreenWidth_ = 0;  // 0 x 0: no storage
  UINT offscreenHeight_ = 0;
  // The fence of the frame presented last: the next present waits for it,
  // so at most two frames are in the driver at once. A software driver
  // keeps a frame's binned commands for every frame queued and never gives
  // that memory back.
  GLsync framePending_ = nullptr;
  DrawSource source_;  // reused between draws
  // The frame being given and the last one presented. A frame is only
  // compared when all of it was recorded (nothing went to the driver early).
  FrameRecording recording_;
  FrameRecording shown_;
  bool stateChanged_ = true;       // since the state last went into the recording
  std::size_t recordingSent_ = 0;  // steps already given to the driver
  bool recordingWhole_ = true;
  bool shownValid_ = false;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  unsigned shownExposures_ = 0;
  std::uint64_t framesPresented_ = 0;
  std::uint64_t framesRepeated_ = 0;
  bool lastRepeated_ = false;
};

}  // namespace platform
