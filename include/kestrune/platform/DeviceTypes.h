// Value types and constants of the rendering device. They keep the numbers
// of the Direct3D 8 interface the engine was written against, so results and
// states can be printed and compared as before.
#pragma once

#include <cstdint>

#include "kestrune/platform/Api.h"

namespace platform {

using HRESULT = std::int32_t;
using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

// ---- results ----------------------------------------------------------------
inline constexpr HRESULT D3D_OK = 0;
// These codes have the top bit set, too large for a signed 32-bit value, so each is written
// unsigned and cast; the result is negative, which is what failed() relies on.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
// Only the sign decides, so a positive status other than D3D_OK also counts as success.
// D3DERR_INVALIDCALL, 0x8876086C, reads as -2005530516 and therefore fails.
inline constexpr bool failed(HRESULT hr) { return hr < 0; }
inline constexpr bool succeeded(HRESULT hr) { return hr >= 0; }

// ---- formats, pools, usage ----------------------------------------------------
enum D3DFORMAT : std::uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_L8 = 50,
  D3DFMT_D16 = 80,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
};
// Bytes per pixel (or index) of a format; 0 for formats without pixels.
inline constexpr unsigned formatBytes(D3DFORMAT f) {
  // A format added to the enum without a case here yields 0, and sizes computed from it collapse
  // to zero.
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_INDEX32: return 4;
    case D3DFMT_D16:
    case D3DFMT_INDEX16: return 2;
    case D3DFMT_L8: return 1;
    default: return 0;
  }
}

enum D3DPOOL : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
inline constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
inline constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

// Separate bits that can be combined; 0 asks for an ordinary lock. In Direct3D, NOOVERWRITE is the
// caller's promise to leave data already used by draws alone, while DISCARD gives up the old
// contents.
inline constexpr DWORD D3DLOCK_READONLY = 0x10;
inline constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr DWORD D3DLOCK_DISCARD = 0x2000;

// Vertex format: position (3 floats) + diffuse (ARGB) + one uv pair = 24 bytes.
inline constexpr DWORD D3DFVF_XYZ = 0x002;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD KESTRUNE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x142
// 3 * 4 bytes of position, 4 of colour and 2 * 4 of uv. Nothing derives this from KESTRUNE_FVF, so
// the two must change together.
inline constexpr unsigned KESTRUNE_VERTEX_SIZE = 24;

// ---- states -------------------------------------------------------------------
enum D3DRENDERSTATETYPE : std::uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_LIGHTING = 137,
};
// The DWORD base lets these values pass straight to setRenderState. With SRCALPHA as source and
// INVSRCALPHA as destination factor, alpha 0.25 gives a quarter new colour plus three quarters
// old.
enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
};
enum D3DCMPFUNC : DWORD {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
// The value names the winding that is dropped, not the one that is kept.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
};
enum D3DTEXTUREOP : DWORD {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
};
// Sources for the COLORARG and ALPHAARG states. CURRENT is the result of the previous stage; in
// Direct3D it equals the diffuse colour at stage 0.
inline constexpr DWORD D3DTA_DIFFUSE = 0;
inline constexpr DWORD D3DTA_CURRENT = 1;
inline constexpr DWORD D3DTA_TEXTURE = 2;
enum D3DTEXTUREFILTERTYPE : DWORD { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };

// The ids are sparse, so they don't suit direct use as indices into a small array.
enum D3DTRANSFORMSTATETYPE : std::uint32_t {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_WORLD = 256,
};
// Draw calls count triangles, not vertices: two triangles take 6 vertices as a list but 4 as a
// strip.
enum D3DPRIMITIVETYPE : std::uint32_t {
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
};

inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// ---- capabilities -------------------------------------------------------------
inline constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
inline constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x20;
inline constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

// POW2 without SQUAREONLY means each side must be a power of two but the sides may differ, such as
// 256 by 64.
struct D3DCAPS {
  DWORD devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  DWORD textureCaps = D3DPTEXTURECAPS_POW2;
  DWORD maxTextureWidth = 2048;
  DWORD maxTextureHeight = 2048;
};

struct D3DDISPLAYMODE {
  UINT width = 0;
  UINT height = 0;
  UINT refreshRate = 0;
  D3DFORMAT format = D3DFMT_X8R8G8B8;
};

inline constexpr DWORD D3DSWAPEFFECT_DISCARD = 1;
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

struct D3DPRESENT_PARAMETERS {
  UINT backBufferWidth = 0;
  UINT backBufferHeight = 0;
  D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;
  UINT backBufferCount = 1;
  DWORD multiSampleType = 0;
  DWORD swapEffect = D3DSWAPEFFECT_DISCARD;
  HWND deviceWindow = nullptr;
  bool windowed = true;
  bool enableAutoDepthStencil = true;
  D3DFORMAT autoDepthStencilFormat = D3DFMT_D16;
  DWORD flags = 0;
  UINT fullScreenRefreshRate = 0;
  UINT presentationInterval = 0;
};

// ---- small geometry -----------------------------------------------------------
struct RECT {  // right and bottom exclusive
  // Width is right - left, so 10 to 14 covers 4 columns. long is 8 bytes on 64-bit Linux but 4 on
  // Windows, so the struct's size isn't portable.
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;
};
struct POINT {
  long x = 0;
  long y = 0;
};
using D3DRECT = RECT;

// Pixel (x, y) starts at bits + y * pitch + x * formatBytes(format). Step rows by pitch, since it
// may exceed the width in bytes.
struct D3DLOCKED_RECT {
  int pitch = 0;  // bytes per row
  void* bits = nullptr;
};

struct D3DSURFACE_DESC {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = D3DPOOL_MANAGED;
  UINT width = 0;
  UINT height = 0;
};

// Row-major 4x4, row vectors: v' = v * M (Direct3D convention).
struct D3DMATRIX {
  // Starts as the identity. With row vectors, translation sits in the last row, m[3][0] to
  // m[3][2].
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// The orthographic off-centre left-handed projection of the D3DX utility
// library: maps x in [l, r] to [-1, 1], y in [b, t] to [-1, 1], z in
// [zn, zf] to [0, 1].
inline D3DMATRIX matrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
  // Entries not set below keep their identity zeros. Each pair of bounds must differ, because
  // their differences are divisors and nothing checks them.
  D3DMATRIX out;
  out.m[0][0] = 2.0f / (r - l);
  out.m[1][1] = 2.0f / (t - b);
  out.m[2][2] = 1.0f / (zf - zn);
  // With l = 0 and r = 800 the scale is 0.0025 and this offset -1, so x = 0 gives -1 and x = 800
  // gives 1.
  out.m[3][0] = (l + r) / (l - r);
  // Passing b = 600 and t = 0 makes the y scale negative and this offset 1, so y = 0 lands at the
  // top and y grows downwards.
  out.m[3][1] = (t + b) / (b - t);
  out.m[3][2] = zn / (zn - zf);
  out.m[3][3] = 1.0f;
  return out;
}

}  // namespace platform
