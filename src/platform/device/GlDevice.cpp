#include "GlDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DeviceRegistry.h"
#include "Letterbox.h"
#include "kestrune/platform/FrameCapture.h"
#include "kestrune/platform/SdlWindow.h"

namespace platform {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uWvp;
uniform vec2 uHalfPixel;
out vec4 vColour;
out vec2 vUv;
void main() {
  vec4 p = uWvp * vec4(aPosition, 1.0);
  // Depth runs 0..1 in the engine's convention and -1..1 here.
  p.z = 2.0 * p.z - p.w;
  // The back buffer is kept top row first (row 0 at the bottom of our
  // window coordinates), so edge rules and rows match the engine's device.
  p.y = -p.y;
  // The engine puts pixel centres on integer coordinates; ours lie on
  // half-integers, so everything moves half a pixel right and down.
  p.xy += uHalfPixel * p.w;
  gl_Position = p;
  vColour = aColour;
  vUv = aUv;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uSampler;
uniform bool uHasTexture;
uniform ivec2 uOps;   // colour op, alpha op
uniform ivec4 uArgs;  // colour arg 1, 2, alpha arg 1, 2
out vec4 outColour;
vec4 arg(int a, vec4 t) { return (a & 15) == 2 ? t : vColour; }
vec4 op(int o, vec4 a1, vec4 a2) {
  if (o == 2) return a1;
  if (o == 3) return a2;
  if (o == 4) return a1 * a2;
  return vColour;
}
void main() {
  vec4 t = uHasTexture ? texture(uSampler, vUv) : vec4(1.0);
  if (uOps.x == 1) {
    outColour = vColour;
    return;
  }
  vec4 c = op(uOps.x, arg(uArgs.x, t), arg(uArgs.y, t));
  vec4 a = op(uOps.y, arg(uArgs.z, t), arg(uArgs.w, t));
  outColour = vec4(c.rgb, a.a);
}
)";

GLuint compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "GlDevice: shader: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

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

GLint wrapMode(DWORD a) {
  if (a == D3DTADDRESS_CLAMP) return GL_CLAMP_TO_EDGE;
  if (a == D3DTADDRESS_MIRROR) return GL_MIRRORED_REPEAT;
  return GL_REPEAT;
}

GLint filterMode(DWORD f) { return f == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; }

}  // namespace

// ---- creation ------------------------------------------------------------------

std::unique_ptr<GlDevice> GlDevice::create(SDL_Window* window, HWND hwnd, const D3DPRESENT_PARAMETERS& params) {
  if (!window) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "GlDevice: no GL 3.3 context: %s\n", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<GlDevice> device(new GlDevice(window, context, hwnd));
  if (!device->setUp(params)) return nullptr;
  return device;
}

GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, HWND hwnd)
    : window_(window), context_(context), hwnd_(hwnd) {}

bool GlDevice::setUp(const D3DPRESENT_PARAMETERS& params) {
  makeCurrent();
  SDL_GL_SetSwapInterval(params.presentationInterval == 0x80000000u ? 0 : 1);
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "GlDevice: shader program does not link\n");
    return false;
  }
  uWvp_ = glGetUniformLocation(program_, "uWvp");
  uHalfPixel_ = glGetUniformLocation(program_, "uHalfPixel");
  uHasTexture_ = glGetUniformLocation(program_, "uHasTexture");
  uOps_ = glGetUniformLocation(program_, "uOps");
  uArgs_ = glGetUniformLocation(program_, "uArgs");
  uSampler_ = glGetUniformLocation(program_, "uSampler");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 4096 * KESTRUNE_VERTEX_SIZE, nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, KESTRUNE_VERTEX_SIZE, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // The diffuse colour is stored 0xAARRGGBB, that is B, G, R, A in memory.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, KESTRUNE_VERTEX_SIZE, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, KESTRUNE_VERTEX_SIZE, reinterpret_cast<void*>(16));

  params_ = params;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (params_.backBufferWidth == 0) params_.backBufferWidth = static_cast<UINT>(std::max(1, w));
  if (params_.backBufferHeight == 0) params_.backBufferHeight = static_cast<UINT>(std::max(1, h));
  if (!makeBackBuffer(params_.backBufferWidth, params_.backBufferHeight)) return false;
  registerDevice(hwnd_, this);
  return true;
}

