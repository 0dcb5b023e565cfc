#pragma once

namespace kestrune {

// How one frame of a drawable is placed: the frame's pivot goes to (x, y),
// rotation (radians, clockwise on screen) then scale turn it about the pivot,
// and alpha/red/green/blue (0..1) tint it.
struct DrawParams {
  int frame = 0;
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.5f;
  float alpha = 1.0f;
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int blend = 0;  // 0 normal, 1 additive
};

static_assert(sizeof(DrawParams) == 48);

}  // namespace kestrune
