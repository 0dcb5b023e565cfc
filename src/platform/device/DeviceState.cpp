/*
 * Holds what a device has been told between calls and turns it into checked input for a draw. The
 * setters and getters refuse out-of-range states with D3DERR_INVALIDCALL and leave everything
 * unchanged. resolveDraw then reads the vertex format, stride and bindings together, and hands
 * back pointers straight into the bound buffers' bytes, so its result is good only while those
 * buffers stay alive and unchanged.
 */
#include "DeviceState.h"

#include <cstring>

namespace platform {

// The two fills come first, so a state not named below reads as 0 instead of keeping its value
// from before a reset.
void DeviceState::restoreDefaults() {
  render.fill(0);
  stage.fill(0);
  render[D3DRS_ZENABLE] = 1;
  render[D3DRS_ZWRITEENABLE] = 1;
  render[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  render[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  render[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  render[D3DRS_ALPHABLENDENABLE] = 0;
  render[D3DRS_CULLMODE] = D3DCULL_CCW;
  render[D3DRS_LIGHTING] = 1;
  stage[D3DTSS_COLOROP] = D3DTOP_MODULATE;
  stage[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  stage[D3DTSS_COLORARG2] = D3DTA_CURRENT;
  stage[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
  stage[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  stage[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  stage[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
  stage[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
  stage[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
  stage[D3DTSS_MINFILTER] = D3DTEXF_POINT;
  stage[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
  world = view = projection = D3DMATRIX{};
  fvf = 0;
  stream = nullptr;
  stride = 0;
  indices = nullptr;
  baseVertex = 0;
  texture = nullptr;
  drawAreaSet = false;
  drawArea = RECT{};
}

// Bindings are plain pointers that own nothing, so one left behind would dangle. A cleared stream
// or index binding makes resolveDraw refuse the draws that need it.
void DeviceState::forget(const Resource* resource) {
  if (stream == resource) stream = nullptr;
  if (indices == resource) indices = nullptr;
  if (texture == resource) texture = nullptr;
}

HRESULT DeviceState::setRender(D3DRENDERSTATETYPE s, DWORD v) {
  if (s >= kRenderStates) return D3DERR_INVALIDCALL;
  render[s] = v;
  return D3D_OK;
}

HRESULT DeviceState::getRender(D3DRENDERSTATETYPE s, DWORD& v) const {
  if (s >= kRenderStates) return D3DERR_INVALIDCALL;
  v = render[s];
  return D3D_OK;
}

HRESULT DeviceState::setStage(DWORD stageIndex, D3DTEXTURESTAGESTATETYPE t, DWORD v) {
  // One texture stage is all the engine uses and all we emulate.
  if (stageIndex != 0 || t >= kStageStates) return D3DERR_INVALIDCALL;
  stage[t] = v;
  return D3D_OK;
}

HRESULT DeviceState::getStage(DWORD stageIndex, D3DTEXTURESTAGESTATETYPE t, DWORD& v) const {
  if (stageIndex != 0 || t >= kStageStates) return D3DERR_INVALIDCALL;
  v = stage[t];
  return D3D_OK;
}

HRESULT DeviceState::setTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX& m) {
  switch (t) {
    case D3DTS_WORLD: world = m; return D3D_OK;
    case D3DTS_VIEW: view = m; return D3D_OK;
    case D3DTS_PROJECTION: projection = m; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT DeviceState::getTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX& m) const {
  switch (t) {
    case D3DTS_WORLD: m = world; return D3D_OK;
    case D3DTS_VIEW: m = view; return D3D_OK;
    case D3DTS_PROJECTION: m = projection; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

// Row by column: with row vectors, a is applied before b. The result is built apart from both
// operands, so it may be assigned over either.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      out.m[i][j] = sum;
    }
  return out;
}

// Four triangles take 6 vertices as a strip and 12 as a list. Zero is handled first, as the strip
// formula would give 2.
UINT verticesFor(D3DPRIMITIVETYPE type, UINT primitiveCount) {
  if (primitiveCount == 0) return 0;
  return type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2 : primitiveCount * 3;
}

}  // namespace platform

#include "MemoryResources.h"

namespace platform {

// out is filled along the way, so after a failure it may hold part of a result; use it only on
// D3D_OK.
HRESULT resolveDraw(const DeviceState& state, bool indexed, D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                    UINT start, UINT primitiveCount, DrawSource& out, bool copyIndices) {
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP) return D3DERR_INVALIDCALL;
  if (state.fvf != KESTRUNE_FVF || state.stride != KESTRUNE_VERTEX_SIZE || primitiveCount == 0)
    return D3DERR_INVALIDCALL;
  // The cast gives null for an unbound stream as well as for another kind of buffer, so one test
  // refuses both.
  auto* vb = dynamic_cast<MemoryVertexBuffer*>(state.stream);
  if (!vb || vb->locked()) return D3DERR_INVALIDCALL;
  // Counts whole vertices only: 100 bytes at 24 each give 4. The 64-bit type keeps the sums
  // compared with it from wrapping.
  const std::uint64_t available = vb->length() / KESTRUNE_VERTEX_SIZE;
  const UINT count = verticesFor(type, primitiveCount);
  out.indices.clear();
  out.rawIndices = nullptr;
  out.indexCount = 0;
  out.indexSize = 0;
  if (!indexed) {
    if (static_cast<std::uint64_t>(start) + count > available) return D3DERR_INVALIDCALL;
    out.vertices = vb->bytes().data() + static_cast<std::size_t>(start) * KESTRUNE_VERTEX_SIZE;
    out.vertexCount = count;
    return D3D_OK;
  }
  auto* ib = dynamic_cast<MemoryIndexBuffer*>(state.indices);
  if (!ib || ib->locked() || numVertices == 0) return D3DERR_INVALIDCALL;
  // With baseVertex 100, minIndex 4 and numVertices 8 the draw may read vertices 104 to 111, so
  // the buffer must hold at least 112.
  const std::uint64_t first = static_cast<std::uint64_t>(state.baseVertex) + minIndex;
  if (first + numVertices > available) return D3DERR_INVALIDCALL;
  const unsigned indexSize = ib->format() == D3DFMT_INDEX32 ? 4 : 2;
  // Measured in bytes: 6 indices from start 6 at 2 bytes each need a buffer of 24.
  if ((static_cast<std::uint64_t>(start) + count) * indexSize > ib->length()) return D3DERR_INVALIDCALL;
  const std::uint8_t* raw = ib->bytes().data() + static_cast<std::size_t>(start) * indexSize;
  if (copyIndices) out.indices.resize(count);
  // Runs even without copyIndices, because the raw indices have to be checked before they are
  // handed out.
  for (UINT i = 0; i < count; ++i) {
    std::uint32_t index;
    if (indexSize == 2) {
      std::uint16_t v;
      std::memcpy(&v, raw + i * 2, 2);
      index = v;
    } else {
      std::memcpy(&index, raw + i * 4, 4);
    }
    // Testing index < minIndex first keeps the subtraction from wrapping below zero. With minIndex
    // 4, a raw index of 6 is stored as 2.
    if (index < minIndex || index - minIndex >= numVertices) return D3DERR_INVALIDCALL;
    if (copyIndices) out.indices[i] = index - minIndex;
  }
  // Raw indices are not shifted, while vertices already starts at minIndex; whoever uses both must
  // take minIndex off.
  out.rawIndices = raw;
  out.indexCount = count;
  out.indexSize = indexSize;
  out.vertices = vb->bytes().data() + static_cast<std::size_t>(first) * KESTRUNE_VERTEX_SIZE;
  out.vertexCount = numVertices;
  return D3D_OK;
}

}  // namespace platform
