/*
 * Defines the constructor and destructor where both owned types are complete.
 */
#include "screens/GameProgress.h"

#include "render/WaterMesh.h"
#include "screens/LevelSign.h"

namespace brinzel {

GameProgress::GameProgress() = default;

GameProgress::~GameProgress() = default;

}  // namespace brinzel
