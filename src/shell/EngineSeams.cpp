#include "shell/EngineSeams.h"

#include "audio_input/I18n.h"
#include "audio_input/Keyboard.h"
#include "audio_input/SoundManager.h"
#include "audio_input/SoundSystem.h"
#include "screens/LevelArt.h"

namespace kestrune::seams {

// Units not in the tree yet have factories that yield null, so there is
// nothing of theirs to release either.
void Release::operator()(Viewport*) const {}
void Release::operator()(Graphics2D*) const {}
void Release::operator()(Keyboard* keyboard) const { delete keyboard; }
void Release::operator()(SoundManager* manager) const { delete manager; }
void Release::operator()(brinzel::LevelArt* art) const { delete art; }

Owned<Viewport> openViewport(WindowProcHandler&, bool, int, int, platform::HWND) { return nullptr; }
platform::HWND viewportWindow(Viewport*) { return nullptr; }
void setFullScreen(Viewport*, bool) {}
void releaseDevice(Viewport*) {}
void applyDeviceState(Viewport*, ScreenFit&) {}

Owned<Graphics2D> createGraphics(Viewport*) { return nullptr; }

void initSoundSystem(platform::HWND window, const ServerAccess& access, SoundSystemHost& host) {
  SoundSystem::instance().init(window, access, &host);
}
void updateSoundSystem() { SoundSystem::instance().update(); }
void setSampleVolume(int volume) {
  if (SoundSystem::exists()) SoundSystem::instance().setSampleVolume(volume);
}
void destroySoundSystem() { SoundSystem::destroy(); }

void initStrings(const std::string& xml) { I18n::initialise(xml); }
void destroyStrings() { I18n::destroy(); }

Owned<Keyboard> createKeyboard(platform::HWND window, KeyboardListener& listener) {
  // Keys are read from the viewport's window; without one there are none.
  if (window == nullptr || window == platform::desktopWindow()) return nullptr;
  Owned<Keyboard> keyboard(new Keyboard(window));
  keyboard->addListener(&listener);
  return keyboard;
}
void updateKeyboard(Keyboard* keyboard) {
  if (keyboard != nullptr) keyboard->poll();
}

Owned<SoundManager> createSoundManager(Parcel& main, bool soundOn) {
  Owned<SoundManager> manager(new SoundManager(&main));
  manager->setSoundOn(soundOn);
  return manager;
}
void setSoundOn(SoundManager* manager, bool soundOn) {
  if (manager != nullptr) manager->setSoundOn(soundOn);
}
Owned<brinzel::LevelArt> createLevelArt(Graphics2D* graphics) {
  // Without a renderer there is nothing to load the pictures into.
  if (graphics == nullptr) return nullptr;
  Owned<brinzel::LevelArt> art(new brinzel::LevelArt);
  art->load(*graphics);
  return art;
}

}  // namespace kestrune::seams
