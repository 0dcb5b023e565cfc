#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrune {

class Parcel;
class SoundApi;

// Every sound of the game: the fixed table of named samples read from the
// game pack, played, re-levelled and stopped by name. A sample is decoded
// when it is first played, not while the game waits to start, and never
// while no sound can be heard (no output device).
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

  // Reads the table in order and stops quietly at the first row missing
  // from the pack: the rows after it stay silent, the game goes on. A row
  // that does not decode when first played stays silent on its own.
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
  // Whether anything can be heard: false on a silent device, where no
  // sample is decoded.
  void setAvailable(bool available) { this->available = available; }
  // Read from the pack and not failed: the name plays once asked.
  bool isPlayable(const std::string& name) const { return samples.count(name) != 0 || pending.count(name) != 0; }
  // Decoded by the library.
  bool isLoaded(const std::string& name) const { return samples.count(name) != 0; }

private:
  struct Pending {
    bool loops = false;
    std::vector<unsigned char> bytes;
  };
  void read(const Row& row);
  // The decoded sample of name, decoding it now if it waits; 0 if none.
  std::uint32_t sampleFor(const std::string& name);

  bool soundOn = true;
  bool available = true;
  std::map<std::string, Pending> pending;  // read, not decoded yet
  Parcel* pack;                            // not owned
  SoundApi& api;
  std::map<std::string, std::uint32_t> channels;  // first playback of each name
  std::map<std::string, std::uint32_t> samples;
};

}  // namespace kestrune
