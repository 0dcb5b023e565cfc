#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "Output.h"

union SDL_Event;

namespace ksnd {

// The system's default output through SDL audio (the audio subsystem
// only: the sound library never touches video). A device that goes away
// (a sound server restarted, headphones pulled) is opened again, on the
// same driver, as soon as it can be; the mixer meanwhile keeps time.
class SdlOutput : public Output {
public:
  // Null (error set) when SDL has no usable audio device.
  static std::unique_ptr<SdlOutput> open(int rate, int& error);
  ~SdlOutput() override;
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  std::uint32_t queuedFrames() const override;
  void queue(const std::int16_t* frames, std::uint32_t count) override;
  bool available() override;

private:
  SdlOutput(std::uint32_t device, int rate, std::string driver);
  static int watch(void* self, SDL_Event* event);
  void watchDevice(bool on);
  bool reopen();

  std::uint32_t device;
  int rate;
  std::string driver;  // what SDL chose at first; reopened on that alone
  std::atomic<bool> lost{false};
  bool subsystem = true;  // the audio subsystem is ours to quit
  std::chrono::steady_clock::time_point nextTry;
};

}  // namespace ksnd
