#include "GlDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DeviceRegistry.h"
#include "../core/Letterbox.h"
#include "../core/SdlHandles.h"
#include "FrameDepth.h"
#include "kestrune/platform/PngWriter.h"
#include "kestrune/platform/SdlWindow.h"

namespace platform {

namespace {

// Room for a few busy frames of vertices (a level's frame streams well
// under 1 MB) before the ring's storage is orphaned.
constexpr std::size_t kVertexRingBytes = 2u << 20;
// Holds 524288 indices of 16 bits or 262144 of 32 bits.
constexpr std::size_t kIndexRingBytes = 1u << 20;

// In the window's own buffer the rows run bottom up, so a half-pixel shift
// would put the engine's horizontal edges exactly on our pixel centres,
// where the rasteriser's tie rule (bottom edges in) is the opposite of the
// engine's (top edges in). A shift of a subpixel less keeps every such edge
// just above its centre row, which then belongs to the quad below it, as
// under the engine's device.
constexpr float kWindowRowShift = 1.0f - 2.0f / 256.0f;

// setRender() stores any DWORD, so a value not listed here can arrive; it blends as GL_ONE.
GLenum blendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

// The default covers D3DCMP_LESSEQUAL, which is also the reset state, together with any value not
// listed.
GLenum compareFunc(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    case D3DCMP_ALWAYS: return GL_ALWAYS;
    default: return GL_LEQUAL;
  }
}

}  // namespace

// ---- creation ------------------------------------------------------------------

std::unique_ptr<GlDevice> GlDevice::create(SDL_Window* window, HWND hwnd, const D3DPRESENT_PARAMETERS& params) {
  if (!window) return nullptr;
  // Version and profile are read when the context is created, so they have to be set before it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "GlDevice: no GL 3.3 context: %s\n", SDL_GetError());
    return nullptr;
  }
  // From here the device owns the context. If setUp() fails, dropping the pointer runs the
  // destructor, which deletes the context along with whatever was built so far.
  std::unique_ptr<GlDevice> device(new GlDevice(window, context, hwnd));
  if (!device->setUp(params)) return nullptr;
  return device;
}

// Just stores the handles; the GL work is left to setUp(), which can report a failure.
GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, HWND hwnd)
    : window_(window), context_(context), hwnd_(hwnd) {}

bool GlDevice::setUp(const D3DPRESENT_PARAMETERS& params) {
  makeCurrent();
  // Adaptive vsync where the driver has it, else plain vsync: never more
  // frames than the display shows. Immediate only when asked for.
  if (params.presentationInterval == 0x80000000u) SDL_GL_SetSwapInterval(0);
  else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  // The most common variant is built now, so a driver whose shaders do not
  // build fails here rather than on the first draw.
  if (!programs_.get(GlProgramCache::keyFor(state_, true))) return false;
  // llvmpipe allocates every texture zero-filled; clearing it again costs
  // a pass over each new atlas page for nothing.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  texturesStartZeroed_ = renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
  glGenSamplers(static_cast<GLsizei>(std::size(samplers_)), samplers_);
  // The index packs the whole sampler state: bit 0 is linear magnification, bit 1 linear
  // minification, bits 2 and 3 the U wrap, bits 4 and 5 the V wrap. Sampler 5 is therefore linear
  // when magnified, nearest when minified, clamped in U and repeating in V. applySampler() builds
  // the same index, so the two must change together. Its wrap codes stop at 2; the fourth entry of
  // wraps just fills the unused combinations.
  for (GLuint i = 0; i < std::size(samplers_); ++i) {
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, (i & 1) ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, (i & 2) ? GL_LINEAR : GL_NEAREST);
    const GLint wraps[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_REPEAT};
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, wraps[(i >> 2) & 3]);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, wraps[(i >> 4) & 3]);
  }

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);  // the only one: it stays bound
  // Both rings are made after the vertex array is bound, because a GL_ELEMENT_ARRAY_BUFFER binding
  // is recorded in that object.
  vertexRing_ = std::make_unique<GlStreamBuffer>(GL_ARRAY_BUFFER, kVertexRingBytes);
  indexRing_ = std::make_unique<GlStreamBuffer>(GL_ELEMENT_ARRAY_BUFFER, kIndexRingBytes);
  // glVertexAttribPointer remembers the buffer bound at this moment, so the ring must be bound
  // first. The offsets count from the start of the ring and stay fixed; draws choose their place
  // in it by vertex number. Position takes bytes 0 to 11, colour 12 to 15 and texture coordinates
  // 16 to 23.
  glBindBuffer(GL_ARRAY_BUFFER, vertexRing_->name());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, KESTRUNE_VERTEX_SIZE, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // The diffuse colour is stored 0xAARRGGBB, that is B, G, R, A in memory.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, KESTRUNE_VERTEX_SIZE, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, KESTRUNE_VERTEX_SIZE, reinterpret_cast<void*>(16));
  glActiveTexture(GL_TEXTURE0);

  params_ = params;
  int w = 0, h = 0;
  windowDrawableSize(window_, w, h);
  // A size of 0 means the window's own size. It is raised to at least 1, since makeBackBuffer()
  // refuses 0 and a window may have no drawable area yet.
  if (params_.backBufferWidth == 0) params_.backBufferWidth = static_cast<UINT>(std::max(1, w));
  if (params_.backBufferHeight == 0) params_.backBufferHeight = static_cast<UINT>(std::max(1, h));
  if (!makeBackBuffer(params_.backBufferWidth, params_.backBufferHeight)) return false;
  // Registered last, so a capture asked for by window handle cannot reach a half-built device.
  registerDevice(hwnd_, this);
  return true;
}

