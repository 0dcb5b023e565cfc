// The functions of our sound library, as the game binds them by name.
// The library mixes samples in software; the game drives it by hand (one
// update per tick) and loads it at run time, so it only ever sees these
// thirteen entry points plus the test hook.
#pragma once

#include <cstdint>

#define KSND_API extern "C" __attribute__((visibility("default")))

namespace ksnd {

using Handle = std::uint32_t;  // 0 is never a valid sample or channel

inline constexpr std::uint32_t versionWord = 0x02030000;  // 2.3 in the high word

// Devices
inline constexpr int defaultDevice = -1;  // the system's output, through SDL audio (1 too)
inline constexpr int silentDevice = 0;    // mixes into nothing (readable by the test hook)

// Options of BASS_SetConfig
inline constexpr std::uint32_t optionUpdatePeriod = 1;  // ms; 0 = no update thread
inline constexpr std::uint32_t optionSampleVolume = 4;  // global sample volume, 0 to 100

// Sample flags
inline constexpr std::uint32_t sampleLoop = 4;
inline constexpr std::uint32_t sampleOverrideOldest = 0x20000;  // take over the longest-playing channel

// Channel attributes that mean "leave as is"
inline constexpr int keepFrequency = -1;
inline constexpr int keepVolume = -1;
inline constexpr int keepPan = -101;

// Error codes
enum Error : int {
  errorNone = 0,
  errorMemory = 1,
  errorFileOpen = 2,
  errorDriver = 3,
  errorHandle = 5,
  errorFormat = 6,
  errorInit = 8,
  errorAlready = 14,
  errorNoChannel = 18,
  errorIllegalType = 19,
  errorIllegalParameter = 20,
  errorDevice = 23,
  errorFileForm = 41,
  errorUnknown = -1,
};

}  // namespace ksnd

// Booleans are ints (1 true, 0 false); on failure BASS_ErrorGetCode tells why.
KSND_API int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, void* window, const void* clsid);
KSND_API int BASS_Free();
KSND_API std::uint32_t BASS_GetVersion();
KSND_API int BASS_SetConfig(std::uint32_t option, std::uint32_t value);
// Mixes what one game tick needs (1/30 s) and hands it to the device,
// keeping at most a few ticks queued.
KSND_API int BASS_Update();
KSND_API int BASS_ErrorGetCode();
// Ogg Vorbis from memory (inMemory != 0: data points at length bytes, offset
// is added) or from a file (data is a path; length 0 = to the end).
KSND_API ksnd::Handle BASS_SampleLoad(int inMemory, const void* data, std::uint32_t offset, std::uint32_t length,
                                      std::uint32_t maxPlaybacks, std::uint32_t flags);
KSND_API int BASS_SampleFree(ksnd::Handle sample);
// A channel for one playback of the sample, with the sample's frequency,
// full volume and centre pan: a stopped one, else a new one while fewer than
// maxPlaybacks exist, else with the override flag the longest-playing one
// (restarted). onlyNew: a new one before a stopped one.
KSND_API ksnd::Handle BASS_SampleGetChannel(ksnd::Handle sample, int onlyNew);
KSND_API int BASS_SampleStop(ksnd::Handle sample);
KSND_API int BASS_ChannelPlay(ksnd::Handle channel, int restart);
// Any pointer may be null. Volume 0 to 100, pan -100 (left) to 100 (right).
KSND_API int BASS_ChannelGetAttributes(ksnd::Handle channel, std::uint32_t* frequency, std::uint32_t* volume, int* pan);
// frequency 100 to 100000 (0: the sample's own), or the keep values above.
KSND_API int BASS_ChannelSetAttributes(ksnd::Handle channel, int frequency, int volume, int pan);

// Test hook: moves up to maxFrames stereo frames (interleaved 16-bit) that
// the silent device mixed, oldest first, into out; returns the number moved.
KSND_API std::uint32_t KSND_GetMixed(std::int16_t* out, std::uint32_t maxFrames);
