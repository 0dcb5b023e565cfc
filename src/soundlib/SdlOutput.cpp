#include "SdlOutput.h"

#include <SDL.h>

#include <cstdio>

#include "kestrune/KsndApi.h"

namespace ksnd {

namespace {

// How often a lost device is asked for again: soon enough to be back well
// within a second or two of its return, seldom enough to cost the game
// nothing meanwhile.
constexpr auto retryEvery = std::chrono::milliseconds(250);

SDL_AudioDeviceID openDevice(int rate) {
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // queued by hand from the update
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  return device;
}

// Starts the audio subsystem on the one driver named, whatever the
// environment asks for, and leaves the hint as it was.
bool startAudio(const std::string& driver) {
  const char* before = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  const std::string saved = before != nullptr ? before : "";
  const bool hadHint = before != nullptr;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, hadHint ? saved.c_str() : nullptr);
  return started;
}

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(int rate, int& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = errorDriver;
    return nullptr;
  }
  const SDL_AudioDeviceID device = openDevice(rate);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    error = errorDevice;
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::unique_ptr<SdlOutput>(new SdlOutput(device, rate, driver != nullptr ? driver : ""));
}

SdlOutput::SdlOutput(std::uint32_t device, int rate, std::string driver)
    : device(device), rate(rate), driver(std::move(driver)) {
  watchDevice(true);
}

SdlOutput::~SdlOutput() {
  watchDevice(false);
  if (device != 0) SDL_CloseAudioDevice(device);
  if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL reports a device it lost with an event, pushed from its audio thread;
// the watch sees it there, whoever reads SDL's queue.
int SdlOutput::watch(void* self, SDL_Event* event) {
  auto* output = static_cast<SdlOutput*>(self);
  if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0 &&
      event->adevice.which == output->device) {
    output->lost = true;
  }
  return 1;
}

void SdlOutput::watchDevice(bool on) {
  SDL_DelEventWatch(&SdlOutput::watch, this);
  if (on) SDL_AddEventWatch(&SdlOutput::watch, this);
}

std::uint32_t SdlOutput::queuedFrames() const { return lost ? 0 : SDL_GetQueuedAudioSize(device) / 4; }

void SdlOutput::queue(const std::int16_t* frames, std::uint32_t count) {
  if (!lost) SDL_QueueAudio(device, frames, count * 4);
}

bool SdlOutput::available() {
  if (!lost) return true;
  if (device != 0) {
    // Closed at once, so SDL's thread for it ends; opened again below.
    std::fprintf(stderr, "sound: the output device went away (%s); waiting for it to come back\n", driver.c_str());
    watchDevice(false);
    SDL_CloseAudioDevice(device);
    device = 0;
    nextTry = std::chrono::steady_clock::now();
  }
  if (std::chrono::steady_clock::now() < nextTry) return false;
  nextTry = std::chrono::steady_clock::now() + retryEvery;
  if (!reopen()) return false;
  std::fprintf(stderr, "sound: the output device is back (%s)\n", driver.c_str());
  lost = false;
  return true;
}

// A driver holds on to its connection (a sound server's) from the start of
// the subsystem, so that starts again too.
bool SdlOutput::reopen() {
  if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem = startAudio(driver);
  if (!subsystem) return false;
  device = openDevice(rate);
  if (device == 0) return false;
  watchDevice(true);
  return true;
}

}  // namespace ksnd
