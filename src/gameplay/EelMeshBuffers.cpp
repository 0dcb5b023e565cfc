#include "gameplay/EelMeshBuffers.h"

#include <algorithm>
#include <cstring>

#include "gameplay/Eel.h"
#include "common/KestruneException.h"

namespace brinzel {

using namespace platform;

namespace {
constexpr UINT bufferBytes = EelMeshBuffers::vertexCapacity * sizeof(EelVertex);
// A strip of n vertices is n - 2 triangles of three vertices each, for
// each of the two layers: room for the longest eel at least.
constexpr UINT listBytes = 6 * bufferBytes;
}  // namespace

std::size_t EelMeshBuffers::patternedPart(EelTexture texture, std::size_t pattern) {
  std::size_t role = 0;
  switch (texture) {
    case EelTexture::HeadOverlay: role = 0; break;
    case EelTexture::MiddleOverlay: role = 1; break;
    case EelTexture::TailOverlay: role = 2; break;
    default: return static_cast<std::size_t>(texture);
  }
  if (pattern >= patternCount) return static_cast<std::size_t>(texture);
  return 7 + role * patternCount + pattern;
}

EelMeshBuffers::EelMeshBuffers(Device& device_) : device(device_) {
  HRESULT hr = device.createVertexBuffer(bufferBytes, D3DUSAGE_WRITEONLY, KESTRUNE_FVF, D3DPOOL_MANAGED, buffer1);
  if (failed(hr) || !buffer1) throw kestrune::KestruneException("EelManager", 43, "create vertex buffer failed", hr);
  hr = device.createVertexBuffer(bufferBytes, D3DUSAGE_WRITEONLY, KESTRUNE_FVF, D3DPOOL_MANAGED, buffer2);
  if (failed(hr) || !buffer2) throw kestrune::KestruneException("EelManager", 51, "create vertex buffer failed", hr);
}

bool EelMeshBuffers::gather(int written, const Stack& stack) {
  const std::pair<const std::vector<EelVertex>*, const std::vector<EelDraw>*> layers[2] = {
      {&mesh.colourVertices(), &mesh.colourDraws()}, {&mesh.overlayVertices(), &mesh.overlayDraws()}};
  for (const auto& layer : layers)
    for (const EelDraw& d : *layer.second)
      if (!stack.holds[static_cast<std::size_t>(d.texture)]) return false;
  if (gatheredTexture != stack.texture) flush();
  gatheredTexture = stack.texture;
  // The strips' triangles in the strips' order, the colour layer's before
  // the overlay's, after the eels gathered before this one: one call draws
  // its triangles in order, so what was drawn over what stays so. Every
  // other triangle of a strip has its first two vertices swapped, as the
  // strip itself turns them, to keep the winding.
  auto drawn = [written](const EelDraw& d) { return d.triangles > 0 && d.first + d.triangles + 2 <= written; };
  std::size_t triangles = 0;
  for (const auto& layer : layers)
    for (const EelDraw& d : *layer.second)
      if (drawn(d)) triangles += static_cast<std::size_t>(d.triangles);
  const std::size_t start = gathered.size();
  gathered.resize(start + 3 * triangles);
  EelVertex* out = gathered.data() + start;
  // A triangle belongs to the segment of its first vertex; its colour (in
  // the colour layer, also for the overlay's triangle) picks the pattern.
  const std::vector<EelVertex>& colours = mesh.colourVertices();
  auto patternOf = [&colours](int vertex) {
    const std::uint32_t colour = colours[static_cast<std::size_t>(vertex)].diffuse;
    for (std::size_t p = 0; p < patternCount; ++p)
      if (Eel::palette[p] == colour) return p;
    return patternCount;
  };
  for (const auto& [vertices, draws] : layers)
    for (const EelDraw& d : *draws) {
      if (!drawn(d)) continue;
      const auto plain = static_cast<std::size_t>(d.texture);
      for (int j = 0; j < d.triangles; ++j) {
        const int i = d.first + j;
        std::size_t part = plain;
        if (stack.patterned) {
          const std::size_t marked = patternedPart(d.texture, patternOf(i));
          if (stack.holds[marked]) part = marked;
        }
        const float offset = stack.offset[part];
        const float scale = stack.scale[part];
        const int order[3] = {j % 2 == 0 ? i : i + 1, j % 2 == 0 ? i + 1 : i, i + 2};
        for (int k : order) {
          EelVertex v = (*vertices)[static_cast<std::size_t>(k)];
          v.v = offset + v.v * scale;
          *out++ = v;
        }
      }
    }
  return true;
}

void EelMeshBuffers::flush() {
  if (gathered.empty()) return;
  // Drawn or failed, these triangles are done with.
  struct Done {
    std::vector<EelVertex>& vertices;
    ~Done() { vertices.clear(); }
  } done{gathered};
  const std::size_t count = gathered.size();
  if (count > listVertices) {
    const std::size_t room = std::max({count, 2 * listVertices, std::size_t{listBytes / sizeof(EelVertex)}});
    list.reset();
    listVertices = 0;
    const HRESULT made = device.createVertexBuffer(static_cast<UINT>(room * sizeof(EelVertex)), D3DUSAGE_WRITEONLY,
                                                   KESTRUNE_FVF, D3DPOOL_MANAGED, list);
    if (failed(made) || !list) throw kestrune::KestruneException("EelManager", 59, "create vertex buffer failed", made);
    listVertices = room;
  }
  const auto bytes = static_cast<UINT>(count * sizeof(EelVertex));
  void* data = nullptr;
  const HRESULT hr = list->lock(0, bytes, &data, D3DLOCK_DISCARD);
  if (failed(hr)) throw kestrune::KestruneException("Eel", 1160, "lock vertex buffer failed", hr);
  std::memcpy(data, gathered.data(), bytes);
  list->unlock();
  setStates();
  device.setStreamSource(0, list.get(), sizeof(EelVertex));
  device.setTexture(0, gatheredTexture);
  device.drawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(count / 3));
}

