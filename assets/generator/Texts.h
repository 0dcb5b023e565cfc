// The localised documents the host hands to the game.
#pragma once

#include <string>
#include <string_view>

namespace brinzel::content
{

// The whole UTF-8 XML document for a language code of the content table.
std::string localisedDocument(std::string_view language);
// Escapes &, <, > and quotes for XML text and attributes.
std::string xmlEscape(std::string_view text);

} // namespace brinzel::content
