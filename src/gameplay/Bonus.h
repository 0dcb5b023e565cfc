/*
 * Declares the common state and behaviour of things that drop through the water. Subclasses supply
 * a name and may replace the movement, drawing, points and duration.
 */
#pragma once

#include <string>

#include "common/IFloat.h"

namespace kestrune {
class FrameSet;
}

namespace brinzel {

class SpriteDrawer;

// Something dropping through the water: seashells and power-ups to catch,
// and the two hazards.
class Bonus {
public:
  Bonus(int x, int y, const kestrune::FrameSet* picture, float rotation);
  virtual ~Bonus() = default;

  virtual void update(int tick);
  virtual void render(SpriteDrawer& drawer, float fraction) const;
  virtual std::string name() const = 0;
  virtual int duration() const { return 0; }
  virtual int points() const { return 0; }
  virtual bool collectible() const { return true; }

  bool hazard = false;
  bool pending = false;
  bool alive = true;
  bool firstUpdate = true;
  // Tick at which the fade-in ends; -1 until fadeIn is first called.
  int fadeInEnd = -1;
  int x, y;
  // Position in 1/65536 pixel; x and y are derived from it.
  int xFixed, yFixed;
  int vx = 0, vy = 0;
  // Added to vy per tick, about 0.4 pixel.
  int gravity = 26214;
  float rotation;
  kestrune::IFloat rotationAnim, xAnim, alphaAnim, yAnim;
  const kestrune::FrameSet* sparklePicture = nullptr;
  const kestrune::FrameSet* picture;
  int age = 0;

protected:
  float fadeIn(int tick);
  void syncPosition();
};

}  // namespace brinzel
