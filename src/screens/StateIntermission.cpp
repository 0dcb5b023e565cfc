#include "screens/StateIntermission.h"

namespace brinzel {

// Becomes current and tickable at once; the screen's own content comes later.
void StateIntermission::enter() { active = true; }

void StateIntermission::downloadFinished() { enter(); }

void StateIntermission::leave() {}

}  // namespace brinzel
