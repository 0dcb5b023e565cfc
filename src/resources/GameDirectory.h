#pragma once

#include <memory>
#include <string>

#include "resources/BrowserProbe.h"

namespace kestrune {

// The per-user folder that holds the downloaded packs and the sound
// library: <local app data>/Ombrel/kestrune, or its sandboxed copy.
class GameDirectory {
public:
  static constexpr const char* folder = "/Ombrel/kestrune";
  static constexpr const char* dllFolder = "/dll";
  static constexpr const char* titleParcelFile = "/brinzel_title.par";
  static constexpr const char* gameParcelFile = "/brinzel_game.par";
  static constexpr const char* soundLibraryFile = "/bass.dll";

  GameDirectory();  // probes with the platform's browser probe
  explicit GameDirectory(std::unique_ptr<BrowserProbe> probe);
  virtual ~GameDirectory();

  // Works the folder out and creates it. A creation failure is swallowed
  // (resolved stays false, the next call tries again); a probe failure
  // passes on.
  void resolve();
  const std::string& gamePath();
  // gamePath() + "/dll", created on first use; failures throw.
  const std::string& dllDirectory();
  // Creates every missing folder of the path, parents first.
  static void createPath(const std::string& text);

  bool resolved = false;
  std::string path;
  std::string dllPath;
  std::u16string basePath;
  std::u16string effectivePath;

private:
  std::unique_ptr<BrowserProbe> browser;
};

}  // namespace kestrune
