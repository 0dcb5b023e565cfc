// The game's effects and music, synthesised.
#pragma once

#include <string_view>
#include <vector>

namespace brinzel::content
{

// Samples (mono, the table's rate) for a sound file name of the table.
std::vector<float> synthesise(std::string_view file);

} // namespace brinzel::content
