#include "shell/EngineSeams.h"

namespace kestrune::seams {

// Nothing behind these yet: every factory yields null, so nothing can be
// released either.
void Release::operator()(Viewport*) const {}
void Release::operator()(Graphics2D*) const {}
void Release::operator()(Keyboard*) const {}
void Release::operator()(SoundManager*) const {}
void Release::operator()(brinzel::LevelArt*) const {}

Owned<Viewport> openViewport(WindowProcHandler&, bool, int, int, platform::HWND) { return nullptr; }
platform::HWND viewportWindow(Viewport*) { return nullptr; }
void setFullScreen(Viewport*, bool) {}
void releaseDevice(Viewport*) {}
void applyDeviceState(Viewport*, ScreenFit&) {}

Owned<Graphics2D> createGraphics(Viewport*) { return nullptr; }

void initSoundSystem(platform::HWND, const ServerAccess&, SoundSystemHost&) {}
void updateSoundSystem() {}
void setSampleVolume(int) {}
void destroySoundSystem() {}

void initStrings(const std::string&) {}
void destroyStrings() {}

Owned<Keyboard> createKeyboard(platform::HWND, KeyboardListener&) { return nullptr; }
void updateKeyboard(Keyboard*) {}

Owned<SoundManager> createSoundManager(Parcel&, bool) { return nullptr; }
void setSoundOn(SoundManager*, bool) {}
Owned<brinzel::LevelArt> createLevelArt(Graphics2D*) { return nullptr; }

}  // namespace kestrune::seams
