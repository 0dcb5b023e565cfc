/*
 * Turns the first texture stage's state into a bit key, and the key into a linked GL program.
 * keyFor() packs the state, and get() looks the key up and, on a miss, writes fragment source to
 * match it and links that with the one shared vertex shader. The key is all that fragmentSource()
 * sees, so any state that should change the shader must have bits in it. Building and releasing
 * programs both need the GL context current.
 */
#include "GlProgramCache.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uWvp;
// x, y: the shift onto our pixel centres; z: 1 or -1, the row order of the target.
uniform vec3 uPlacement;
out vec4 vColour;
out vec2 vUv;
void main() {
  vec4 p = uWvp * vec4(aPosition, 1.0);
  // Depth runs 0..1 in the engine's convention and -1..1 here.
  p.z = 2.0 * p.z - p.w;
  // The offscreen back buffer is kept top row first (row 0 at the bottom of
  // our window coordinates), so edge rules and rows match the engine's
  // device; the window's own buffer is drawn the right way up.
  p.y *= uPlacement.z;
  // The engine puts pixel centres on integer coordinates; ours lie on
  // half-integers, so everything moves half a pixel right and down.
  p.xy += uPlacement.xy * p.w;
  gl_Position = p;
  vColour = aColour;
  vUv = aUv;
}
)";

// Key bits: 0 texture bound, 1-5 colour op, 6-10 alpha op, 11-14 whether
// colour arg 1, colour arg 2, alpha arg 1, alpha arg 2 read the texture.
constexpr std::uint32_t kOpMask = 31;

bool readsTexture(DWORD arg) { return (arg & 15) == D3DTA_TEXTURE; }

std::string argument(std::uint32_t key, int bit) { return (key >> bit) & 1 ? "t" : "vColour"; }

// Operands are whole vec4 expressions; the caller picks .rgb or .a afterwards. An operation
// without a case here yields the plain vertex colour.
std::string operation(std::uint32_t op, const std::string& a1, const std::string& a2) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return "(" + a1 + " * " + a2 + ")";
    default: return "vColour";
  }
}

// With a texture bound, colour op MODULATE on texture and vertex colour, and alpha op SELECTARG1
// on texture, the output line becomes vec4((t * vColour).rgb, t.a).
std::string fragmentSource(std::uint32_t key) {
  const bool texture = (key & 1) != 0;
  const std::uint32_t colourOp = (key >> 1) & kOpMask;
  const std::uint32_t alphaOp = (key >> 6) & kOpMask;
  std::string s =
      "#version 330 core\n"
      "in vec4 vColour;\nin vec2 vUv;\nuniform sampler2D uSampler;\nout vec4 outColour;\n"
      "void main() {\n";
  // A disabled colour operation switches off the whole stage, so the alpha bits are not looked at.
  if (colourOp == D3DTOP_DISABLE) return s + "  outColour = vColour;\n}\n";
  // Without a texture t is opaque white, so modulating by it leaves the other operand as it was.
  s += texture ? "  vec4 t = texture(uSampler, vUv);\n" : "  vec4 t = vec4(1.0);\n";
  s += "  outColour = vec4(" + operation(colourOp, argument(key, 11), argument(key, 12)) + ".rgb, " +
       operation(alphaOp, argument(key, 13), argument(key, 14)) + ".a);\n}\n";
  return s;
}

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

}  // namespace

GlProgramCache::~GlProgramCache() { release(); }

// Pointers handed out by get() dangle after this. Clearing the map lets the destructor run it
// again without deleting a name twice.
void GlProgramCache::release() {
  for (auto& [key, program] : programs_) glDeleteProgram(program.name);
  programs_.clear();
}

std::uint32_t GlProgramCache::keyFor(const DeviceState& state, bool hasTexture) {
  const DWORD colourOp = state.s(D3DTSS_COLOROP);
  const DWORD alphaOp = state.s(D3DTSS_ALPHAOP);
  std::uint32_t key = hasTexture ? 1u : 0u;
  // Clamping keeps a large value inside its five bits; unclamped it would spill into the
  // neighbouring fields and select another variant.
  key |= (std::min<DWORD>(colourOp, kOpMask)) << 1;
  key |= (std::min<DWORD>(alphaOp, kOpMask)) << 6;
  if (readsTexture(state.s(D3DTSS_COLORARG1))) key |= 1u << 11;
  if (readsTexture(state.s(D3DTSS_COLORARG2))) key |= 1u << 12;
  if (readsTexture(state.s(D3DTSS_ALPHAARG1))) key |= 1u << 13;
  if (readsTexture(state.s(D3DTSS_ALPHAARG2))) key |= 1u << 14;
  return key;
}

GlProgramCache::Program* GlProgramCache::get(std::uint32_t key) {
  auto found = programs_.find(key);
  if (found != programs_.end()) return &found->second;
  const std::string fragment = fragmentSource(key);
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment.c_str());
  // One of the two may have compiled, so whichever exists is deleted. Nothing is cached on
  // failure, and a later call with the same key tries again.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return nullptr;
  }
  Program program;
  program.name = glCreateProgram();
  glAttachShader(program.name, vs);
  glAttachShader(program.name, fs);
  glLinkProgram(program.name);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.name, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "GlDevice: shader program does not link\n");
    glDeleteProgram(program.name);
    return nullptr;
  }
  program.wvp = glGetUniformLocation(program.name, "uWvp");
  program.placement = glGetUniformLocation(program.name, "uPlacement");
  // glUniform1i acts on the current program, hence the bind. A miss therefore leaves the new
  // program in use while a hit changes no binding.
  glUseProgram(program.name);
  glUniform1i(glGetUniformLocation(program.name, "uSampler"), 0);
  // Elements of an unordered_map stay put when it rehashes, so the pointer holds while further
  // variants are added.
  return &programs_.emplace(key, program).first->second;
}

}  // namespace platform
