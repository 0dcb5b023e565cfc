// The eel's ribbon as the game lays it along the path: a segment every 32
// pixels, 42.4 pixels across. The ribbon textures are drawn to these sizes
// and the previews lay them out the same.
#pragma once

namespace brinzel::content::eelRibbon
{

inline constexpr double segmentLength = 32;
inline constexpr double width = 42.4;

} // namespace brinzel::content::eelRibbon
