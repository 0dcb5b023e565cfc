/*
 * Keeps named sounds in two stages: the constructor copies the encoded bytes from the pack into a
 * pending map, and the first play() of a name has the sound library decode them into a sample
 * handle. From then on the handle serves playing and stopping, while a separate map remembers one
 * channel per name for later volume changes. The sound library is borrowed by reference and is
 * still called in the destructor, so it must outlive this object.
 */
#include "audio_input/SoundManager.h"

#include <algorithm>
#include <exception>

#include "audio_input/SoundApi.h"
#include "resources/Parcel.h"
#include "common/KestruneException.h"
#include "kestrune/KsndApi.h"

namespace kestrune {

const SoundManager::Row SoundManager::table[19] = {
    {"intro", "brinzel_intro#2.ogg", false},
    {"game_end", "brinzel_game_end#1.ogg", false},
    {"level_over", "brinzel_level_complete#1.ogg", false},
    {"ingame_loop", "brinzel_loop#1.ogg", true},
    {"pickup", "bonus_collected#2.ogg", false},
    {"bubble", "bubble_created#1.ogg", false},
    {"depth_charge", "depth_charge_explosion#1.ogg", false},
    {"eel_contract", "eel_contracting#2.ogg", false},
    {"eel_dead", "eel_dead#1.ogg", false},
    {"heavy_shot", "heavy_torpedo_shot#1.ogg", false},
    {"hit_bubble", "hit_bubble_obstacle#1.ogg", false},
    {"hit_eel0", "hit_eel#9.ogg", false},
    {"hit_eel1", "hit_eel#10.ogg", false},
    {"hit_eel2", "hit_eel#11.ogg", false},
    {"shark_attack", "shark_attack#2.ogg", false},
    {"destroyed", "sub_destroyed#3.ogg", false},
    {"low_time", "time_warning#1.ogg", false},
    {"shot", "torpedo_shot_launch#4.ogg", false},
    {"vortex", "vortex#5.ogg", false},
};

namespace {
// Turns a 0..1 level into whole percent, dropping the fraction before clamping: 0.756 gives 75,
// 1.5 gives 100 and -0.2 gives 0.
int percent(float volume) { return std::clamp(static_cast<int>(volume * 100.0f), 0, 100); }
}  // namespace

SoundManager::SoundManager(Parcel* pack, SoundApi& api) : pack(pack), api(api) {
  try {
    for (const Row& row : table) read(row);
    api.setConfig(ksnd::optionSampleVolume, volumeOn);
  } catch (const KestruneException&) {
    // Dropped on purpose: the sounds read so far play, the rest stay silent.
  } catch (const std::exception&) {
  }
}

SoundManager::~SoundManager() {
  for (auto& [name, sample] : samples) api.sampleFree(sample);
  samples.clear();
  channels.clear();
}

void SoundManager::read(const Row& row) {
  const std::string file = row.file;
  // With no pack the first row throws, the constructor catches it, and the object exists with
  // nothing to play.
  if (pack == nullptr) throw KestruneException("SoundManager", 136, "no pack for sound " + file);
  DataBuffer<unsigned char> bytes = pack->read("sound/" + file);
  if (bytes.size() == 0) throw KestruneException("SoundManager", 136, "Failed to load sound " + file);
  Pending& entry = pending[row.name];
  entry.loops = row.loops;
  entry.bytes.assign(bytes.data(), bytes.data() + bytes.size());
}

std::uint32_t SoundManager::sampleFor(const std::string& name) {
  auto found = samples.find(name);
  if (found != samples.end()) return found->second;
  auto waiting = pending.find(name);
  // While no sound can be heard the bytes stay pending, so a play() after setAvailable(true) can
  // still decode them.
  if (waiting == pending.end() || !available) return 0;
  const Pending& entry = waiting->second;
  const std::uint32_t flags = ksnd::sampleOverrideOldest | (entry.loops ? ksnd::sampleLoop : 0);
  const std::uint32_t sample =
      api.sampleLoad(entry.bytes.data(), static_cast<std::uint32_t>(entry.bytes.size()), maxPlaybacks, flags);
  // The library keeps what it needs; a sample that does not decode stays silent.
  pending.erase(waiting);
  // A failed decode leaves the name in neither map, so isPlayable() turns false and it is not
  // tried again.
  if (sample != 0) samples.emplace(name, sample);
  return sample;
}

void SoundManager::play(const std::string& name, float volume, float rate) {
  const std::uint32_t sample = sampleFor(name);
  if (sample == 0) return;
  std::uint32_t channel = api.sampleGetChannel(sample, false);
  if (channel == 0) return;
  std::uint32_t frequency = 0;
  api.channelGetAttributes(channel, &frequency, nullptr, nullptr);
  channels.emplace(name, channel);  // keeps the first playback's channel
  api.channelPlay(channel, false);
  // The rate scales the frequency the channel reports: 44100 at rate 1.5 becomes 66150.
  api.channelSetAttributes(channel, static_cast<int>(static_cast<float>(frequency) * rate), percent(volume), 0);
}

void SoundManager::setVolume(const std::string& name, float volume) {
  auto found = channels.find(name);
  if (found == channels.end()) return;
  std::uint32_t frequency = 0;
  int pan = 0;
  // The setter takes all three values together, so frequency and pan are read first and passed
  // back unchanged.
  api.channelGetAttributes(found->second, &frequency, nullptr, &pan);
  api.channelSetAttributes(found->second, static_cast<int>(frequency), percent(volume), pan);
}

void SoundManager::stop(const char* name) {
  if (name == nullptr) return;
  auto found = samples.find(name);
  if (found != samples.end()) api.sampleStop(found->second);
}

void SoundManager::stopAll() {
  for (auto& [name, sample] : samples) api.sampleStop(sample);
}

void SoundManager::setSoundOn(bool on) {
  soundOn = on;
  // Only the global level changes; play() does not look at soundOn, so sounds still start while it
  // is off.
  api.setConfig(ksnd::optionSampleVolume, on ? volumeOn : 0);
}

}  // namespace kestrune
