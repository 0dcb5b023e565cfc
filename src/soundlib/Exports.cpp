// The library's C entry points: argument checks, the error code, and the
// hand-over to the engine.
#include <fstream>
#include <iterator>
#include <vector>

#include "kestrune/KsndApi.h"
#include "SoundEngine.h"

#ifndef KSND_REPORTED_VERSION
// A build can report another version by defining this macro beforehand.
#define KSND_REPORTED_VERSION 0x02030000u
#endif

using ksnd::SoundEngine;

namespace {

// One error code per thread: BASS_ErrorGetCode must be called on the thread whose call failed, and
// another thread's calls cannot overwrite it.
thread_local int lastError = ksnd::errorNone;

// Turns an engine error into the 1 or 0 of the C interface. Success is stored as well, so it
// clears an earlier error.
int report(int error) {
  lastError = error;
  return error == ksnd::errorNone ? 1 : 0;
}

// For the calls that answer with a handle: 0 and the error code.
ksnd::Handle failHandle(int error) {
  lastError = error;
  return 0;
}

}  // namespace

// Only the device and the frequency are used; the unnamed parameters are ignored.
KSND_API int BASS_Init(int device, std::uint32_t frequency, std::uint32_t, void*, const void*) {
  return report(SoundEngine::instance().init(device, frequency));
}

KSND_API int BASS_Free() { return report(SoundEngine::instance().free()); }

KSND_API std::uint32_t BASS_GetVersion() { return KSND_REPORTED_VERSION; }

KSND_API int BASS_SetConfig(std::uint32_t option, std::uint32_t value) {
  return report(SoundEngine::instance().setConfig(option, value));
}

KSND_API int BASS_Update() { return report(SoundEngine::instance().update()); }

KSND_API int BASS_ErrorGetCode() { return lastError; }

// Loads from memory or from a file, in which case data is the path. Both ways end in loadSample;
// the answer is a handle, or 0 with the reason in the error code.
KSND_API ksnd::Handle BASS_SampleLoad(int inMemory, const void* data, std::uint32_t offset, std::uint32_t length,
                                      std::uint32_t maxPlaybacks, std::uint32_t flags) {
  if (data == nullptr) return failHandle(ksnd::errorIllegalParameter);
  std::uint32_t handle = 0;
  int error;
  if (inMemory) {
    // A memory block cannot tell its own size, so length is required here; for a file, 0 means up
    // to the end.
    if (length == 0) return failHandle(ksnd::errorIllegalParameter);
    const auto* bytes = static_cast<const unsigned char*>(data) + offset;
    error = SoundEngine::instance().loadSample(bytes, length, maxPlaybacks, flags, handle);
  } else {
    std::ifstream file(static_cast<const char*>(data), std::ios::binary);
    if (!file) return failHandle(ksnd::errorFileOpen);
    file.seekg(offset);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Length only shortens: from a 1000-byte file at offset 200, 800 bytes are read; length 500
    // keeps 500, and length 900 keeps all 800.
    if (length > 0 && length < bytes.size()) bytes.resize(length);
    if (bytes.empty()) return failHandle(ksnd::errorFileForm);
    // The buffer is gone once this branch ends, so the engine cannot go on using this pointer
    // after the call.
    error = SoundEngine::instance().loadSample(bytes.data(), bytes.size(), maxPlaybacks, flags, handle);
  }
  report(error);
  return error == ksnd::errorNone ? handle : 0;
}

KSND_API int BASS_SampleFree(ksnd::Handle sample) { return report(SoundEngine::instance().freeSample(sample)); }

KSND_API ksnd::Handle BASS_SampleGetChannel(ksnd::Handle sample, int onlyNew) {
  std::uint32_t channel = 0;
  // The channel comes back through the last argument, and is passed on only when the error code
  // says it is valid.
  int error = SoundEngine::instance().channelFor(sample, onlyNew != 0, channel);
  report(error);
  return error == ksnd::errorNone ? channel : 0;
}

KSND_API int BASS_SampleStop(ksnd::Handle sample) { return report(SoundEngine::instance().stopSample(sample)); }

KSND_API int BASS_ChannelPlay(ksnd::Handle channel, int restart) {
  return report(SoundEngine::instance().play(channel, restart != 0));
}

KSND_API int BASS_ChannelGetAttributes(ksnd::Handle channel, std::uint32_t* frequency, std::uint32_t* volume,
                                       int* pan) {
  return report(SoundEngine::instance().getAttributes(channel, frequency, volume, pan));
}

KSND_API int BASS_ChannelSetAttributes(ksnd::Handle channel, int frequency, int volume, int pan) {
  return report(SoundEngine::instance().setAttributes(channel, frequency, volume, pan));
}

// Answers with the engine's count directly and leaves the thread's error code as it was.
KSND_API std::uint32_t KSND_GetMixed(std::int16_t* out, std::uint32_t maxFrames) {
  return SoundEngine::instance().takeMixed(out, maxFrames);
}