bool GlDevice::makeBackBuffer(UINT width, UINT height) {
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
  width_ = width;
  height_ = height;
  forgetShownFrame();
  // Mouse positions are reported in back-buffer pixels through the same
  // letterbox present() uses.
  if (hwnd_) setBackBufferSize(hwnd_, static_cast<int>(width), static_cast<int>(height));
  forgetAppliedState();
  if (!chooseTarget()) return false;
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  if (direct_) {
    bindTarget();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  return true;
}

// The offscreen buffer has storage only while frames are letterboxed: a
// window of the back buffer's size is drawn straight into.
bool GlDevice::makeOffscreen() {
  if (offscreenWidth_ == width_ && offscreenHeight_ == height_) return true;
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  if (!colour_) glGenTextures(1, &colour_);
  if (!depth_) glGenRenderbuffers(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  applied_.texture = colour_;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(width_),
                        static_cast<GLsizei>(height_));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  applied_.framebuffer = fbo_;
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "GlDevice: back buffer incomplete\n");
    dropOffscreen();
    return false;
  }
  offscreenWidth_ = width_;
  offscreenHeight_ = height_;
  glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
  glDisable(GL_SCISSOR_TEST);
  applied_.scissor = 0;
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  applied_.depthMask = 1;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void GlDevice::dropOffscreen() {
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (applied_.texture == colour_) applied_.texture = ~0u;
  colour_ = 0;
  depth_ = 0;
  offscreenWidth_ = 0;
  offscreenHeight_ = 0;
}

void GlDevice::forgetAppliedState() {
  applied_ = Applied{};
  ++wvpVersion_;
  ++placementVersion_;
}

bool GlDevice::chooseTarget() {
  int w = 0, h = 0;
  windowDrawableSize(window_, w, h);
  bool direct = static_cast<UINT>(w) == width_ && static_cast<UINT>(h) == height_;
  if (direct && params_.enableAutoDepthStencil && frameDepth_) {
    // A frame whose depth test matters goes straight into the window only
    // if the window has a depth buffer of its own.
    if (windowDepthBits_ < 0) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      windowDepthBits_ = 0;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                            &windowDepthBits_);
      applied_.framebuffer = ~0u;
    }
    direct = windowDepthBits_ > 0;
  }
  bool made = true;
  if (direct) {
    dropOffscreen();
  } else if (!makeOffscreen()) {
    // Drawn straight into the window as it is: the picture in a corner
    // rather than none.
    direct = true;
    made = false;
  }
  if (direct == direct_ && applied_.frontFace != 0) return made;
  direct_ = direct;
  ++placementVersion_;
  // Turning the rows over turns the winding too.
  applied_.frontFace = direct_ ? GL_CW : GL_CCW;
  glFrontFace(applied_.frontFace);
  return made;
}

void GlDevice::bindTarget() {
  // The first call of a frame looks at the window again: one resized since
  // the last frame gets this one letterboxed (or straight, if it now fits).
  if (!targetChosen_) {
    chooseTarget();
    targetChosen_ = true;
  }
  const GLuint target = direct_ ? 0 : fbo_;
  if (applied_.framebuffer == target) return;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  // The viewport travels with the binding. present() sets it to the window's size for the
  // letterbox and marks the framebuffer unknown, which brings the next frame through here to
  // restore it.
  glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
  applied_.framebuffer = target;
}

