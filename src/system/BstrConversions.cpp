/*
 * Turns BSTR text into UTF-8 and makes duplicates that the caller then owns.
 */
#include "system/BstrConversions.h"

#include <cstdint>
#include <new>

#include "common/Utf8.h"

namespace kestrune {

std::string bstrToString(platform::BSTR text) {
  if (text == nullptr) return {};
  std::u16string s;
  std::uint32_t length = platform::sysStringLen(text);
  for (std::uint32_t i = 0; i < length && text[i] != 0; ++i) s += text[i];
  return utf16ToUtf8(s);
}

platform::BSTR bstrCopy(platform::BSTR text) {
  if (text == nullptr) return nullptr;
  // Copying by byte length keeps embedded NULs and an odd last byte, which a terminator or a
  // character count would lose.
  platform::BSTR copy =
      platform::sysAllocStringByteLen(reinterpret_cast<const char*>(text), platform::sysStringByteLen(text));
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

}  // namespace kestrune
