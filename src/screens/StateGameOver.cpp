#include "screens/StateGameOver.h"

namespace brinzel {

// Becomes current and tickable at once; the screen's own content comes later.
void StateGameOver::enter() { active = true; }

void StateGameOver::downloadFinished() { enter(); }

void StateGameOver::leave() {}

}  // namespace brinzel
