#pragma once

#include <optional>
#include <string>

namespace brinzel::host {

// The player's choices as the host keeps them between runs.
struct Choices {
  std::optional<bool> soundOn;
  std::optional<bool> fullScreen;
  std::optional<bool> patterns;  // the eel colours' patterns
  bool operator==(const Choices&) const = default;
};

// A small text file of the choices in the host's configuration folder,
// replaced whole on every save so that a crash never leaves half of it.
class RememberedChoices {
public:
  // folder: where the file lives; empty: nothing is remembered.
  explicit RememberedChoices(std::string folder);
  // $XDG_CONFIG_HOME/brinzel, else ~/.config/brinzel; empty without either.
  static std::string defaultFolder();

  // What the file says; lines it does not understand are left out.
  Choices load() const;
  // Writes a temporary file beside the real one, then renames it over.
  bool save(const Choices& choices) const;
  std::string path() const;
  // The process is about to end at once: waits for a save in progress to
  // finish and refuses every later one, so none is cut off halfway.
  static void stopSaving();

  static Choices parse(const std::string& text);
  static std::string format(const Choices& choices);

private:
  std::string folder;
};

}  // namespace brinzel::host
