// The Direct3D object of the GL device and the device factories.
#include <SDL.h>

#include "GlDevice.h"

namespace platform {

// Provided by the window layer; weak so the device layer links (and its
// SDL_Window entry point works) before that layer is built in.
__attribute__((weak, visibility("default"))) SDL_Window* sdlWindow(HWND window);

namespace {

SDL_Window* windowOf(HWND window) { return (window && sdlWindow) ? sdlWindow(window) : nullptr; }

class GlDirect3D final : public Direct3D {
 public:
  HRESULT getAdapterDisplayMode(D3DDISPLAYMODE& out) override {
    out = D3DDISPLAYMODE{};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return D3DERR_NOTAVAILABLE;
    out.width = static_cast<UINT>(mode.w);
    out.height = static_cast<UINT>(mode.h);
    out.refreshRate = static_cast<UINT>(mode.refresh_rate);
    out.format = D3DFMT_X8R8G8B8;  // what the back buffer gets
    return D3D_OK;
  }

  HRESULT getDeviceCaps(D3DCAPS& out) override {
    // The real limit is known once a context exists; this is what every
    // GL 3.3 implementation offers.
    out = D3DCAPS{};
    return D3D_OK;
  }

  HRESULT createDevice(HWND window, DWORD, D3DPRESENT_PARAMETERS& params, std::unique_ptr<Device>& out) override {
    HWND target = params.deviceWindow ? params.deviceWindow : window;
    SDL_Window* sdl = windowOf(target);
    if (!sdl) return D3DERR_INVALIDCALL;
    auto device = GlDevice::create(sdl, target, params);
    if (!device) return D3DERR_NOTAVAILABLE;
    params.backBufferWidth = device->backBufferWidth();
    params.backBufferHeight = device->backBufferHeight();
    out = std::move(device);
    return D3D_OK;
  }
};

}  // namespace

std::unique_ptr<Direct3D> createDirect3D() { return std::make_unique<GlDirect3D>(); }

std::unique_ptr<Device> createGlDevice(SDL_Window* window, const D3DPRESENT_PARAMETERS& params) {
  return GlDevice::create(window, params.deviceWindow, params);
}

std::unique_ptr<Device> createGlDevice(HWND window, const D3DPRESENT_PARAMETERS& params) {
  return GlDevice::create(windowOf(window), window, params);
}

}  // namespace platform
