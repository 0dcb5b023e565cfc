// The host's input script: parsed, then run against a stand-in window over
// a stretch of game time with a few events seen.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/HostScript.h"

namespace {

struct Target : brinzel::host::HostScript::Target {
  void move(int, int) override {}
  void button(int, bool) override {}
  void screenshot(const std::string& path) override {
    if (path.empty()) __builtin_trap();  // the parser lets no empty path through
  }
  void quit() override {}
  void close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brinzel::host::HostScript;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    HostScript script = HostScript::parse(in, "fuzz");
    if (script.all().size() > HostScript::maxCommands) __builtin_trap();
    Target target;
    // "gameStart" once at 100 ms, "playData" every 700 ms.
    auto seen = [](const std::string& name, int occurrence) -> std::optional<double> {
      if (name == "gameStart") return occurrence == 1 ? std::optional<double>(100.0) : std::nullopt;
      if (name == "playData" && occurrence >= 1 && occurrence <= 50) return 700.0 * occurrence;
      return std::nullopt;
    };
    // A minute of game time in uneven steps, as frames come.
    for (double now = 0; now < 60000 && !script.finished(); now += 97.0 + (now > 5000 ? 400.0 : 0.0))
      script.run(now, seen, target);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
