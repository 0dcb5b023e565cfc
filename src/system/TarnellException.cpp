/*
 * Builds an error text from a source path, a line and a message, and holds it as a BSTR that each
 * object owns alone. Copies duplicate the text and the destructor frees it.
 */
#include "system/TarnellException.h"

#include <new>

#include "common/Utf8.h"
#include "system/BstrConversions.h"

namespace kestrune {
namespace {

platform::BSTR allocate(const std::u16string& text) {
  platform::BSTR result = platform::sysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
  if (result == nullptr) throw std::bad_alloc();
  return result;
}

}  // namespace

TarnellException::TarnellException(const char* path, int line, const std::string& message)
    : text(allocate(
          utf8ToUtf16(std::string(path == nullptr ? "" : path) + " line " + std::to_string(line) + " : " + message))) {}

TarnellException::TarnellException(const TarnellException& other)
    : reserved(other.reserved), errorCode(other.errorCode), text(bstrCopy(other.text)) {}

TarnellException& TarnellException::operator=(const TarnellException& other) {
  if (this != &other) {
    // Copied before the old text is freed, so an allocation failure throws with this object
    // unchanged.
    platform::BSTR copy = bstrCopy(other.text);
    platform::sysFreeString(text);
    text = copy;
    errorCode = other.errorCode;
  }
  return *this;
}

TarnellException::~TarnellException() { platform::sysFreeString(text); }

platform::BSTR TarnellException::textBSTR() const { return bstrCopy(text); }

// The ANSI code page is UTF-8 here.
std::string TarnellException::message() const { return bstrToString(text); }

}  // namespace kestrune
