/*
 * Gathers quads in a vertex buffer that stays locked between calls and draws them in batches.
 * addQuad() compares each quad with the state of the current batch, and flush() unlocks the
 * buffer, draws what is queued and locks it again for the next batch. The index buffer is filled
 * once in the constructor, as each quad uses the same pattern. Owners must call flush() after the
 * last quad, since the destructor does not draw what is still queued.
 */
#include "render/DrawBuffer.h"

#include <cstdint>
#include <cstring>

#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

namespace {
constexpr UINT kVertexBytes = DrawBuffer::kCapacity * KESTRUNE_VERTEX_SIZE;
// Four vertices make a quad and six indices its two triangles: 16384 / 4 * 6 = 24576.
constexpr int kIndexCount = DrawBuffer::kCapacity / 4 * 6;
static_assert(DrawBuffer::kCapacity <= 65536, "16-bit indices");
}  // namespace

DrawBuffer::DrawBuffer(Device& device) : device(device) {
  HRESULT hr = device.createVertexBuffer(kVertexBytes, D3DUSAGE_WRITEONLY, KESTRUNE_FVF, D3DPOOL_MANAGED, vertexBuffer);
  if (failed(hr) || !vertexBuffer) throw KestruneException("DrawBuffer", 32, "create vertex buffer failed", hr);
  hr = device.createIndexBuffer(kIndexCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, indexBuffer);
  if (failed(hr) || !indexBuffer) throw KestruneException("DrawBuffer", 39, "create index buffer failed", hr);
  void* data = nullptr;
  hr = indexBuffer->lock(0, kIndexCount * 2, &data, 0);
  if (failed(hr) || !data) throw KestruneException("DrawBuffer", 47, "lock index buffer failed", hr);
  auto* index = static_cast<std::uint16_t*>(data);
  for (int q = 0; q < kCapacity / 4; ++q) {
    const auto b = static_cast<std::uint16_t>(4 * q);
    // Two triangles sharing the diagonal from corner 0 to corner 2; quad 1 gets 4, 6, 7 and 4, 5,
    // 6.
    const std::uint16_t pattern[6] = {b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3),
                                      b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2)};
    std::memcpy(index + 6 * q, pattern, sizeof pattern);
  }
  hr = indexBuffer->unlock();
  if (failed(hr)) throw KestruneException("DrawBuffer", 58, "unlock index buffer failed", hr);
  // addQuad() writes straight into this memory, so the buffer is locked from the start.
  lockVertices(64);
}

DrawBuffer::~DrawBuffer() {
  indexBuffer.reset();
  if (vertexBuffer && locked) vertexBuffer->unlock();
  vertexBuffer.reset();
}

// On failure locked is null before the throw, which lets the next addQuad() try again. The line
// argument only goes into the exception.
void DrawBuffer::lockVertices(int line) {
  void* data = nullptr;
  const HRESULT hr = vertexBuffer->lock(0, kVertexBytes, &data, 0);
  if (failed(hr) || !data) {
    locked = nullptr;
    throw KestruneException("DrawBuffer", line, "lock vertex buffer failed", hr);
  }
  locked = static_cast<Vertex*>(data);
}

void DrawBuffer::addQuad(const Quad& q) {
  // The first quad sets the texture without counting as a change.
  if (!currentTexture) currentTexture = q.texture;
  // In each state change below flush() comes before the device call, so that queued quads are
  // drawn with the settings they were added under. Nothing is sent while a quad matches the
  // tracked state, so the device must start with blending on, normal blend factors and linear
  // filtering, as the members' initial values say.
  if (q.alpha && blendingOff) {
    flush();
    device.setRenderState(D3DRS_ALPHABLENDENABLE, 1);
    blendingOff = false;
  } else if (!q.alpha && !blendingOff) {
    flush();
    device.setRenderState(D3DRS_ALPHABLENDENABLE, 0);
    blendingOff = true;
  }
  // Only zero against non-zero counts: going from blend 1 to 2 does not end the batch.
  if ((q.blend == 0) != (blendMode == 0)) {
    flush();
    device.setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.setRenderState(D3DRS_DESTBLEND, q.blend == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
  }
  blendMode = q.blend;
  if (q.linear && pointFilter) {
    flush();
    device.setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device.setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    pointFilter = false;
  } else if (!q.linear && !pointFilter) {
    flush();
    device.setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device.setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    pointFilter = true;
  }
  // Room is made before the write; 4096 queued quads fill the buffer.
  if (queued == kCapacity / 4) flush();
  if (q.texture != currentTexture) {
    flush();
    currentTexture = q.texture;
  }
  // A failed flush may have left the memory unlocked; never write through
  // a stale pointer.
  if (!locked) lockVertices(224);
  // Quad number queued starts at vertex 4 * queued, so the fourth quad goes to vertex 12.
  std::memcpy(locked + 4 * queued, q.vertices, sizeof q.vertices);
  ++queued;
}

// Does nothing on an empty batch. Otherwise the buffer must be unlocked before the device draws
// from it, and any failed step throws.
void DrawBuffer::flush() {
  if (queued == 0) return;
  const int n = queued;
  // The batch is dropped whatever happens below: its vertices are gone once
  // the buffer is unlocked, and a failed batch must not be drawn twice.
  queued = 0;
  const HRESULT unlocked = vertexBuffer->unlock();
  locked = nullptr;
  if (failed(unlocked)) throw KestruneException("DrawBuffer", 196, "unlock vertex buffer failed", unlocked);
  if (failed(device.setVertexShader(KESTRUNE_FVF))) throw KestruneException("DrawBuffer", 199, "set shader fail");
  if (failed(device.setStreamSource(0, vertexBuffer.get(), KESTRUNE_VERTEX_SIZE)))
    throw KestruneException("DrawBuffer", 204, "set source fail");
  if (failed(device.setIndices(indexBuffer.get(), 0))) throw KestruneException("DrawBuffer", 209, "set indices fail");
  if (failed(device.setTexture(0, currentTexture))) throw KestruneException("DrawBuffer", 214, "set texture fail");
  // Ten quads are drawn as 40 vertices and 20 triangles.
  if (failed(device.drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(n * 4), 0, static_cast<UINT>(n * 2))))
    throw KestruneException("DrawBuffer", 219, "draw fail");
  lockVertices(224);
  quads += n;
  drawCalls += 1;
  triangles += 2 * n;
  vertices += 4 * n;
}

}  // namespace kestrune
