#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gameplay/EelMesh.h"
#include "kestrune/platform/Device.h"

namespace brinzel {

class Eel;

// The pair of managed vertex buffers every eel refills in turn, and the
// triangle list the stacked eels are gathered into.
class EelMeshBuffers {
public:
  static constexpr int vertexCapacity = 2048;
  using Textures = std::array<platform::Texture*, 7>;  // indexed by EelTexture
  // The colour-blind mode's overlays: for the head's, the middle's and the
  // tail's overlay in turn, one for each colour of the eel's palette.
  static constexpr std::size_t patternCount = 5;
  static constexpr std::size_t stackParts = 7 + 3 * patternCount;
  // The stack's part of an overlay with the pattern of the palette colour
  // `pattern`, or the part itself for other textures.
  static std::size_t patternedPart(EelTexture texture, std::size_t pattern);
  // One texture holding the parts stacked along v: where a part lies in it
  // (v' = offset + v * scale): the seven of EelTexture, then the patterned
  // overlays. An eel whose parts are all in the stack goes into a triangle
  // list, its colours before its overlay. With patterned set, each
  // segment's overlay is the one of its colour where the stack has it.
  struct Stack {
    platform::Texture* texture = nullptr;
    std::array<bool, stackParts> holds{};
    std::array<float, stackParts> offset{};
    std::array<float, stackParts> scale{};
    bool patterned = false;
  };

  // Throws KestruneException when the device cannot make a buffer.
  explicit EelMeshBuffers(platform::Device& device);

  // Locks and fills both buffers for one eel and sets its vertexCount. With
  // a stack, its triangles follow those of the stacked eels before it, and
  // flush() draws them all in one call; an eel the stack cannot draw first
  // flushes those and is then drawn per part, so the eels keep their order.
  void render(Eel& eel, int tickCount, float fraction, const Textures& textures, const Stack* stack = nullptr);
  // Draws the triangles gathered since the last flush (if any) in one call.
  void flush();

  const EelMesh& lastMesh() const { return mesh; }
  platform::VertexBuffer* colourBuffer() const { return buffer1.get(); }
  platform::VertexBuffer* overlayBuffer() const { return buffer2.get(); }

private:
  bool gather(int written, const Stack& stack);
  void setStates();

  platform::Device& device;
  std::unique_ptr<platform::VertexBuffer> buffer1;
  std::unique_ptr<platform::VertexBuffer> buffer2;
  // The gathered eels as one triangle list; made on first use, remade
  // larger when they do not fit.
  std::unique_ptr<platform::VertexBuffer> list;
  std::size_t listVertices = 0;
  std::vector<EelVertex> gathered;
  platform::Texture* gatheredTexture = nullptr;
  EelMesh mesh;
};

}  // namespace brinzel
