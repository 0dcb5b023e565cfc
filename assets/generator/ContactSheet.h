// Pages that show every picture at once, for people to look at.
#pragma once

#include "Image.h"

#include <string>
#include <utility>
#include <vector>

namespace brinzel::content {

// Writes contact_sheet_NN.png pages into the folder.
void writeContactSheets(const std::vector<std::pair<std::string, const Image*>>& pictures,
                        const std::string& folder);

} // namespace brinzel::content
