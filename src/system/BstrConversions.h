#pragma once

#include <string>

#include "kestrune/platform/Api.h"

namespace kestrune {

// UTF-16 up to the first NUL, as UTF-8; null gives an empty string.
std::string bstrToString(platform::BSTR text);
// Same byte length and content; null copies as null; throws on allocation failure.
platform::BSTR bstrCopy(platform::BSTR text);

}  // namespace kestrune
