#pragma once

#include <array>
#include <memory>

#include "gameplay/EelMesh.h"
#include "kestrune/platform/Device.h"

namespace brinzel {

class Eel;

// The pair of managed vertex buffers every eel refills and draws in turn.
class EelMeshBuffers {
public:
  static constexpr int vertexCapacity = 2048;
  using Textures = std::array<platform::Texture*, 7>;  // indexed by EelTexture

  // Throws KestruneException when the device cannot make a buffer.
  explicit EelMeshBuffers(platform::Device& device);

  // Locks, fills and draws both buffers for one eel; sets its vertexCount.
  void render(Eel& eel, int tickCount, float fraction, const Textures& textures);

  const EelMesh& lastMesh() const { return mesh; }
  platform::VertexBuffer* colourBuffer() const { return buffer1.get(); }
  platform::VertexBuffer* overlayBuffer() const { return buffer2.get(); }

private:
  platform::Device& device;
  std::unique_ptr<platform::VertexBuffer> buffer1;
  std::unique_ptr<platform::VertexBuffer> buffer2;
  EelMesh mesh;
};

}  // namespace brinzel
