/*
 * Joins App to the viewport, graphics, sound, strings, keyboard and level art through free
 * functions. openViewport comes first: its window feeds createKeyboard and its device feeds
 * createGraphics, whose result feeds createLevelArt. A missing link gives null, and the next
 * create function turns that into null again, so set-up can run through with parts absent. Created
 * parts go back as Owned pointers that Release deletes, while the sound system and the strings are
 * shared objects with explicit init and destroy calls.
 */
#include "shell/EngineSeams.h"

#include "audio_input/I18n.h"
#include "audio_input/Keyboard.h"
#include "audio_input/SoundManager.h"
#include "audio_input/SoundSystem.h"
#include "kestrune/platform/Device.h"
#include "render/Graphics2D.h"
#include "render/ScreenFit.h"
#include "render/Viewport.h"
#include "screens/LevelArt.h"

namespace kestrune::seams {

// The owners App holds for the engine's parts; a part the game thread did
// not make (tests run without the subsystems) is null and releases nothing.
void Release::operator()(Viewport* viewport) const { delete viewport; }
// The deletes sit here because the full class definitions are included here; deleting a class
// known only by its forward declaration would not run a non-trivial destructor.
void Release::operator()(Graphics2D* graphics) const { delete graphics; }
void Release::operator()(Keyboard* keyboard) const { delete keyboard; }
void Release::operator()(SoundManager* manager) const { delete manager; }
void Release::operator()(brinzel::LevelArt* art) const { delete art; }

Owned<Viewport> openViewport(WindowProcHandler& handler, bool fullScreen, int width, int height,
                             platform::HWND parent) {
  return openViewport(handler, fullScreen, width, height, parent, platform::createDirect3D());
}

Owned<Viewport> openViewport(WindowProcHandler& handler, bool fullScreen, int width, int height,
                             platform::HWND parent, std::unique_ptr<platform::Direct3D> direct3D) {
  Owned<Viewport> viewport(new Viewport(std::move(direct3D)));
  // Handler, mode, sizes and parent are set before open(), which puts them into effect. The
  // viewport gets the handler's address, so the caller must keep the handler alive.
  viewport->setHandler(&handler);
  viewport->setFullScreen(fullScreen);
  // Both sizes are given whichever mode is chosen, so a later setFullScreen needs to change only
  // the flag. The caller's width and height apply to windowed mode alone.
  viewport->setFullScreenSize(800, 600);
  viewport->setWindowedSize(width, height);
  viewport->disableStretch();
  viewport->setParent(parent);
  viewport->open();
  return viewport;
}

platform::HWND viewportWindow(Viewport* viewport) { return viewport != nullptr ? viewport->window() : nullptr; }

platform::Device* viewportDevice(Viewport* viewport) { return viewport != nullptr ? viewport->device() : nullptr; }

bool restoreDevice(Viewport* viewport) {
  platform::Device* device = viewportDevice(viewport);
  // A device that is not null implies a viewport that is not null, so the second use of viewport
  // needs no test. Result codes below zero are failures.
  return device != nullptr && device->reset(viewport->presentParameters()) >= 0;
}

std::string drawStatistics(Graphics2D* graphics) {
  if (graphics == nullptr) return {};
  return "flush: " + std::to_string(graphics->flushCount()) + ", vertex: " + std::to_string(graphics->vertexCount()) +
         ", tri: " + std::to_string(graphics->triangleCount()) + ", quad: " + std::to_string(graphics->quadCount());
}

void resetDrawStatistics(Graphics2D* graphics) {
  if (graphics != nullptr) graphics->resetStatistics();
}

void flushGraphics(Graphics2D* graphics) {
  if (graphics != nullptr) graphics->flush();
}

// Changing the flag alone is not enough; the second open() applies it.
void setFullScreen(Viewport* viewport, bool fullScreen) {
  if (viewport == nullptr) return;
  viewport->setFullScreen(fullScreen);
  viewport->open();  // same window and device, new style and back buffer
}

// The device goes with its Viewport, which the game thread deletes: its GL
// context belongs to that thread.
void releaseDevice(Viewport*) {}

void applyDeviceState(Viewport* viewport, ScreenFit& screenFit) {
  platform::Device* device = viewport != nullptr ? viewport->device() : nullptr;
  if (device == nullptr) return;
  using namespace platform;
  device->setRenderState(D3DRS_LIGHTING, 0);
  device->setRenderState(D3DRS_ZENABLE, 1);
  // With these factors a pixel becomes source * alpha + target * (1 - alpha): white at alpha 0.25
  // over black gives a quarter grey.
  device->setRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Multiplies the texture's alpha by the incoming alpha, so a picture can be faded as a whole and
  // still keep its transparent parts.
  device->setTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device->setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  // Linear filtering at a picture's border would blend in texels from the opposite edge if the
  // coordinates wrapped; clamping repeats the edge texel instead.
  device->setTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  device->setTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  // The fit is computed from the current viewport size before the projection is taken from it. It
  // is the caller's object, so the caller sees the new fit too.
  screenFit.fit(viewport->width(), viewport->height());
  screenFit.applyProjection(*device);
}

Owned<Graphics2D> createGraphics(Viewport* viewport) {
  platform::Device* device = viewport != nullptr ? viewport->device() : nullptr;
  if (device == nullptr) return nullptr;
  return Owned<Graphics2D>(new Graphics2D(*device));
}

void initSoundSystem(platform::HWND window, const ServerAccess& access, SoundSystemHost& host) {
  SoundSystem::instance().init(window, access, &host);
}
void updateSoundSystem() { SoundSystem::instance().update(); }
void setSampleVolume(int volume) {
  // A volume set while no sound system exists is dropped, not remembered, so it has to be set
  // again after initSoundSystem.
  if (SoundSystem::exists()) SoundSystem::instance().setSampleVolume(volume);
}
void destroySoundSystem() { SoundSystem::destroy(); }

void initStrings(const std::string& xml) { I18n::initialise(xml); }
void destroyStrings() { I18n::destroy(); }

Owned<Keyboard> createKeyboard(platform::HWND window, KeyboardListener& listener) {
  // Keys are read from the viewport's window; without one there are none.
  if (window == nullptr || window == platform::desktopWindow()) return nullptr;
  Owned<Keyboard> keyboard(new Keyboard(window));
  // The listener is attached before the keyboard is handed out, so the first updateKeyboard
  // already has someone to report to.
  keyboard->addListener(&listener);
  return keyboard;
}
void updateKeyboard(Keyboard* keyboard) {
  if (keyboard != nullptr) keyboard->poll();
}

Owned<SoundManager> createSoundManager(Parcel& main, bool soundOn) {
  Owned<SoundManager> manager(new SoundManager(&main));
  // The switch is set before the caller gets the manager, so it starts in the state the settings
  // ask for.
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
  // The art is handed out only after load() returns; if that throws, the Owned pointer deletes the
  // half-made object.
  art->load(*graphics);
  return art;
}

}  // namespace kestrune::seams
