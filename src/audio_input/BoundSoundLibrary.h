#pragma once

#include <memory>

#include "audio_input/SoundApi.h"
#include "kestrune/platform/Api.h"
#include "kestrune/platform/SignedFile.h"

namespace kestrune {

// The sound library loaded at run time. Each entry point is looked up on its
// first call; until a library is attached, or when an entry point is
// missing, calls do nothing and report failure, so the game runs on
// without sound.
class BoundSoundLibrary : public SoundApi {
public:
  // Error code reported while nothing is bound.
  static constexpr int notLoaded = 8;

  BoundSoundLibrary();
  ~BoundSoundLibrary() override;

  // image: the verified bytes the library was opened from (kept with it).
  void attach(std::unique_ptr<platform::SharedLibrary> library, std::unique_ptr<platform::SealedFile> image);
  void detach();
  bool loaded() const { return library != nullptr; }

  int init(int device, std::uint32_t frequency, std::uint32_t flags, platform::HWND window) override;
  int free() override;
  std::uint32_t version() override;
  int setConfig(std::uint32_t option, std::uint32_t value) override;
  int update() override;
  int errorCode() override;
  std::uint32_t sampleLoad(const void* data, std::uint32_t length, std::uint32_t maxPlaybacks,
                           std::uint32_t flags) override;
  int sampleFree(std::uint32_t sample) override;
  std::uint32_t sampleGetChannel(std::uint32_t sample, bool onlyNew) override;
  int sampleStop(std::uint32_t sample) override;
  int channelPlay(std::uint32_t channel, bool restart) override;
  int channelGetAttributes(std::uint32_t channel, std::uint32_t* frequency, std::uint32_t* volume, int* pan) override;
  int channelSetAttributes(std::uint32_t channel, int frequency, int volume, int pan) override;

private:
  struct Entries;
  template <typename F>
  F* entry(int index, const char* name);

  std::unique_ptr<platform::SharedLibrary> library;
  std::unique_ptr<platform::SealedFile> image;
  std::unique_ptr<Entries> entries;
};

}  // namespace kestrune