GlDevice::~GlDevice() {
  // Comes first: it waits for the registry lock, so a capture request by window handle has either
  // finished with this device or no longer finds it.
  unregisterDevice(this);
  if (hwnd_) setBackBufferSize(hwnd_, 0, 0);
  makeCurrent();
  // Callers own the resources and may keep them longer than the device. Each is detached, and
  // textures give up their GL names while the context still exists.
  for (Resource* r : resources_) {
    if (auto* b = dynamic_cast<MemoryVertexBuffer*>(r)) b->detach();
    if (auto* b = dynamic_cast<MemoryIndexBuffer*>(r)) b->detach();
    if (auto* s = dynamic_cast<MemorySurface*>(r)) s->detach();
    if (auto* t = dynamic_cast<MemoryTexture*>(r)) {
      glDeleteTextures(1, &t->deviceHandle);
      t->deviceHandle = 0;
      t->detach();
    }
  }
  // All of these need the context, so they go before it.
  programs_.release();
  vertexRing_.reset();
  indexRing_.reset();
  glDeleteSamplers(static_cast<GLsizei>(std::size(samplers_)), samplers_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteFramebuffers(1, &fbo_);
  if (clearFbo_) glDeleteFramebuffers(1, &clearFbo_);
  if (framePending_) glDeleteSync(framePending_);
  glDeleteTextures(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

// Another context may be current on this thread, for example that of a second device. Comparing
// first spares the usual case a switch.
void GlDevice::makeCurrent() {
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

// ---- lost devices ----------------------------------------------------------------

bool GlDevice::windowGone() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & SDL_WINDOW_MINIMIZED) return true;
  // A window that has not been shown yet is not lost; one hidden after
  // being shown is (some window managers hide rather than minimise).
  if (flags & SDL_WINDOW_HIDDEN) return seenVisible_;
  seenVisible_ = true;
  return false;
}

// The loss is remembered after the window comes back: minimised gives D3DERR_DEVICELOST, restored
// gives D3DERR_DEVICENOTRESET, and D3D_OK returns only after reset() has succeeded.
HRESULT GlDevice::testCooperativeLevel() {
  if (windowGone()) {
    lost_ = true;
    return D3DERR_DEVICELOST;
  }
  return lost_ ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT GlDevice::reset(D3DPRESENT_PARAMETERS& params) {
  if (windowGone()) {
    lost_ = true;
    return D3DERR_DEVICELOST;
  }
  makeCurrent();
  D3DPRESENT_PARAMETERS next = params;
  int w = 0, h = 0;
  windowDrawableSize(window_, w, h);
  if (next.backBufferWidth == 0) next.backBufferWidth = static_cast<UINT>(std::max(1, w));
  if (next.backBufferHeight == 0) next.backBufferHeight = static_cast<UINT>(std::max(1, h));
  if (next.backBufferWidth > 16384 || next.backBufferHeight > 16384) return D3DERR_INVALIDCALL;
  // A reset loses the frame being drawn, as the back buffer goes.
  startRecording();
  if (!makeBackBuffer(next.backBufferWidth, next.backBufferHeight)) return D3DERR_NOTAVAILABLE;
  params_ = next;
  chooseTarget();
  params.backBufferWidth = next.backBufferWidth;
  params.backBufferHeight = next.backBufferHeight;
  state_.restoreDefaults();
  stateChanged_ = true;
  forgetAppliedState();
  lost_ = false;
  return D3D_OK;
}

// ---- queries and states -------------------------------------------------------------

HRESULT GlDevice::getDeviceCaps(D3DCAPS& out) {
  makeCurrent();
  // Stays at 2048 if the query writes nothing. The result is capped at 8192 per side, and
  // createTexture() enforces the same limit by calling this.
  GLint size = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  out = D3DCAPS{};
  out.maxTextureWidth = out.maxTextureHeight = static_cast<DWORD>(std::min(size, 8192));
  return D3D_OK;
}

HRESULT GlDevice::getDisplayMode(D3DDISPLAYMODE& out) {
  out = D3DDISPLAYMODE{};
  SDL_DisplayMode mode;
  // SDL answers with a negative index when it cannot tell the display; the first one is used then.
  // If the mode cannot be read either, the zeroed result is returned with D3D_OK.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
    out.width = static_cast<UINT>(mode.w);
    out.height = static_cast<UINT>(mode.h);
    out.refreshRate = static_cast<UINT>(mode.refresh_rate);
  }
  return D3D_OK;
}

HRESULT GlDevice::setRenderState(D3DRENDERSTATETYPE s, DWORD v) {
  stateChanged_ = true;
  return state_.setRender(s, v);
}
HRESULT GlDevice::setDrawArea(const RECT* rect) {
  stateChanged_ = true;
  state_.drawAreaSet = rect != nullptr;
  state_.drawArea = rect ? *rect : RECT{};
  return D3D_OK;
}
HRESULT GlDevice::getRenderState(D3DRENDERSTATETYPE s, DWORD& v) { return state_.getRender(s, v); }
HRESULT GlDevice::setTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) {
  stateChanged_ = true;
  return state_.setStage(stage, t, v);
}
HRESULT GlDevice::getTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD& v) {
  return state_.getStage(stage, t, v);
}
HRESULT GlDevice::setTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX& m) {
  stateChanged_ = true;
  return state_.setTransform(t, m);
}
HRESULT GlDevice::getTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX& m) { return state_.getTransform(t, m); }
HRESULT GlDevice::setVertexShader(DWORD fvf) {
  stateChanged_ = true;
  state_.fvf = fvf;
  return D3D_OK;
}
HRESULT GlDevice::setStreamSource(UINT stream, VertexBuffer* buffer, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  stateChanged_ = true;
  state_.stream = buffer;
  state_.stride = stride;
  return D3D_OK;
}
HRESULT GlDevice::setIndices(IndexBuffer* buffer, UINT baseVertex) {
  stateChanged_ = true;
  state_.indices = buffer;
  state_.baseVertex = baseVertex;
  return D3D_OK;
}
HRESULT GlDevice::setTexture(DWORD stage, Texture* texture) {
  if (stage != 0) return D3DERR_INVALIDCALL;
  stateChanged_ = true;
  state_.texture = texture;
  return D3D_OK;
}

