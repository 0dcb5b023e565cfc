/*
 * Forwards sound calls to a library attached at run time, finding each function by name when it is
 * first called. Every forwarding method asks entry() for a typed pointer and returns a failure
 * value when it gets null, so callers need no loaded() check first. The cached pointers belong to
 * the attached library, so attach() and detach() both discard them.
 */
#include "audio_input/BoundSoundLibrary.h"

#include <array>

#include "kestrune/KsndApi.h"

namespace kestrune {

namespace {
// Slots in the lookup cache. entryCount sizes both arrays, so a new slot must go before it.
enum Index {
  initIndex,
  freeIndex,
  versionIndex,
  setConfigIndex,
  updateIndex,
  errorIndex,
  sampleLoadIndex,
  sampleFreeIndex,
  getChannelIndex,
  sampleStopIndex,
  playIndex,
  getAttributesIndex,
  setAttributesIndex,
  entryCount
};
}  // namespace

// looked is kept apart from address because null is also a valid lookup result: a missing function
// is searched for once, not on every call.
struct BoundSoundLibrary::Entries {
  std::array<void*, entryCount> address{};
  std::array<bool, entryCount> looked{};
};

BoundSoundLibrary::BoundSoundLibrary() : entries(std::make_unique<Entries>()) {}

BoundSoundLibrary::~BoundSoundLibrary() { detach(); }

void BoundSoundLibrary::attach(std::unique_ptr<platform::SharedLibrary> opened,
                               std::unique_ptr<platform::SealedFile> bytes) {
  detach();
  library = std::move(opened);
  image = std::move(bytes);
}

// The cache is emptied first, since its addresses point into the library. The image goes last
// because the library was opened from it. With nothing attached this does no harm, so the
// destructor and attach() call it unconditionally.
void BoundSoundLibrary::detach() {
  *entries = Entries{};
  if (library) library->close();
  library.reset();
  image.reset();
}

// F comes from decltype on the header's declaration, which gives the signature without linking to
// the function. The cast is unchecked, so index, name and F must all mean the same function.
template <typename F>
F* BoundSoundLibrary::entry(int index, const char* name) {
  if (!library) return nullptr;
  auto at = static_cast<std::size_t>(index);
  if (!entries->looked[at]) {
    entries->looked[at] = true;
    entries->address[at] = library->symbol(name);
  }
  return reinterpret_cast<F*>(entries->address[at]);
}

int BoundSoundLibrary::init(int device, std::uint32_t frequency, std::uint32_t flags, platform::HWND window) {
  auto* call = entry<decltype(BASS_Init)>(initIndex, "BASS_Init");
  return call ? call(device, frequency, flags, window, nullptr) : 0;
}

int BoundSoundLibrary::free() {
  auto* call = entry<decltype(BASS_Free)>(freeIndex, "BASS_Free");
  return call ? call() : 0;
}

std::uint32_t BoundSoundLibrary::version() {
  auto* call = entry<decltype(BASS_GetVersion)>(versionIndex, "BASS_GetVersion");
  return call ? call() : 0;
}

int BoundSoundLibrary::setConfig(std::uint32_t option, std::uint32_t value) {
  auto* call = entry<decltype(BASS_SetConfig)>(setConfigIndex, "BASS_SetConfig");
  return call ? call(option, value) : 0;
}

int BoundSoundLibrary::update() {
  auto* call = entry<decltype(BASS_Update)>(updateIndex, "BASS_Update");
  return call ? call() : 0;
}

int BoundSoundLibrary::errorCode() {
  auto* call = entry<decltype(BASS_ErrorGetCode)>(errorIndex, "BASS_ErrorGetCode");
  // Not 0 as elsewhere, because 0 would read as no error.
  return call ? call() : notLoaded;
}

std::uint32_t BoundSoundLibrary::sampleLoad(const void* data, std::uint32_t length, std::uint32_t maxPlaybacks,
                                            std::uint32_t flags) {
  auto* call = entry<decltype(BASS_SampleLoad)>(sampleLoadIndex, "BASS_SampleLoad");
  // The leading 1 says data is a memory address, not a file name; the 0 is the offset into it.
  return call ? call(1, data, 0, length, maxPlaybacks, flags) : 0;
}

int BoundSoundLibrary::sampleFree(std::uint32_t sample) {
  auto* call = entry<decltype(BASS_SampleFree)>(sampleFreeIndex, "BASS_SampleFree");
  return call ? call(sample) : 0;
}

std::uint32_t BoundSoundLibrary::sampleGetChannel(std::uint32_t sample, bool onlyNew) {
  auto* call = entry<decltype(BASS_SampleGetChannel)>(getChannelIndex, "BASS_SampleGetChannel");
  return call ? call(sample, onlyNew ? 1 : 0) : 0;
}

int BoundSoundLibrary::sampleStop(std::uint32_t sample) {
  auto* call = entry<decltype(BASS_SampleStop)>(sampleStopIndex, "BASS_SampleStop");
  return call ? call(sample) : 0;
}

int BoundSoundLibrary::channelPlay(std::uint32_t channel, bool restart) {
  auto* call = entry<decltype(BASS_ChannelPlay)>(playIndex, "BASS_ChannelPlay");
  return call ? call(channel, restart ? 1 : 0) : 0;
}

int BoundSoundLibrary::channelGetAttributes(std::uint32_t channel, std::uint32_t* frequency, std::uint32_t* volume,
                                            int* pan) {
  auto* call = entry<decltype(BASS_ChannelGetAttributes)>(getAttributesIndex, "BASS_ChannelGetAttributes");
  return call ? call(channel, frequency, volume, pan) : 0;
}

int BoundSoundLibrary::channelSetAttributes(std::uint32_t channel, int frequency, int volume, int pan) {
  auto* call = entry<decltype(BASS_ChannelSetAttributes)>(setAttributesIndex, "BASS_ChannelSetAttributes");
  return call ? call(channel, frequency, volume, pan) : 0;
}

}  // namespace kestrune
