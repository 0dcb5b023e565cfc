// The state a device keeps between calls: render and stage-0 states,
// transforms and bindings, with the Direct3D 8 defaults a fresh or reset
// device starts from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kestrune/platform/Device.h"

namespace platform {

struct DeviceState {
  static constexpr std::size_t kRenderStates = 256;
  static constexpr std::size_t kStageStates = 32;

  std::array<DWORD, kRenderStates> render{};
  std::array<DWORD, kStageStates> stage{};
  D3DMATRIX world;
  D3DMATRIX view;
  D3DMATRIX projection;
  DWORD fvf = 0;
  VertexBuffer* stream = nullptr;
  UINT stride = 0;
  IndexBuffer* indices = nullptr;
  UINT baseVertex = 0;
  Texture* texture = nullptr;
  // Draws change only the pixels inside drawArea while drawAreaSet.
  bool drawAreaSet = false;
  RECT drawArea;

  DeviceState() { restoreDefaults(); }
  void restoreDefaults();
  // Drops bindings of a resource that is going away.
  void forget(const Resource* resource);

  HRESULT setRender(D3DRENDERSTATETYPE s, DWORD v);
  HRESULT getRender(D3DRENDERSTATETYPE s, DWORD& v) const;
  HRESULT setStage(DWORD stageIndex, D3DTEXTURESTAGESTATETYPE t, DWORD v);
  HRESULT getStage(DWORD stageIndex, D3DTEXTURESTAGESTATETYPE t, DWORD& v) const;
  HRESULT setTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX& m);
  HRESULT getTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX& m) const;
  DWORD r(D3DRENDERSTATETYPE s) const { return render[s]; }
  DWORD s(D3DTEXTURESTAGESTATETYPE t) const { return stage[t]; }
};

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b);
// Vertices a primitive count consumes.
UINT verticesFor(D3DPRIMITIVETYPE type, UINT primitiveCount);

}  // namespace platform

namespace platform {

// What a draw call reads, checked against the bound buffers.
struct DrawSource {
  const std::uint8_t* vertices = nullptr;  // first vertex used
  UINT vertexCount = 0;                    // vertices from there on
  // Indexed draws: the index buffer's own bytes (2 or 4 a index) and, when
  // asked for, the indices relative to vertices.
  const std::uint8_t* rawIndices = nullptr;
  UINT indexCount = 0;
  unsigned indexSize = 0;
  std::vector<std::uint32_t> indices;
};

// D3DERR_INVALIDCALL unless a 24-byte stream is bound, not locked, the
// primitive is a list or strip and every vertex and index read lies inside
// its buffer (and, indexed, inside [minIndex, minIndex + numVertices)).
// Without copyIndices only the raw indices are given.
HRESULT resolveDraw(const DeviceState& state, bool indexed, D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                    UINT start, UINT primitiveCount, DrawSource& out, bool copyIndices = true);

}  // namespace platform