// ---- resources ---------------------------------------------------------------------

HRESULT GlDevice::createVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, std::unique_ptr<VertexBuffer>& out) {
  if (length == 0) return D3DERR_INVALIDCALL;
  if (length > kMaxBufferBytes) return E_OUTOFMEMORY;
  auto buffer = std::make_unique<MemoryVertexBuffer>(hooks(), length);
  // Recorded by address while the caller owns the buffer. The entry leaves through
  // resourceDestroyed(), and the destructor detaches those that remain. No GL object is made,
  // since draws stream the bytes they need.
  resources_.insert(buffer.get());
  out = std::move(buffer);
  return D3D_OK;
}

HRESULT GlDevice::createIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, std::unique_ptr<IndexBuffer>& out) {
  if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
  if (length > kMaxBufferBytes) return E_OUTOFMEMORY;
  auto buffer = std::make_unique<MemoryIndexBuffer>(hooks(), length, format);
  resources_.insert(buffer.get());
  out = std::move(buffer);
  return D3D_OK;
}

HRESULT GlDevice::createTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL pool,
                                std::unique_ptr<Texture>& out) {
  D3DCAPS caps;
  getDeviceCaps(caps);
  if (width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight ||
      !validTextureFormat(format))
    return D3DERR_INVALIDCALL;
  if (levels == 0) levels = fullChainLevels(width, height);
  std::unique_ptr<MemoryTexture> texture;
  try {
    // The driver keeps a texture's pixels through our resets (the context
    // is never lost), so only system-memory textures keep a copy of their own.
    texture = std::make_unique<MemoryTexture>(hooks(), width, height, levels, format, pool, pool == D3DPOOL_SYSTEMMEM);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  makeCurrent();
  glGenTextures(1, &texture->deviceHandle);
  glBindTexture(GL_TEXTURE_2D, texture->deviceHandle);
  applied_.texture = texture->deviceHandle;
  const bool luminance = format == D3DFMT_L8;
  // Unsized GL_RGBA lets the driver store the texture in the order we
  // upload it (BGRA bytes), so uploads are plain copies: for GL_RGBA8
  // Mesa keeps RGBA order and swizzles every uploaded pixel, four times
  // the cost. Both are eight bits a channel, so what is sampled is the same.
  glTexImage2D(GL_TEXTURE_2D, 0, luminance ? GL_R8 : GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               0, luminance ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // A new texture starts transparent black; cleared where it lives rather
  // than uploaded from a page of zeros, unless the driver zeroed it.
  if (!texturesStartZeroed_) {
    if (!clearFbo_) glGenFramebuffers(1, &clearFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, clearFbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->deviceHandle, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    applied_.framebuffer = ~0u;
  }
  // Only level 0 is ever sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (luminance) {
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else if (format == D3DFMT_X8R8G8B8) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  }
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteTextures(1, &texture->deviceHandle);
    texture->deviceHandle = 0;
    texture->detach();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  resources_.insert(texture.get());
  forgetShownFrame();  // a new texture may take the place of one drawn before
  out = std::move(texture);
  return D3D_OK;
}

HRESULT GlDevice::createImageSurface(UINT width, UINT height, D3DFORMAT format, std::unique_ptr<Surface>& out) {
  if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide || !validTextureFormat(format))
    return D3DERR_INVALIDCALL;
  try {
    auto surface = std::make_unique<MemorySurface>(hooks(), width, height, format);
    resources_.insert(surface.get());
    out = std::move(surface);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

HRESULT GlDevice::copyRects(Surface* source, const RECT* sourceRects, UINT count, Texture* dest,
                            const POINT* destPoints) {
  auto* s = dynamic_cast<MemorySurface*>(source);
  auto* t = dynamic_cast<MemoryTexture*>(dest);
  // The set lookup ties the texture to this device: a GL name from another context would mean a
  // different texture here, or none.
  if (!s || !t || !resources_.count(t)) return D3DERR_INVALIDCALL;
  // A texture with its own copy is updated there first, and then the changed area is uploaded, so
  // the copy and the driver stay equal.
  if (t->level0().keepsContents()) {
    RECT changed;
    const HRESULT hr = copyImageRects(s->image(), sourceRects, count, t->level0(), destPoints, changed);
    if (succeeded(hr)) uploadTexture(*t, changed);
    return hr;
  }
  // Nothing kept here: each rectangle goes from the surface to the driver.
  const HRESULT hr = checkImageRects(s->image(), sourceRects, count, t->level0(), destPoints);
  if (failed(hr) || !t->deviceHandle) return hr;
  const MemoryImage& image = s->image();
  const RECT whole{0, 0, static_cast<long>(image.width()), static_cast<long>(image.height())};
  // Without rectangles the whole surface is copied once, whatever count says.
  if (!sourceRects) count = 1;
  for (UINT i = 0; i < count; ++i) {
    const RECT& r = sourceRects ? sourceRects[i] : whole;
    // Without points a rectangle keeps its source position. With them, source (10, 20) to (42, 36)
    // placed at (100, 50) fills (100, 50) to (132, 66).
    const POINT p = destPoints ? destPoints[i] : POINT{r.left, r.top};
    int pitch = 0;
    const std::uint8_t* pixels = image.pixelsOf(r, pitch);
    uploadPixels(*t, RECT{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)}, pixels, pitch);
  }
  return D3D_OK;
}

HRESULT GlDevice::updateTextureRect(Texture* dest, const RECT* rect, const void* pixels, UINT pitch) {
  auto* t = dynamic_cast<MemoryTexture*>(dest);
  if (!t || !resources_.count(t)) return D3DERR_INVALIDCALL;
  RECT r;
  HRESULT hr = checkImageUpdate(t->level0(), rect, pixels, pitch, r);
  if (failed(hr)) return hr;
  if (t->level0().keepsContents()) {
    hr = updateImageRect(t->level0(), &r, pixels, pitch);
    if (succeeded(hr)) uploadTexture(*t, r);
    return hr;
  }
  // Nothing kept here: the caller's rows go to the driver as they are.
  uploadPixels(*t, r, static_cast<const std::uint8_t*>(pixels), static_cast<int>(pitch));
  return D3D_OK;
}

void GlDevice::textureChanged(MemoryTexture& texture, const RECT& rect) { uploadTexture(texture, rect); }

void GlDevice::uploadTexture(MemoryTexture& texture, const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  MemoryImage& image = texture.level0();
  int pitch = 0;
  const std::uint8_t* pixels = image.pixelsOf(rect, pitch);
  if (pixels) uploadPixels(texture, rect, pixels, pitch);
  // Must follow the upload, because pixels points into the memory being dropped. After that the
  // driver holds the only copy.
  if (!image.keepsContents()) image.dropLocked();
}

void GlDevice::uploadPixels(MemoryTexture& texture, const RECT& to, const std::uint8_t* pixels, int pitch) {
  if (!texture.deviceHandle || !pixels) return;
  makeCurrent();
  // Draws given before the change see the texture as it was.
  drawRecordingEarly();
  forgetShownFrame();
  const D3DFORMAT format = texture.level0().format();
  const bool luminance = format == D3DFMT_L8;
  glBindTexture(GL_TEXTURE_2D, texture.deviceHandle);
  applied_.texture = texture.deviceHandle;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / static_cast<int>(formatBytes(format)));
  glTexSubImage2D(GL_TEXTURE_2D, 0, to.left, to.top, to.right - to.left, to.bottom - to.top,
                  luminance ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlDevice::resourceDestroyed(Resource& resource) {
  state_.forget(&resource);
  stateChanged_ = true;
  resources_.erase(&resource);
  auto* t = dynamic_cast<MemoryTexture*>(&resource);
  if (!t) return;
  // Draws recorded with it go first; the frame on screen is no guide now.
  drawRecordingEarly();
  forgetShownFrame();
  if (t->deviceHandle) {
    makeCurrent();
    if (applied_.texture == t->deviceHandle) applied_.texture = ~0u;
    glDeleteTextures(1, &t->deviceHandle);
    t->deviceHandle = 0;
  }
}

// ---- drawing -------------------------------------------------------------------------

HRESULT GlDevice::beginScene() { return D3D_OK; }
HRESULT GlDevice::endScene() { return D3D_OK; }

HRESULT GlDevice::clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD) {
  if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER))) return flags & D3DCLEAR_STENCIL ? D3D_OK : D3DERR_INVALIDCALL;
  recording_.addClear(count, rects, flags, colour, z);
  return D3D_OK;
}

