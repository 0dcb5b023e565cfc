#pragma once

#include <optional>
#include <string>

namespace brinzel::host {

// Writes the host's seed, sound switch and screen mode ("fullscreen" 1 or 0)
// into the "gamedata" element of the game's XML document, adding the element
// if the document has none. Throws std::runtime_error when the document is
// not well-formed XML.
std::string applyGameData(const std::string& xml, std::optional<int> seed, std::optional<int> sfx,
                          std::optional<bool> fullScreen = std::nullopt);

}  // namespace brinzel::host
