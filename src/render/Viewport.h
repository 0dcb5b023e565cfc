#pragma once

#include <memory>

#include "kestrune/platform/Api.h"
#include "kestrune/platform/Device.h"

namespace kestrune {

class WindowProcHandler;
struct ScreenFit;

// Owns the game's output window and the device. Switching between windowed
// and full screen keeps the window and resets the device.
class Viewport {
public:
  static constexpr const char* kClassName = "Kestrune Class";
  static constexpr const char* kTitle = "Full-screen game (Ombrel)";

  // Takes the Direct3D object (tests pass one that makes recording devices).
  explicit Viewport(std::unique_ptr<platform::Direct3D> direct3D);
  Viewport();
  virtual ~Viewport();
  Viewport(const Viewport&) = delete;
  Viewport& operator=(const Viewport&) = delete;

  void setHandler(WindowProcHandler* handler) { this->handler = handler; }
  void setFullScreen(bool on) { fullScreen = on; }
  void setFullScreenSize(int width, int height) {
    fullWidth = width;
    fullHeight = height;
  }
  void setWindowedSize(int width, int height) {
    windowedWidth = width;
    windowedHeight = height;
  }
  void setParent(platform::HWND parent) { parentWindow = parent; }
  void disableStretch();

  void open();
  // The window's drawable took another size: the back buffer follows it, so
  // frames are drawn at the size shown (no scaling copy). False if nothing
  // changed; after true the device's states must be set again.
  bool resize(int width, int height);

  // The game's viewport: the window at the launch size (or full screen over
  // the whole display) under the given parent, opened.
  static std::unique_ptr<Viewport> openForGame(WindowProcHandler& handler, bool fullScreen, int width, int height,
                                               platform::HWND parent, std::unique_ptr<platform::Direct3D> direct3D);
  // The render states every frame of the game starts from, and the
  // projection that fits the layout into the current back buffer.
  void applyGameState(ScreenFit& screenFit);

  platform::Device* device() const { return d3dDevice.get(); }
  platform::HWND window() const { return windowHandle; }
  int width() const { return currentWidth; }
  int height() const { return currentHeight; }
  bool isFullScreen() const { return fullScreen; }
  platform::D3DPRESENT_PARAMETERS& presentParameters() { return params; }

private:
  static platform::LRESULT procedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                     platform::LPARAM lParam);

  WindowProcHandler* handler = nullptr;
  int fullWidth = 800;
  int fullHeight = 600;
  int windowedWidth = 0;
  int windowedHeight = 0;
  int currentWidth = 0;
  int currentHeight = 0;
  bool fullScreen = false;
  bool stretch = true;
  bool windowCreated = false;
  platform::D3DFORMAT displayFormat = platform::D3DFMT_X8R8G8B8;
  std::unique_ptr<platform::Device> d3dDevice;
  std::unique_ptr<platform::Direct3D> direct3D;
  platform::HWND windowHandle = nullptr;
  platform::HWND parentWindow = nullptr;
  platform::D3DPRESENT_PARAMETERS params;
};

}  // namespace kestrune