void GlDevice::clearNow(const FrameRecording::Clear& clear, const D3DRECT* rects) {
  bindTarget();
  GLbitfield mask = 0;
  if (clear.flags & D3DCLEAR_TARGET) {
    const D3DCOLOR colour = clear.colour;
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 ((colour >> 24) & 0xFF) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((clear.flags & D3DCLEAR_ZBUFFER) && frameDepth_) {
    glClearDepth(std::clamp(clear.z, 0.0f, 1.0f));
    glDepthMask(GL_TRUE);  // clearing ignores the depth-write state
    applied_.depthMask = 1;
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask == 0) return;
  if (clear.rectCount == 0) {
    // Whatever area the draws are limited to, a clear is not.
    if (applied_.scissor != 0) glDisable(GL_SCISSOR_TEST);
    applied_.scissor = 0;
    glClear(mask);
    return;
  }
  applied_.scissor = 0;  // off again below
  glEnable(GL_SCISSOR_TEST);
  for (std::size_t i = 0; i < clear.rectCount; ++i) {
    const long left = std::max(0L, rects[i].left);
    const long top = std::max(0L, rects[i].top);
    const long right = std::min(static_cast<long>(width_), rects[i].right);
    const long bottom = std::min(static_cast<long>(height_), rects[i].bottom);
    if (right <= left || bottom <= top) continue;
    // The offscreen buffer keeps the top row first, the window the bottom one.
    glScissor(left, direct_ ? static_cast<long>(height_) - bottom : top, right - left, bottom - top);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlDevice::applySampler(const DeviceState& state) {
  const auto wrapIndex = [](DWORD a) -> GLuint {
    if (a == D3DTADDRESS_CLAMP) return 1;
    if (a == D3DTADDRESS_MIRROR) return 2;
    return 0;
  };
  const GLuint index = (state.s(D3DTSS_MAGFILTER) == D3DTEXF_LINEAR ? 1u : 0u) |
                       (state.s(D3DTSS_MINFILTER) == D3DTEXF_LINEAR ? 2u : 0u) |
                       wrapIndex(state.s(D3DTSS_ADDRESSU)) << 2 | wrapIndex(state.s(D3DTSS_ADDRESSV)) << 4;
  const GLuint sampler = samplers_[index];
  if (sampler == applied_.sampler) return;
  glBindSampler(0, sampler);
  applied_.sampler = sampler;
}

bool GlDevice::applyState(const DeviceState& state) {
  bindTarget();
  auto* texture = dynamic_cast<MemoryTexture*>(state.texture);
  const GLuint handle = texture ? texture->deviceHandle : 0;
  GlProgramCache::Program* program = programs_.get(GlProgramCache::keyFor(state, handle != 0));
  if (!program) return false;
  if (program != applied_.program) {
    glUseProgram(program->name);
    applied_.program = program;
  }
  const D3DMATRIX wvp = multiply(multiply(state.world, state.view), state.projection);
  if (std::memcmp(&wvp, &wvp_, sizeof wvp) != 0) {
    wvp_ = wvp;
    ++wvpVersion_;
  }
  if (program->wvpVersion != wvpVersion_) {
    // Row vectors times a row-major matrix equal the column-major reading of
    // the same floats applied to column vectors, so no transpose.
    glUniformMatrix4fv(program->wvp, 1, GL_FALSE, &wvp_.m[0][0]);
    program->wvpVersion = wvpVersion_;
  }
  if (program->placementVersion != placementVersion_) {
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    if (direct_) glUniform3f(program->placement, 1.0f / w, -kWindowRowShift / h, 1.0f);
    else glUniform3f(program->placement, 1.0f / w, 1.0f / h, -1.0f);
    program->placementVersion = placementVersion_;
  }
  if (handle != applied_.texture) {
    glBindTexture(GL_TEXTURE_2D, handle);
    applied_.texture = handle;
  }
  if (handle) applySampler(state);

  const int blend = state.r(D3DRS_ALPHABLENDENABLE) ? 1 : 0;
  if (blend != applied_.blend) {
    if (blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    applied_.blend = blend;
  }
  if (blend) {
    const GLenum src = blendFactor(state.r(D3DRS_SRCBLEND));
    const GLenum dest = blendFactor(state.r(D3DRS_DESTBLEND));
    if (src != applied_.srcBlend || dest != applied_.destBlend) {
      glBlendFunc(src, dest);
      applied_.srcBlend = src;
      applied_.destBlend = dest;
    }
  }
  const int depthTest = state.r(D3DRS_ZENABLE) && params_.enableAutoDepthStencil && frameDepth_ ? 1 : 0;
  if (depthTest != applied_.depthTest) {
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    applied_.depthTest = depthTest;
  }
  if (depthTest) {
    const GLenum func = compareFunc(state.r(D3DRS_ZFUNC));
    if (func != applied_.depthFunc) {
      glDepthFunc(func);
      applied_.depthFunc = func;
    }
  }
  const int depthMask = state.r(D3DRS_ZWRITEENABLE) ? 1 : 0;
  if (depthMask != applied_.depthMask) {
    glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
    applied_.depthMask = depthMask;
  }
  // The offscreen buffer is stored upside down for us, so there the
  // engine's clockwise is our counter-clockwise (the front face follows the
  // target, see chooseTarget).
  const DWORD cullMode = state.r(D3DRS_CULLMODE);
  const int cull = cullMode == D3DCULL_CCW ? GL_BACK : cullMode == D3DCULL_CW ? GL_FRONT : 0;
  if (cull != applied_.cull) {
    if (cull) {
      glEnable(GL_CULL_FACE);
      glCullFace(static_cast<GLenum>(cull));
    } else {
      glDisable(GL_CULL_FACE);
    }
    applied_.cull = cull;
  }
  applyDrawArea(state);
  return true;
}

void GlDevice::applyDrawArea(const DeviceState& state) {
  const RECT& area = state.drawArea;
  const bool limited = state.drawAreaSet && (area.left > 0 || area.top > 0 || area.right < static_cast<long>(width_) ||
                                             area.bottom < static_cast<long>(height_));
  if (!limited) {
    if (applied_.scissor != 0) glDisable(GL_SCISSOR_TEST);
    applied_.scissor = 0;
    return;
  }
  const long left = std::clamp(area.left, 0L, static_cast<long>(width_));
  const long top = std::clamp(area.top, 0L, static_cast<long>(height_));
  const long right = std::clamp(area.right, left, static_cast<long>(width_));
  const long bottom = std::clamp(area.bottom, top, static_cast<long>(height_));
  // The window keeps the bottom row first, the offscreen buffer the top one.
  const GLint box[4] = {static_cast<GLint>(left),
                        static_cast<GLint>(direct_ ? static_cast<long>(height_) - bottom : top),
                        static_cast<GLint>(right - left), static_cast<GLint>(bottom - top)};
  // Clears and the present set scissors of their own and leave the test
  // off, so the box is only known while the test stayed on.
  if (applied_.scissor != 1) {
    glEnable(GL_SCISSOR_TEST);
    applied_.scissor = 1;
    applied_.scissorBox[0] = -1;
  }
  if (std::memcmp(box, applied_.scissorBox, sizeof box) != 0) {
    glScissor(box[0], box[1], box[2], box[3]);
    std::memcpy(applied_.scissorBox, box, sizeof box);
  }
}

HRESULT GlDevice::draw(bool indexed, D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT start, UINT count) {
  const HRESULT hr = resolveDraw(state_, indexed, type, minIndex, numVertices, start, count, source_, false);
  if (failed(hr)) return hr;
  // The program is made now, so a draw the driver cannot do fails here.
  makeCurrent();
  const auto* texture = dynamic_cast<MemoryTexture*>(state_.texture);
  if (!programs_.get(GlProgramCache::keyFor(state_, texture && texture->deviceHandle))) return E_FAIL;
  if (stateChanged_ || !recording_.hasState()) recording_.addState(state_);
  stateChanged_ = false;
  recording_.addDraw(source_, indexed, type, minIndex);
  return D3D_OK;
}

void GlDevice::drawNow(const FrameRecording::Draw& draw) {
  if (!applyState(recording_.states()[draw.state])) return;
  // Only the vertices this draw reads are streamed, into fresh ring space.
  const std::size_t vertexAt =
      vertexRing_->append(recording_.bytes(draw.vertexAt),
                          static_cast<std::size_t>(draw.vertexCount) * KESTRUNE_VERTEX_SIZE, KESTRUNE_VERTEX_SIZE);
  const auto firstVertex = static_cast<GLint>(vertexAt / KESTRUNE_VERTEX_SIZE);
  const GLenum mode = draw.type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
  if (draw.indexed) {
    // The indices go as they are (16 bits stay 16); the base vertex points
    // them at where their vertices landed in the ring.
    const std::size_t indexAt = indexRing_->append(
        recording_.bytes(draw.indexAt), static_cast<std::size_t>(draw.indexCount) * draw.indexSize, draw.indexSize);
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(draw.indexCount),
                             draw.indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(indexAt), firstVertex - static_cast<GLint>(draw.minIndex));
  } else {
    glDrawArrays(mode, firstVertex, static_cast<GLsizei>(draw.vertexCount));
  }
  ++drawCalls_;
}

void GlDevice::startRecording() {
  recording_.reset();
  recordingSent_ = 0;
  recordingWhole_ = true;
}

void GlDevice::drawRecordingEarly() {
  if (recordingSent_ == recording_.steps().size()) return;
  drawRecording();
  recordingWhole_ = false;
}

void GlDevice::drawRecording() {
  const std::vector<FrameRecording::Step>& steps = recording_.steps();
  if (recordingSent_ == steps.size()) return;
  makeCurrent();
  if (!targetChosen_) {
    // The whole frame is known only at present; a part sent before that
    // keeps the depth test, as the rest may need it.
    frameDepth_ = !presenting_ || frameNeedsDepth(recording_);
  }
  for (; recordingSent_ < steps.size(); ++recordingSent_) {
    const FrameRecording::Step& step = steps[recordingSent_];
    if (step.isDraw) {
      drawNow(recording_.draws()[step.index]);
    } else {
      const FrameRecording::Clear& clear = recording_.clears()[step.index];
      clearNow(clear, recording_.rects().data() + clear.firstRect);
    }
  }
}

HRESULT GlDevice::drawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  return draw(false, type, 0, 0, startVertex, primitiveCount);
}

HRESULT GlDevice::drawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount) {
  return draw(true, type, minIndex, numVertices, startIndex, primitiveCount);
}

// ---- presenting -------------------------------------------------------------------------

std::vector<std::uint8_t> GlDevice::readBackBuffer() {
  makeCurrent();
  drawRecordingEarly();
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> out(rowBytes * height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : fbo_);
  if (direct_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA, GL_UNSIGNED_BYTE,
               out.data());
  applied_.framebuffer = ~0u;
  if (direct_) {
    // The window's rows come bottom up.
    std::vector<std::uint8_t> row(rowBytes);
    for (UINT y = 0; y < height_ / 2; ++y) {
      std::uint8_t* a = out.data() + y * rowBytes;
      std::uint8_t* b = out.data() + (height_ - 1 - y) * rowBytes;
      std::memcpy(row.data(), a, rowBytes);
      std::memcpy(a, b, rowBytes);
      std::memcpy(b, row.data(), rowBytes);
    }
  }
  return out;
}

void GlDevice::writeCapture() {
  std::string path;
  {
    std::lock_guard lock(captureMutex_);
    if (!capturePaths_.empty()) {
      path = std::move(capturePaths_.front());
      capturePaths_.pop_front();
    }
  }
  if (path.empty()) return;
  const std::vector<std::uint8_t> pixels = readBackBuffer();
  if (!writePng(path, pixels.data(), width_, height_, static_cast<int>(width_ * 4), false))
    std::fprintf(stderr, "GlDevice: cannot write the frame capture\n");
}

void GlDevice::writeWindowCapture(int width, int height) {
  std::string path;
  {
    std::lock_guard lock(captureMutex_);
    if (!windowCapturePaths_.empty()) {
      path = std::move(windowCapturePaths_.front());
      windowCapturePaths_.pop_front();
    }
  }
  if (path.empty() || width <= 0 || height <= 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  applied_.framebuffer = ~0u;
  // Bottom row first from GL; the file wants the top one first.
  if (!writePng(path, pixels.data() + rowBytes * static_cast<std::size_t>(height - 1), static_cast<unsigned>(width),
                static_cast<unsigned>(height), -static_cast<int>(rowBytes), false))
    std::fprintf(stderr, "GlDevice: cannot write the window capture\n");
}

HRESULT GlDevice::present() {
  lastRepeated_ = false;
  if (lost_ || windowGone()) {
    lost_ = true;
    startRecording();
    forgetShownFrame();
    return D3DERR_DEVICELOST;
  }
  makeCurrent();
  // The window's real size, whatever the window manager made of it: the
  // letterbox (and the mouse mapping, which uses the same one) follow it.
  int w = 0, h = 0;
  windowDrawableSize(window_, w, h);
  const unsigned exposures = hwnd_ ? windowExposures(hwnd_) : 0;
  if (repeatsShownFrame(w, h, exposures)) {
    // Drawing it again would give the same pixels the window shows.
    startRecording();
    ++framesRepeated_;
    lastRepeated_ = true;
    return D3D_OK;
  }
  presenting_ = true;
  drawRecording();
  presenting_ = false;
  writeCapture();
  if (!direct_) {
    const RECT box = letterbox(static_cast<int>(width_), static_cast<int>(height_), w, h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    // Only the bars are cleared; the blit covers the rest. Window rows
    // count from the bottom and ours from the top, so rectangles flip.
    const RECT bars[4] = {{0, 0, w, box.top},
                          {0, box.bottom, w, h},
                          {0, box.top, box.left, box.bottom},
                          {box.right, box.top, w, box.bottom}};
    glEnable(GL_SCISSOR_TEST);
    for (const RECT& bar : bars) {
      if (bar.right <= bar.left || bar.bottom <= bar.top) continue;
      glScissor(bar.left, h - bar.bottom, bar.right - bar.left, bar.bottom - bar.top);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    applied_.scissor = 0;
    if (box.right > box.left && box.bottom > box.top) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
      const bool exact =
          box.right - box.left == static_cast<long>(width_) && box.bottom - box.top == static_cast<long>(height_);
      glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), box.left,
                        static_cast<GLint>(h - box.top), box.right, static_cast<GLint>(h - box.bottom),
                        GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
    }
    applied_.framebuffer = ~0u;
    writeWindowCapture(w, h);
  } else {
    writeWindowCapture(static_cast<int>(width_), static_cast<int>(height_));
  }
  SDL_GL_SwapWindow(window_);
  if (framePending_) {
    // Bounded: a driver that never signals costs a second, not a hang.
    glClientWaitSync(framePending_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
    glDeleteSync(framePending_);
  }
  framePending_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  targetChosen_ = false;
  ++framesPresented_;
  std::swap(shown_, recording_);
  shownValid_ = recordingWhole_;
  startRecording();
  shownWidth_ = w;
  shownHeight_ = h;
  shownExposures_ = exposures;
  return D3D_OK;
}

bool GlDevice::repeatsShownFrame(int windowWidth, int windowHeight, unsigned exposures) {
  if (!shownValid_ || !recordingWhole_ || windowWidth != shownWidth_ || windowHeight != shownHeight_ ||
      exposures != shownExposures_)
    return false;
  {
    std::lock_guard lock(captureMutex_);
    if (!capturePaths_.empty() || !windowCapturePaths_.empty()) return false;
  }
  return recording_.sameAs(shown_);
}

}  // namespace platform
