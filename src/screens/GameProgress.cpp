#include "screens/GameProgress.h"

#include "render/WaterMesh.h"
#include "screens/LevelSign.h"

namespace brinzel {

// The record only forward-declares the two transition objects it owns, so
// their deletion lives here.
void WaterMeshRelease::operator()(kestrune::WaterMesh* mesh) const { delete mesh; }

void LevelSignRelease::operator()(LevelSign* sign) const { delete sign; }

}  // namespace brinzel
