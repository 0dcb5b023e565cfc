#pragma once

#include <atomic>

#include "audio_input/BoundSoundLibrary.h"
#include "audio_input/SoundService.h"

// The sound library for the shell's tests: nothing to fetch, so nothing is
// reported; it counts the calls the game makes of it.
struct QuietSound : kestrune::SoundService {
  struct Calls {
    std::atomic<int> starts{0};
    std::atomic<int> updates{0};
    std::atomic<int> stops{0};
    std::atomic<int> volume{-1};
  };
  Calls& calls;
  kestrune::BoundSoundLibrary library;  // never loaded: every call is harmless

  explicit QuietSound(Calls& calls) : calls(calls) {}
  void start(platform::HWND, const kestrune::ServerAccess&, kestrune::SoundSystemHost*) override { ++calls.starts; }
  void update() override { ++calls.updates; }
  void setSampleVolume(int volume) override { calls.volume = volume; }
  kestrune::SoundApi& api() override { return library; }
  void stop() override { ++calls.stops; }
};
