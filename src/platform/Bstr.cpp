/*
 * Strings that carry their byte length in front of the text, so embedded NULs survive and the
 * length is read rather than scanned for. The two NUL bytes at the end are outside the stored
 * length. A handle has to go back through sysFreeString, because free needs the start of the
 * block, not the text pointer.
 */
#include <cstdlib>
#include <cstring>

#include "kestrune/platform/Api.h"

namespace platform {

// Layout: [uint32 byte length][text bytes][two NUL bytes]; the handle points
// at the text.
BSTR sysAllocStringByteLen(const char* bytes, std::uint32_t byteLength) {
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + byteLength + 2));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &byteLength, sizeof byteLength);
  char* text = block + sizeof(std::uint32_t);
  if (bytes != nullptr) {
    std::memcpy(text, bytes, byteLength);
  } else {
    std::memset(text, 0, byteLength);
  }
  text[byteLength] = 0;
  text[byteLength + 1] = 0;
  return reinterpret_cast<BSTR>(text);
}

// Three characters give a stored length of 6 and a block of 4 + 6 + 2 = 12 bytes.
BSTR sysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
  return sysAllocStringByteLen(reinterpret_cast<const char*>(text), length * 2);
}

BSTR sysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  std::uint32_t n = 0;
  while (text[n] != 0) ++n;
  return sysAllocStringLen(text, n);
}

void sysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

std::uint32_t sysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t n;
  std::memcpy(&n, reinterpret_cast<char*>(text) - sizeof(std::uint32_t), sizeof n);
  return n;
}

std::uint32_t sysStringLen(BSTR text) { return sysStringByteLen(text) / 2; }

}  // namespace platform