// The same for every eel, whether drawn per part or gathered.
void EelMeshBuffers::setStates() {
  device.setRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device.setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device.setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  device.setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device.setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device.setTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  device.setVertexShader(KESTRUNE_FVF);
}

void EelMeshBuffers::render(Eel& eel, int tickCount, float fraction, const Textures& textures, const Stack* stack) {
  if (eel.segments().empty()) return;
  void* data1 = nullptr;
  void* data2 = nullptr;
  HRESULT hr = buffer1->lock(0, bufferBytes, &data1, D3DLOCK_DISCARD);
  if (failed(hr)) throw kestrune::KestruneException("Eel", 1031, "lock vertex buffer 1 failed", hr);
  std::memset(data1, 0, bufferBytes);
  hr = buffer2->lock(0, bufferBytes, &data2, D3DLOCK_DISCARD);
  if (failed(hr)) {
    buffer1->unlock();
    throw kestrune::KestruneException("Eel", 1042, "lock vertex buffer 2 failed", hr);
  }
  std::memset(data2, 0, bufferBytes);

  mesh.build(eel, tickCount, fraction);
  const int m = static_cast<int>(mesh.colourVertices().size());
  eel.vertexCount = m;
  // A ribbon longer than the buffers is cut at their end rather than overrun them.
  const int written = std::min(m, vertexCapacity);
  std::memcpy(data1, mesh.colourVertices().data(), static_cast<std::size_t>(written) * sizeof(EelVertex));
  std::memcpy(data2, mesh.overlayVertices().data(), static_cast<std::size_t>(written) * sizeof(EelVertex));

  hr = buffer1->unlock();
  if (failed(hr)) {
    buffer2->unlock();
    throw kestrune::KestruneException("Eel", 1146, "lock vertex buffer failed", hr);
  }
  hr = buffer2->unlock();
  if (failed(hr)) throw kestrune::KestruneException("Eel", 1151, "lock vertex buffer failed", hr);

  auto drawAll = [&](VertexBuffer* buffer, const std::vector<EelDraw>& draws) {
    device.setStreamSource(0, buffer, sizeof(EelVertex));
    for (const EelDraw& d : draws) {
      if (d.triangles <= 0 || d.first + d.triangles + 2 > written) continue;
      device.setTexture(0, textures[static_cast<std::size_t>(d.texture)]);
      device.drawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<UINT>(d.first), static_cast<UINT>(d.triangles));
    }
  };
  if (stack && stack->texture && gather(written, *stack)) return;
  // Whatever was gathered lies under this eel.
  flush();
  setStates();
  drawAll(buffer1.get(), mesh.colourDraws());
  drawAll(buffer2.get(), mesh.overlayDraws());
}

}  // namespace brinzel
