#include "screens/StateGame.h"

namespace brinzel {

// Becomes current and tickable at once; the screen's own content comes later.
void StateGame::enter() { active = true; }

void StateGame::downloadFinished() { enter(); }

void StateGame::leave() {}

}  // namespace brinzel
