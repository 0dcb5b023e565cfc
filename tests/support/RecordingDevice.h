// A Device for tests: records every call with its arguments, keeps buffer,
// texture and surface contents in memory, reports the caps a test sets and
// fails chosen calls with chosen codes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/Device.h"

namespace platform {

struct DeviceCall {
  std::string name;               // "setRenderState", "lock", "unlockRect", ...
  std::vector<std::string> args;  // readable values, e.g. "D3DRS_ZENABLE", "1", "tex#2"
  HRESULT result = D3D_OK;
  std::string text() const;  // "name(a, b, c)"
};

struct DrawnVertex {
  float x, y, z;
  D3DCOLOR diffuse;
  float u, v;
};

// One draw call as the device saw it: the states in force and the vertices
// and indices it consumed.
struct DrawRecord {
  bool indexed = false;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  Texture* texture = nullptr;
  int textureId = 0;  // 0: none
  bool alphaBlend = true;
  DWORD srcBlend = D3DBLEND_SRCALPHA;
  DWORD destBlend = D3DBLEND_INVSRCALPHA;
  DWORD magFilter = D3DTEXF_LINEAR;
  DWORD minFilter = D3DTEXF_LINEAR;
  std::vector<DrawnVertex> vertices;   // in index order for indexed draws
  std::vector<std::uint32_t> indices;  // as read from the index buffer
};

class RecordingDevice : public Device {
public:
  RecordingDevice();
  ~RecordingDevice() override;

  // ---- set-up by the test ----
  D3DCAPS& caps() { return caps_; }
  D3DDISPLAYMODE& displayMode() { return mode_; }
  // The next call of that name (device or resource call) returns code and
  // does nothing else.
  void failNext(const std::string& name, HRESULT code);
  // The n-th (1-based, counted from now) call of that name fails.
  void failNth(const std::string& name, int n, HRESULT code);
  // Every call of that name fails until cleared.
  void failAlways(const std::string& name, HRESULT code);
  void clearFailures();
  // What testCooperativeLevel answers when no failure is armed.
  void setCooperativeLevel(HRESULT code) { cooperative_ = code; }

  // ---- what happened ----
  const std::vector<DeviceCall>& calls() const { return calls_; }
  std::vector<DeviceCall> callsNamed(const std::string& name) const;
  std::vector<std::string> callNames() const;
  const std::vector<DrawRecord>& draws() const { return draws_; }
  void clearRecord();
  int countOf(const std::string& name) const;

  DWORD renderState(D3DRENDERSTATETYPE s) const;
  DWORD stageState(D3DTEXTURESTAGESTATETYPE t) const;
  D3DMATRIX transform(D3DTRANSFORMSTATETYPE t) const;
  const D3DPRESENT_PARAMETERS& lastReset() const { return lastReset_; }
  int liveResources() const;
  int resourceId(const Resource* r) const;  // 0 if unknown
  // Contents kept for a resource (whole level 0 for textures, tight rows).
  std::vector<std::uint8_t> contents(const Resource* r) const;

  // ---- Device ----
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

  struct Impl;  // shared with the resources it makes

private:
  std::unique_ptr<Impl> impl_;
  D3DCAPS caps_;
  D3DDISPLAYMODE mode_;
  HRESULT cooperative_ = D3D_OK;
  std::vector<DeviceCall> calls_;
  std::vector<DrawRecord> draws_;
  D3DPRESENT_PARAMETERS lastReset_;
};

}  // namespace platform
