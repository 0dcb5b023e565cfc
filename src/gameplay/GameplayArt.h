#pragma once

#include <array>

namespace kestrune {
class FrameSet;
class StackedTexture;
class Texture;
}  // namespace kestrune

namespace brinzel {

// The pictures gameplay draws with, filled in by the level art. Any entry may
// be null (tests, the demonstration); nothing is owned.
struct GameplayArt {
  const kestrune::FrameSet* bubble = nullptr;            // bubble.jpg 40 x 40
  const kestrune::FrameSet* bone = nullptr;              // bone.jpg 24 x 24
  const kestrune::FrameSet* popFont = nullptr;           // popfont.jpg 56 x 64
  const kestrune::FrameSet* popFontSmall = nullptr;      // popfont_small.jpg 28 x 32
  const kestrune::FrameSet* submarine = nullptr;         // submarine.jpg 62 x 74
  const kestrune::FrameSet* cursorHeavy = nullptr;       // cursor_heavy_torpedo.jpg
  const kestrune::FrameSet* cursorShark = nullptr;       // cursor_sharkshot.jpg
  const kestrune::FrameSet* cursorSpike = nullptr;       // cursor_spikeshot.jpg
  const kestrune::FrameSet* cursorSlowdown = nullptr;    // cursor_slowdown.jpg
  std::array<const kestrune::FrameSet*, 5> seashells{};  // by grade: seashell_4, _3, _2, _1, _5
  const kestrune::FrameSet* powerupSparkle = nullptr;    // powerup_sparkle.jpg 112 x 112
  const kestrune::FrameSet* depthCharge = nullptr;       // depthcharge.jpg 40 x 40
  const kestrune::FrameSet* vortex = nullptr;            // vortex.jpg 160 x 160
  const kestrune::FrameSet* torpedo = nullptr;           // torpedo.jpg 32 x 32
  const kestrune::FrameSet* heavyTorpedo = nullptr;      // heavy_torpedo.jpg 30 x 41
  const kestrune::FrameSet* sharkShot = nullptr;         // sharkshot.jpg 38 x 49
  const kestrune::FrameSet* spikeShot = nullptr;         // spikeshot.jpg 42 x 44

  // The eel ribbon's textures (moray_tex_*.jpg).
  struct EelTextures {
    const kestrune::Texture* head = nullptr;
    const kestrune::Texture* headOverlay = nullptr;
    const kestrune::Texture* headTail = nullptr;
    const kestrune::Texture* middle = nullptr;
    const kestrune::Texture* middleOverlay = nullptr;
    const kestrune::Texture* tail = nullptr;
    const kestrune::Texture* tailOverlay = nullptr;
    // All seven stacked in one texture, in EelTexture order, so that an
    // eel (its colours, then its overlay) is one draw call.
    const kestrune::StackedTexture* stack = nullptr;
  } eel;
};

}  // namespace brinzel
