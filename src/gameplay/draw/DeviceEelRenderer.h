#pragma once

#include <functional>

#include "gameplay/EelMeshBuffers.h"
#include "gameplay/EelMeshRenderer.h"
#include "gameplay/GameplayArt.h"

namespace kestrune {
class Graphics2D;
}

namespace brinzel {

// Draws eels through the device with the level art's eel textures, after
// flushing the sprites drawn so far so that they lie underneath.
class DeviceEelRenderer : public EelMeshRenderer {
public:
  // Creates the two vertex buffers; throws KestruneException if it cannot.
  // patterns, asked every frame: whether each colour shows its pattern (the
  // stacked texture's patterned overlays; the per-part draws have none).
  DeviceEelRenderer(platform::Device& device, kestrune::Graphics2D& graphics, const GameplayArt::EelTextures& textures,
                    std::function<bool()> patterns = {});

  void begin() override;
  void render(Eel& eel, int tickCount, float fraction) override;
  void end() override;
  // The eels from begin() to end() in one draw through the stacked texture
  // (the default), or each eel in a draw per part through the separate
  // textures.
  void useStacks(bool use);

private:
  EelMeshBuffers buffers;
  kestrune::Graphics2D& graphics;
  GameplayArt::EelTextures textures;
  EelMeshBuffers::Stack stack;
  std::function<bool()> patterns;
  bool stacked = true;
};

}  // namespace brinzel
