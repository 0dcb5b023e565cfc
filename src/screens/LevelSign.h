#pragma once

#include "common/IFloat.h"

namespace brinzel {

class LevelArt;
struct GameProgress;

// The next level's sign: it drops into the water on the intermission map,
// splashes, and rocks on the surface; the next level's intro carries it up
// and out of view.
class LevelSign {
public:
  LevelSign(GameProgress* progress, LevelArt* art);
  virtual ~LevelSign() = default;

  // height: the water line the landed sign floats on.
  void update(int height);
  void renderSign() const;
  void renderSplash() const;

  // Opacity of the sign at a drawn height: it fades in while dropping.
  static float opacityAt(float drawnY);

  bool landed = false;
  kestrune::IFloat drawnX;
  kestrune::IFloat drawnY;
  kestrune::IFloat rotation;
  int x = 370;
  int y = -40;
  int fallSpeed = 3;
  int index;  // the sign of the level about to start
  int splash = 19;
  float phase;
  GameProgress* progress;
  LevelArt* art;
};

}  // namespace brinzel
