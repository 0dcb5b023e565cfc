// The launch document on its way from the host to the game: the host writes
// its seed and sound choice into it, and the game reads the result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/I18n.h"
#include "host/LaunchDocument.h"
#include "shell/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte says which options the host was given.
  const std::uint8_t options = data[0];
  const std::optional<int> seed =
      (options & 1) ? std::optional<int>(static_cast<int>(options) * 7919 - 1000000) : std::nullopt;
  const std::optional<int> sfx = (options & 2) ? std::optional<int>((options >> 2) % 3) : std::nullopt;
  const std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string written;
  try {
    written = brinzel::host::applyGameData(document, seed, sfx);
  } catch (const std::runtime_error&) {
    return 0;
  }
  const kestrune::GameData game = kestrune::GameData::read(written);
  if (seed && game.seed != *seed) __builtin_trap();  // what the host wrote is what the game reads
  kestrune::I18n texts(written);
  (void)texts.lookup("downloading");
  (void)texts.format("downloading", {"42"});
  return 0;
}
