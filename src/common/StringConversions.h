#pragma once

#include <cstdint>
#include <string>

#include "kestrune/platform/Api.h"

namespace kestrune {

// UTF-16 up to the first NUL, as UTF-8; null gives an empty string.
std::string bstrToString(platform::BSTR text);
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);
// Appends one code point (at most U+10FFFF) as UTF-8.
void appendUtf8(std::uint32_t code, std::string& out);
// File paths: on this platform the "ANSI" code page is UTF-8.
std::string utf16ToAnsi(const std::u16string& text);
// Same byte length and content; null copies as null; throws on allocation failure.
platform::BSTR bstrCopy(platform::BSTR text);

}  // namespace kestrune
