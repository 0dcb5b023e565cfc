/*
 * Plays signed 16-bit stereo through SDL's audio queue. open starts the audio subsystem and then
 * the device, and the destructor undoes both in reverse order.
 */
#include "SdlOutput.h"

#include <SDL.h>

#include "kestrune/KsndApi.h"

namespace ksnd {

std::unique_ptr<SdlOutput> SdlOutput::open(int rate, int& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = errorDriver;
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // queued by hand from the update
  SDL_AudioSpec got{};
  // With no changes allowed (the last 0), SDL converts to the wanted format itself. A frame
  // therefore stays 4 bytes, as queuedFrames and queue assume.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    error = errorDevice;
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlOutput>(new SdlOutput(device));
}

SdlOutput::~SdlOutput() {
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint32_t SdlOutput::queuedFrames() const { return SDL_GetQueuedAudioSize(device) / 4; }

void SdlOutput::queue(const std::int16_t* frames, std::uint32_t count) { SDL_QueueAudio(device, frames, count * 4); }

}  // namespace ksnd