bool GlDevice::makeBackBuffer(UINT width, UINT height) {
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  if (!colour_) glGenTextures(1, &colour_);
  if (!depth_) glGenRenderbuffers(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "GlDevice: back buffer incomplete\n");
    return false;
  }
  width_ = width;
  height_ = height;
  // Mouse positions are reported in back-buffer pixels through the same
  // letterbox present() uses.
  if (hwnd_) setBackBufferSize(hwnd_, static_cast<int>(width), static_cast<int>(height));
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

GlDevice::~GlDevice() {
  unregisterDevice(this);
  if (hwnd_) setBackBufferSize(hwnd_, 0, 0);
  makeCurrent();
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
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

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
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (next.backBufferWidth == 0) next.backBufferWidth = static_cast<UINT>(std::max(1, w));
  if (next.backBufferHeight == 0) next.backBufferHeight = static_cast<UINT>(std::max(1, h));
  if (next.backBufferWidth > 16384 || next.backBufferHeight > 16384) return D3DERR_INVALIDCALL;
  if (!makeBackBuffer(next.backBufferWidth, next.backBufferHeight)) return D3DERR_NOTAVAILABLE;
  params_ = next;
  params.backBufferWidth = next.backBufferWidth;
  params.backBufferHeight = next.backBufferHeight;
  state_.restoreDefaults();
  lost_ = false;
  return D3D_OK;
}

// ---- queries and states -------------------------------------------------------------

HRESULT GlDevice::getDeviceCaps(D3DCAPS& out) {
  makeCurrent();
  GLint size = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  out = D3DCAPS{};
  out.maxTextureWidth = out.maxTextureHeight = static_cast<DWORD>(std::min(size, 8192));
  return D3D_OK;
}

HRESULT GlDevice::getDisplayMode(D3DDISPLAYMODE& out) {
  out = D3DDISPLAYMODE{};
  SDL_DisplayMode mode;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
    out.width = static_cast<UINT>(mode.w);
    out.height = static_cast<UINT>(mode.h);
    out.refreshRate = static_cast<UINT>(mode.refresh_rate);
  }
  return D3D_OK;
}

HRESULT GlDevice::setRenderState(D3DRENDERSTATETYPE s, DWORD v) { return state_.setRender(s, v); }
HRESULT GlDevice::getRenderState(D3DRENDERSTATETYPE s, DWORD& v) { return state_.getRender(s, v); }
HRESULT GlDevice::setTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) {
  return state_.setStage(stage, t, v);
}
HRESULT GlDevice::getTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD& v) {
  return state_.getStage(stage, t, v);
}
HRESULT GlDevice::setTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX& m) { return state_.setTransform(t, m); }
HRESULT GlDevice::getTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX& m) { return state_.getTransform(t, m); }
HRESULT GlDevice::setVertexShader(DWORD fvf) {
  state_.fvf = fvf;
  return D3D_OK;
}
HRESULT GlDevice::setStreamSource(UINT stream, VertexBuffer* buffer, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  state_.stream = buffer;
  state_.stride = stride;
  return D3D_OK;
}
HRESULT GlDevice::setIndices(IndexBuffer* buffer, UINT baseVertex) {
  state_.indices = buffer;
  state_.baseVertex = baseVertex;
  return D3D_OK;
}
HRESULT GlDevice::setTexture(DWORD stage, Texture* texture) {
  if (stage != 0) return D3DERR_INVALIDCALL;
  state_.texture = texture;
  return D3D_OK;
}

// ---- resources ---------------------------------------------------------------------

