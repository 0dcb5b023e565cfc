#include "screens/GameProgress.h"

// The two transition objects come from units that may not be in the tree
// yet; until they are, nothing can have created one.
#if __has_include("render/WaterMesh.h")
#include "render/WaterMesh.h"
#define BRINZEL_HAVE_WATER_MESH 1
#endif
#if __has_include("screens/LevelSign.h")
#include "screens/LevelSign.h"
#define BRINZEL_HAVE_LEVEL_SIGN 1
#endif

namespace brinzel {

void WaterMeshRelease::operator()([[maybe_unused]] kestrune::WaterMesh* mesh) const {
#ifdef BRINZEL_HAVE_WATER_MESH
  delete mesh;
#endif
}

void LevelSignRelease::operator()([[maybe_unused]] LevelSign* sign) const {
#ifdef BRINZEL_HAVE_LEVEL_SIGN
  delete sign;
#endif
}

}  // namespace brinzel
