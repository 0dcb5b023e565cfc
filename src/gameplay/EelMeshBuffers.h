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
  // One texture holding the parts stacked along v: where a part lies in it
  // (v' = offset + v * scale). An eel whose parts are all in the stack is
  // drawn in one call as a triangle list, its colours before its overlay.
  struct Stack {
    platform::Texture* texture = nullptr;
    std::array<bool, 7> holds{};
    std::array<float, 7> offset{};
    std::array<float, 7> scale{};
  };

  // Throws KestruneException when the device cannot make a buffer.
  explicit EelMeshBuffers(platform::Device& device);

  // Locks, fills and draws both buffers for one eel; sets its vertexCount.
  // With a stack, the eel goes in one call instead of one per part.
  void render(Eel& eel, int tickCount, float fraction, const Textures& textures, const Stack* stack = nullptr);

  const EelMesh& lastMesh() const { return mesh; }
  platform::VertexBuffer* colourBuffer() const { return buffer1.get(); }
  platform::VertexBuffer* overlayBuffer() const { return buffer2.get(); }

private:
  bool drawStacked(int written, const Stack& stack);

  platform::Device& device;
  std::unique_ptr<platform::VertexBuffer> buffer1;
  std::unique_ptr<platform::VertexBuffer> buffer2;
  // Both layers as one triangle list; made on first use.
  std::unique_ptr<platform::VertexBuffer> list;
  EelMesh mesh;
};

}  // namespace brinzel
