#pragma once

#include <string>

#include "common/IFloat.h"

namespace brinzel {

// A rising score number (and chain count) where points were earned.
struct ScorePopup {
  float x = 0.0f;
  float y = 0.0f;
  int life = 0;
  kestrune::IFloat xAnim;
  kestrune::IFloat yAnim;
  kestrune::IFloat alphaAnim;
  float vy = -2.0f;
  std::string comboText;
  std::string pointsText;
};

}  // namespace brinzel
