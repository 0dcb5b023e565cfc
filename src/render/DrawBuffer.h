#pragma once

#include <memory>

#include "kestrune/platform/Device.h"
#include "render/Quad.h"

namespace kestrune {

// Collects quads in one locked vertex buffer and draws them with as few
// indexed calls as possible: a batch ends when the texture, blending, blend
// mode or filter changes, when the buffer is full, or on flush().
class DrawBuffer {
public:
  // Vertices: 4,096 quads, as many as 16-bit indices reach. With 256 the
  // level's sway mesh alone (442 quads) split into two calls every frame.
  static constexpr int kCapacity = 16384;

  explicit DrawBuffer(platform::Device& device);
  ~DrawBuffer();
  DrawBuffer(const DrawBuffer&) = delete;
  DrawBuffer& operator=(const DrawBuffer&) = delete;

  void addQuad(const Quad& quad);
  void flush();

  int triangleCount() const { return triangles; }
  int flushCount() const { return drawCalls; }
  int quadCount() const { return quads; }
  int vertexCount() const { return vertices; }
  void resetStatistics() { triangles = drawCalls = quads = vertices = 0; }

private:
  void lockVertices(int line);

  platform::Texture* currentTexture = nullptr;
  std::unique_ptr<platform::VertexBuffer> vertexBuffer;
  std::unique_ptr<platform::IndexBuffer> indexBuffer;
  bool blendingOff = false;
  bool pointFilter = false;
  int queued = 0;
  int triangles = 0;
  int drawCalls = 0;
  int quads = 0;
  int vertices = 0;
  int blendMode = 0;
  Vertex* locked = nullptr;
  platform::Device& device;
};

}  // namespace kestrune
