/*
 * Forwards the sound service calls to the process-wide SoundSystem, which start brings into use
 * and stop destroys.
 */
#include "audio_input/SoundSystemService.h"

#include "audio_input/SoundSystem.h"

namespace kestrune {

void SoundSystemService::start(platform::HWND parent, const ServerAccess& access, SoundSystemHost* host) {
  SoundSystem::instance().init(parent, access, host);
}

void SoundSystemService::update() { SoundSystem::instance().update(); }

void SoundSystemService::setSampleVolume(int volume) {
  // Checked first because instance() would otherwise create a system just to set its volume.
  if (SoundSystem::exists()) SoundSystem::instance().setSampleVolume(volume);
}

SoundApi& SoundSystemService::api() { return SoundSystem::instance().api(); }

void SoundSystemService::stop() { SoundSystem::destroy(); }

}  // namespace kestrune
