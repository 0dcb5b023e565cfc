/*
 * Animates the sign in two phases: update() drops it with growing speed until it reaches the water
 * line, then makes it follow the height passed in, rock and play the splash once. The draw methods
 * read that state without changing it.
 */
#include "screens/LevelSign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/RenderFraction.h"
#include "screens/GameProgress.h"
#include "screens/LevelArt.h"

namespace brinzel {

namespace {
constexpr int waterLine = 310;
constexpr int splashFrames = 19;
}  // namespace

LevelSign::LevelSign(GameProgress* progress, LevelArt* art)
    : index(progress != nullptr ? progress->level : 0),
      phase(static_cast<float>(std::numbers::pi / 2.0)),
      progress(progress),
      art(art) {
  drawnX.reset(static_cast<float>(x));
  drawnY.reset(static_cast<float>(y));
}

void LevelSign::update(int height) {
  if (!landed) {
    if (y >= waterLine) {
      landed = true;
      splash = -1;
    } else {
      // The steps are 3, 5, 7 and so on: from -40 the sign is at 283 after 17 updates and is
      // stopped at 310 by the 18th. The 19th marks it landed.
      y = std::min(waterLine, y + fallSpeed);
      fallSpeed += 2;
    }
    rotation.set(0.0f);
  }
  if (landed) {
    if (splash < splashFrames) splash += 1;
    y = height;
    // phase starts at pi/2, where the cosine is near 0, so the rocking begins almost upright.
    rotation.set(std::cos(phase * 0.95f) * 0.07f);
    phase += 0.045f;
  }
  drawnX.set(static_cast<float>(x));
  drawnY.set(static_cast<float>(y));
}

float LevelSign::opacityAt(float drawnYValue) {
  // Invisible above 10 and opaque from 110 on; a height of 60 gives 0.5.
  if (drawnYValue < 10.0f) return 0.0f;
  return std::min(1.0f, (drawnYValue - 10.0f) / 100.0f);
}

void LevelSign::renderSign() const {
  if (art == nullptr || index < 0 || index >= static_cast<int>(art->levelSigns.size())) return;
  const kestrune::FrameSet* sign = art->levelSigns[static_cast<std::size_t>(index)];
  const float fraction = kestrune::renderFraction;
  const float atY = drawnY.at(fraction);
  const float alpha = opacityAt(atY);
  if (sign == nullptr || alpha <= 0.0f) return;
  kestrune::DrawParams p;
  p.x = static_cast<float>(static_cast<int>(drawnX.at(fraction)));
  p.y = static_cast<float>(static_cast<int>(atY));
  p.rotation = rotation.at(fraction);
  p.alpha = alpha;
  sign->draw(p);
}

void LevelSign::renderSplash() const {
  // Frame 19 is the end of the animation: nothing left to show.
  if (art == nullptr || art->splash == nullptr || splash < 0 || splash >= art->splash->frameCount()) return;
  kestrune::DrawParams p;
  p.frame = splash;
  p.x = 360.0f;
  p.y = 330.0f;
  art->splash->draw(p);
}

}  // namespace brinzel