HRESULT GlDevice::createVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, std::unique_ptr<VertexBuffer>& out) {
  if (length == 0) return D3DERR_INVALIDCALL;
  if (length > kMaxBufferBytes) return E_OUTOFMEMORY;
  auto buffer = std::make_unique<MemoryVertexBuffer>(hooks(), length);
  resources_.insert(buffer.get());
  out = std::move(buffer);
  return D3D_OK;
}

HRESULT GlDevice::createIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL,
                                    std::unique_ptr<IndexBuffer>& out) {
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
    texture = std::make_unique<MemoryTexture>(hooks(), width, height, levels, format, pool);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  makeCurrent();
  glGenTextures(1, &texture->deviceHandle);
  glBindTexture(GL_TEXTURE_2D, texture->deviceHandle);
  const bool luminance = format == D3DFMT_L8;
  glTexImage2D(GL_TEXTURE_2D, 0, luminance ? GL_R8 : GL_RGBA8, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, luminance ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE,
               texture->level0().data());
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
  if (!s || !t || !resources_.count(t)) return D3DERR_INVALIDCALL;
  RECT changed;
  const HRESULT hr = copyImageRects(s->image(), sourceRects, count, t->level0(), destPoints, changed);
  if (succeeded(hr)) uploadTexture(*t, changed);
  return hr;
}

void GlDevice::textureChanged(MemoryTexture& texture, const RECT& rect) { uploadTexture(texture, rect); }

void GlDevice::uploadTexture(MemoryTexture& texture, const RECT& rect) {
  if (!texture.deviceHandle || rect.right <= rect.left || rect.bottom <= rect.top) return;
  makeCurrent();
  const MemoryImage& image = texture.level0();
  const bool luminance = image.format() == D3DFMT_L8;
  glBindTexture(GL_TEXTURE_2D, texture.deviceHandle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.width()));
  glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                  luminance ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE,
                  image.data() + static_cast<std::size_t>(rect.top) * image.pitch() +
                      rect.left * formatBytes(image.format()));
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlDevice::resourceDestroyed(Resource& resource) {
  state_.forget(&resource);
  resources_.erase(&resource);
  if (auto* t = dynamic_cast<MemoryTexture*>(&resource); t && t->deviceHandle) {
    makeCurrent();
    glDeleteTextures(1, &t->deviceHandle);
    t->deviceHandle = 0;
  }
}

// ---- drawing -------------------------------------------------------------------------

HRESULT GlDevice::beginScene() { return D3D_OK; }
HRESULT GlDevice::endScene() { return D3D_OK; }

