#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Mixer.h"
#include "Output.h"

namespace ksnd {

class SilentOutput;

// The library's one state: configuration, the device and the mixer, and the
// optional update thread. Every entry point takes its lock.
class SoundEngine {
public:
  static SoundEngine& instance();
  ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Each returns 0 on success, else an error code.
  int init(int device, std::uint32_t frequency);
  int free();
  int setConfig(std::uint32_t option, std::uint32_t value);
  int update();
  int loadSample(const unsigned char* bytes, std::size_t size, std::uint32_t maxPlaybacks, std::uint32_t flags,
                 std::uint32_t& handle);
  int freeSample(std::uint32_t sample);
  int channelFor(std::uint32_t sample, bool onlyNew, std::uint32_t& channel);
  int stopSample(std::uint32_t sample);
  int play(std::uint32_t channel, bool restart);
  int getAttributes(std::uint32_t channel, std::uint32_t* frequency, std::uint32_t* volume, int* pan);
  int setAttributes(std::uint32_t channel, int frequency, int volume, int pan);
  std::uint32_t takeMixed(std::int16_t* out, std::uint32_t maxFrames);

private:
  SoundEngine() = default;
  void pumpLocked(std::uint32_t frames);
  void startUpdater();
  void stopUpdater(std::unique_lock<std::mutex>& lock);

  std::mutex lock;
  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<Output> output;
  SilentOutput* silent = nullptr;  // the output, when it is the silent device
  std::uint32_t updatePeriod = 100;
  int sampleVolume = 100;

  std::thread updater;
  std::condition_variable wake;
  bool updaterStop = false;
};

}  // namespace ksnd
