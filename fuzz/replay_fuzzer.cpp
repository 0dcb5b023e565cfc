// brinzel-replay's reader: host event logs and bare playData texts come from
// players' machines, so any bytes must end in a verdict, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/PlayLogReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  brinzel::replay::PlayLogReader reader;
  brinzel::replay::RecordedGame game;
  if (!reader.read(text, game)) {
    // A failure names a line of the input (or the whole of it).
    if (reader.error().reason.empty() || reader.error().line < 0) __builtin_trap();
  } else if (game.samples.empty() && !game.quit) {
    __builtin_trap();
  }
  return 0;
}
