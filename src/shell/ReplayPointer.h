#pragma once

namespace kestrune {

class DrawBuffer;

// The arrow drawn where a recorded player's pointer was while a replay
// plays: white with a dark rim, its tip at (x, y), over everything else.
// The pack has no pointer picture, so it is two untextured quads.
class ReplayPointer {
public:
  static void draw(DrawBuffer& buffer, int x, int y);
};

}  // namespace kestrune
