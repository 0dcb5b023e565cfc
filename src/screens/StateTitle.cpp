#include "screens/StateTitle.h"

namespace brinzel {

// Becomes current and tickable at once; the screen's own content comes later.
void StateTitle::enter() { active = true; }

void StateTitle::downloadFinished() { enter(); }

void StateTitle::leave() {}

}  // namespace brinzel
