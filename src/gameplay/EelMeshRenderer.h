#pragma once

namespace brinzel {

class Eel;

// Draws the eels' ribbons: the manager calls begin(), render() for every
// eel in list order, then end().
class EelMeshRenderer {
public:
  virtual ~EelMeshRenderer() = default;
  // Sprites drawn so far must be flushed before the first eel.
  virtual void begin() = 0;
  virtual void render(Eel& eel, int tickCount, float fraction) = 0;
  // Whatever render() has held back must be drawn by the time this returns.
  virtual void end() = 0;
};

}  // namespace brinzel
