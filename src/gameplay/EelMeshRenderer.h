#pragma once

namespace brinzel {

class Eel;

// Draws one eel's ribbon; the manager calls it for every eel in list order.
class EelMeshRenderer {
public:
  virtual ~EelMeshRenderer() = default;
  // Sprites drawn so far must be flushed before the first eel.
  virtual void begin() = 0;
  virtual void render(Eel& eel, int tickCount, float fraction) = 0;
};

}  // namespace brinzel