HRESULT GlDevice::clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD) {
  makeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 ((colour >> 24) & 0xFF) / 255.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glDepthMask(GL_TRUE);  // clearing ignores the depth-write state
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (!mask) return flags & D3DCLEAR_STENCIL ? D3D_OK : D3DERR_INVALIDCALL;
  if (!rects || count == 0) {
    glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    return D3D_OK;
  }
  glEnable(GL_SCISSOR_TEST);
  for (DWORD i = 0; i < count; ++i) {
    const long left = std::max(0L, rects[i].left);
    const long top = std::max(0L, rects[i].top);
    const long right = std::min(static_cast<long>(width_), rects[i].right);
    const long bottom = std::min(static_cast<long>(height_), rects[i].bottom);
    if (right <= left || bottom <= top) continue;
    glScissor(left, top, right - left, bottom - top);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  return D3D_OK;
}

void GlDevice::applyState() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
  glUseProgram(program_);
  glBindVertexArray(vao_);
  const D3DMATRIX wvp = multiply(multiply(state_.world, state_.view), state_.projection);
  // Row vectors times a row-major matrix equal the column-major reading of
  // the same floats applied to column vectors, so no transpose.
  glUniformMatrix4fv(uWvp_, 1, GL_FALSE, &wvp.m[0][0]);
  glUniform2f(uHalfPixel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  glUniform2i(uOps_, static_cast<GLint>(state_.s(D3DTSS_COLOROP)), static_cast<GLint>(state_.s(D3DTSS_ALPHAOP)));
  glUniform4i(uArgs_, static_cast<GLint>(state_.s(D3DTSS_COLORARG1)), static_cast<GLint>(state_.s(D3DTSS_COLORARG2)),
              static_cast<GLint>(state_.s(D3DTSS_ALPHAARG1)), static_cast<GLint>(state_.s(D3DTSS_ALPHAARG2)));
  auto* texture = dynamic_cast<MemoryTexture*>(state_.texture);
  const bool hasTexture = texture && texture->deviceHandle;
  glUniform1i(uHasTexture_, hasTexture ? 1 : 0);
  glUniform1i(uSampler_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, hasTexture ? texture->deviceHandle : 0);
  if (hasTexture) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterMode(state_.s(D3DTSS_MAGFILTER)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterMode(state_.s(D3DTSS_MINFILTER)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(state_.s(D3DTSS_ADDRESSU)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(state_.s(D3DTSS_ADDRESSV)));
  }
  if (state_.r(D3DRS_ALPHABLENDENABLE)) {
    glEnable(GL_BLEND);
    glBlendFunc(blendFactor(state_.r(D3DRS_SRCBLEND)), blendFactor(state_.r(D3DRS_DESTBLEND)));
  } else {
    glDisable(GL_BLEND);
  }
  if (state_.r(D3DRS_ZENABLE) && params_.enableAutoDepthStencil) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compareFunc(state_.r(D3DRS_ZFUNC)));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(state_.r(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
  // The back buffer is stored upside down for us, so the engine's
  // clockwise is our counter-clockwise.
  const DWORD cull = state_.r(D3DRS_CULLMODE);
  if (cull == D3DCULL_CCW || cull == D3DCULL_CW) {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

HRESULT GlDevice::draw(bool indexed, D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT start,
                       UINT count) {
  const HRESULT hr = resolveDraw(state_, indexed, type, minIndex, numVertices, start, count, source_);
  if (failed(hr)) return hr;
  makeCurrent();
  applyState();
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(source_.vertexCount) * KESTRUNE_VERTEX_SIZE, source_.vertices,
               GL_STREAM_DRAW);
  const GLenum mode = type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
  if (indexed) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(source_.indices.size() * sizeof(std::uint32_t)),
                 source_.indices.data(), GL_STREAM_DRAW);
    glDrawElements(mode, static_cast<GLsizei>(source_.indices.size()), GL_UNSIGNED_INT, nullptr);
  } else {
    glDrawArrays(mode, 0, static_cast<GLsizei>(source_.vertexCount));
  }
  return D3D_OK;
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
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA, GL_UNSIGNED_BYTE,
               out.data());
  return out;
}

void GlDevice::writeCapture() {
  std::string path;
  {
    std::lock_guard lock(captureMutex_);
    path = std::move(capturePath_);
    capturePath_.clear();
  }
  if (path.empty()) return;
  const std::vector<std::uint8_t> pixels = readBackBuffer();
  if (!writePng(path, pixels.data(), width_, height_, static_cast<int>(width_ * 4), false))
    std::fprintf(stderr, "GlDevice: cannot write the frame capture\n");
}

HRESULT GlDevice::present() {
  if (lost_ || windowGone()) {
    lost_ = true;
    return D3DERR_DEVICELOST;
  }
  makeCurrent();
  writeCapture();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const RECT box = letterbox(static_cast<int>(width_), static_cast<int>(height_), w, h);
  if (box.right > box.left && box.bottom > box.top) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    const bool exact = box.right - box.left == static_cast<long>(width_) && box.bottom - box.top == static_cast<long>(height_);
    // Window rows count from the bottom and ours from the top, so the
    // rectangle is flipped on the way.
    glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), box.left,
                      static_cast<GLint>(h - box.top), box.right, static_cast<GLint>(h - box.bottom),
                      GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
  }
  SDL_GL_SwapWindow(window_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return D3D_OK;
}

}  // namespace platform
