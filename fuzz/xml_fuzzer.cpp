// The host's XML document as the game reads it: the "gamedata" settings
// and the "text" table with its lookups, from UTF-8 and from a BSTR.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/I18n.h"
#include "system/BstrConversions.h"
#include "kestrune/platform/Api.h"
#include "shell/GameData.h"

namespace {

void readDocument(const std::string& document) {
  kestrune::GameData data = kestrune::GameData::read(document);
  (void)data;
  kestrune::I18n texts(document);
  for (const char* id : {"downloading", "quit_game", "current_score", "", "{0}"}) {
    (void)texts.lookup(id);
    (void)texts.format(id, {"42", "{0}", "{1}{1}", ""});
    (void)texts.format(id, {});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string document(reinterpret_cast<const char*>(data), size);
  readDocument(document);
  // The host hands the document over as UTF-16.
  platform::BSTR wide =
      platform::sysAllocStringByteLen(document.data(), static_cast<std::uint32_t>(size & ~std::size_t{1}));
  if (wide != nullptr) {
    readDocument(kestrune::bstrToString(wide));
    platform::sysFreeString(wide);
  }
  return 0;
}
