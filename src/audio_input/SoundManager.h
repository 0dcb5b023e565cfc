#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kestrune {

class Parcel;
class SoundApi;

// Every sound of the game: the fixed table of named samples loaded from the
// game pack, played, re-levelled and stopped by name.
class SoundManager {
public:
  struct Row {
    const char* name;
    const char* file;  // under "sound/" in the pack
    bool loops;
  };
  static const Row table[19];
  static constexpr std::uint32_t maxPlaybacks = 8;
  static constexpr int volumeOn = 40;  // global sample volume while sound is on

  // Loads the table in order and stops quietly at the first row that fails:
  // the rows after it stay silent, the game goes on.
  SoundManager(Parcel* pack, SoundApi& api);
  virtual ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  void play(const std::string& name, float volume, float rate);
  void setVolume(const std::string& name, float volume);
  void stop(const char* name);
  void stopAll();
  void setSoundOn(bool on);
  bool isSoundOn() const { return soundOn; }
  bool isLoaded(const std::string& name) const { return samples.count(name) != 0; }

private:
  void load(const Row& row);

  bool soundOn = true;
  Parcel* pack;  // not owned
  SoundApi& api;
  std::map<std::string, std::uint32_t> channels;  // first playback of each name
  std::map<std::string, std::uint32_t> samples;
};

}  // namespace kestrune
