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
  // One texture holding several of the parts stacked along v: where a part
  // lies in it (v' = offset + v * scale). A layer whose parts are all in
  // its stack is drawn in one call as a triangle list.
  struct Stack {
    platform::Texture* texture = nullptr;
    std::array<bool, 7> holds{};
    std::array<float, 7> offset{};
    std::array<float, 7> scale{};
  };

  // Throws KestruneException when the device cannot make a buffer.
  explicit EelMeshBuffers(platform::Device& device);

  // Locks, fills and draws both buffers for one eel; sets its vertexCount.
  // With stacks, each layer goes in one call instead of one per part.
  void render(Eel& eel, int tickCount, float fraction, const Textures& textures, const Stack* colourStack = nullptr,
              const Stack* overlayStack = nullptr);

  const EelMesh& lastMesh() const { return mesh; }
  platform::VertexBuffer* colourBuffer() const { return buffer1.get(); }
  platform::VertexBuffer* overlayBuffer() const { return buffer2.get(); }

private:
  bool drawStacked(platform::VertexBuffer& list, const std::vector<EelVertex>& vertices,
                   const std::vector<EelDraw>& draws, int written, const Stack& stack);

  platform::Device& device;
  std::unique_ptr<platform::VertexBuffer> buffer1;
  std::unique_ptr<platform::VertexBuffer> buffer2;
  // The stacked layers as triangle lists; made on first use.
  std::unique_ptr<platform::VertexBuffer> list1;
  std::unique_ptr<platform::VertexBuffer> list2;
  EelMesh mesh;
};

}  // namespace brinzel
