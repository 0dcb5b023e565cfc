// The places where the game thread's set-up meets units from other areas
// (viewport and device, Graphics2D, sound system, strings, keyboard, sound
// manager, level art). Each is one function here, so App needs none of
// their headers, and each copes with a part that was not made (a game
// thread run without its subsystems, as the tests do).
#pragma once

#include <memory>
#include <string>

#include "kestrune/HostInterface.h"

namespace brinzel {
class LevelArt;
}

namespace platform {
class Device;
class Direct3D;
}

namespace kestrune {

class Graphics2D;
class Keyboard;
class KeyboardListener;
class Parcel;
class SoundManager;
class SoundSystemHost;
class Viewport;
class WindowProcHandler;
struct ScreenFit;

namespace seams {

struct Release {
  void operator()(Viewport* viewport) const;
  void operator()(Graphics2D* graphics) const;
  void operator()(Keyboard* keyboard) const;
  void operator()(SoundManager* manager) const;
  void operator()(brinzel::LevelArt* art) const;
};

template <class T>
using Owned = std::unique_ptr<T, Release>;

// Viewport and device.
Owned<Viewport> openViewport(WindowProcHandler& handler, bool fullScreen, int width, int height,
                             platform::HWND parent);
// The same on a given Direct3D object (tests hand in recording devices).
Owned<Viewport> openViewport(WindowProcHandler& handler, bool fullScreen, int width, int height,
                             platform::HWND parent, std::unique_ptr<platform::Direct3D> direct3D);
platform::HWND viewportWindow(Viewport* viewport);
platform::Device* viewportDevice(Viewport* viewport);
// Resets the device after a loss; false while it cannot draw.
bool restoreDevice(Viewport* viewport);
// Draw statistics for the diagnostic line; empty without Graphics2D.
std::string drawStatistics(Graphics2D* graphics);
void resetDrawStatistics(Graphics2D* graphics);
void flushGraphics(Graphics2D* graphics);
void setFullScreen(Viewport* viewport, bool fullScreen);
// Releases the device and the object behind it; the Viewport stays.
void releaseDevice(Viewport* viewport);
void applyDeviceState(Viewport* viewport, ScreenFit& screenFit);

Owned<Graphics2D> createGraphics(Viewport* viewport);

// Sound system singleton.
void initSoundSystem(platform::HWND window, const ServerAccess& access, SoundSystemHost& host);
void updateSoundSystem();
void setSampleVolume(int volume);
void destroySoundSystem();

// Localised strings.
void initStrings(const std::string& xml);
void destroyStrings();

Owned<Keyboard> createKeyboard(platform::HWND window, KeyboardListener& listener);
void updateKeyboard(Keyboard* keyboard);

Owned<SoundManager> createSoundManager(Parcel& main, bool soundOn);
void setSoundOn(SoundManager* manager, bool soundOn);
Owned<brinzel::LevelArt> createLevelArt(Graphics2D* graphics);

}  // namespace seams
}  // namespace kestrune
