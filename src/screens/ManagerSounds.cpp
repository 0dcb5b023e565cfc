/*
 * Forwards each call to the sound manager and does nothing when the pointer is null, so callers
 * need no check of their own; isOn() then answers false.
 */
#include "screens/ManagerSounds.h"

#include "audio_input/SoundManager.h"

namespace brinzel {

void ManagerSounds::play(const std::string& name, float volume, float rate) {
  if (manager) manager->play(name, volume, rate);
}

void ManagerSounds::setVolume(const std::string& name, float volume) {
  if (manager) manager->setVolume(name, volume);
}

void ManagerSounds::stop(const std::string& name) {
  if (manager) manager->stop(name.c_str());
}

void ManagerSounds::stopAll() {
  if (manager) manager->stopAll();
}

bool ManagerSounds::isOn() const { return manager != nullptr && manager->isSoundOn(); }

}  // namespace brinzel
