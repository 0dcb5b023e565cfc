#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

// Pure UTF-8 and UTF-16 conversions: no platform call, so the headless
// verifier links them without the platform library.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);
// Appends one code point (at most U+10FFFF) as UTF-8.
void appendUtf8(std::uint32_t code, std::string& out);
// File paths: on this platform the "ANSI" code page is UTF-8.
std::string utf16ToAnsi(const std::u16string& text);

}  // namespace kestrune
