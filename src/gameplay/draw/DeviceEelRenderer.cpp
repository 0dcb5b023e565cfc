#include "gameplay/draw/DeviceEelRenderer.h"

#include "render/Graphics2D.h"
#include "render/StackedTexture.h"
#include "render/Texture.h"

#include <algorithm>

namespace brinzel {

DeviceEelRenderer::DeviceEelRenderer(platform::Device& device, kestrune::Graphics2D& graphics_,
                                     const GameplayArt::EelTextures& textures_, std::function<bool()> patterns_)
    : buffers(device), graphics(graphics_), textures(textures_), patterns(std::move(patterns_)) {}

void DeviceEelRenderer::begin() { graphics.flush(); }

void DeviceEelRenderer::end() { buffers.flush(); }

void DeviceEelRenderer::useStacks(bool use) { stacked = use; }

void DeviceEelRenderer::render(Eel& eel, int tickCount, float fraction) {
  // The stack, looked up per frame as the parts are.
  stack = EelMeshBuffers::Stack{};
  const kestrune::StackedTexture* from = textures.stack;
  // The seven plain parts at least; the patterned overlays where the pack has them.
  if (from && from->deviceTexture() && from->parts() >= 7) {
    stack.texture = from->deviceTexture();
    stack.patterned = patterns && patterns();
    for (std::size_t part = 0; part < std::min(stack.holds.size(), from->parts()); ++part) {
      stack.holds[part] = true;
      stack.offset[part] = from->vOffset(part);
      stack.scale[part] = from->vScale(part);
    }
  }
  // Looked up per frame: a texture gets its device copy when its group loads.
  auto device = [](const kestrune::Texture* t) { return t ? t->deviceTexture() : nullptr; };
  EelMeshBuffers::Textures set{};
  set[static_cast<std::size_t>(EelTexture::Head)] = device(textures.head);
  set[static_cast<std::size_t>(EelTexture::HeadOverlay)] = device(textures.headOverlay);
  set[static_cast<std::size_t>(EelTexture::HeadTail)] = device(textures.headTail);
  set[static_cast<std::size_t>(EelTexture::Middle)] = device(textures.middle);
  set[static_cast<std::size_t>(EelTexture::MiddleOverlay)] = device(textures.middleOverlay);
  set[static_cast<std::size_t>(EelTexture::Tail)] = device(textures.tail);
  set[static_cast<std::size_t>(EelTexture::TailOverlay)] = device(textures.tailOverlay);
  buffers.render(eel, tickCount, fraction, set, stacked ? &stack : nullptr);
}

}  // namespace brinzel
