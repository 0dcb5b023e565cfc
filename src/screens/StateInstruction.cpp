#include "screens/StateInstruction.h"

namespace brinzel {

// Becomes current and tickable at once; the screen's own content comes later.
void StateInstruction::enter() { active = true; }

void StateInstruction::downloadFinished() { enter(); }

void StateInstruction::leave() {}

}  // namespace brinzel
