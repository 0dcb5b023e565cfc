#include "render/RenderFraction.h"

namespace kestrune {

float renderFraction = 0.0f;

}  // namespace kestrune
