#include "gameplay/draw/DeviceEelRenderer.h"

#include "render/Graphics2D.h"
#include "render/StackedTexture.h"
#include "render/Texture.h"

namespace brinzel {

DeviceEelRenderer::DeviceEelRenderer(platform::Device& device, kestrune::Graphics2D& graphics_,
                                     const GameplayArt::EelTextures& textures_)
    : buffers(device), graphics(graphics_), textures(textures_) {}

void DeviceEelRenderer::begin() { graphics.flush(); }

void DeviceEelRenderer::useStacks(bool use) { stacked = use; }

void DeviceEelRenderer::render(Eel& eel, int tickCount, float fraction) {
  // The stacks, looked up per frame as the parts are.
  auto stack = [](const kestrune::StackedTexture* from, std::initializer_list<EelTexture> parts,
                  EelMeshBuffers::Stack& out) {
    out = EelMeshBuffers::Stack{};
    if (!from || !from->deviceTexture() || from->parts() != parts.size()) return;
    out.texture = from->deviceTexture();
    std::size_t i = 0;
    for (EelTexture part : parts) {
      const auto at = static_cast<std::size_t>(part);
      out.holds[at] = true;
      out.offset[at] = from->vOffset(i);
      out.scale[at] = from->vScale(i);
      ++i;
    }
  };
  stack(textures.colourStack, {EelTexture::Head, EelTexture::HeadTail, EelTexture::Middle, EelTexture::Tail},
        colourStack);
  stack(textures.overlayStack, {EelTexture::HeadOverlay, EelTexture::MiddleOverlay, EelTexture::TailOverlay},
        overlayStack);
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
  buffers.render(eel, tickCount, fraction, set, stacked ? &colourStack : nullptr, stacked ? &overlayStack : nullptr);
}

}  // namespace brinzel
