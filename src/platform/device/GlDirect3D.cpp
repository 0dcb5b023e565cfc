// The Direct3D object of the GL device and the device factories.
#include <SDL.h>

#include "../core/SdlHandles.h"
#include "GlDevice.h"
#include "kestrune/platform/SdlWindow.h"

namespace platform {

namespace {

SDL_Window* windowOf(HWND window) { return window ? sdlWindow(window) : nullptr; }

class GlDirect3D final : public Direct3D {
public:
  HRESULT getAdapterDisplayMode(D3DDISPLAYMODE& out) override {
    // Only the format matters to callers, and it is always the same: a
    // process without a display still gets its answer.
    out = D3DDISPLAYMODE{};
    int w = 0, h = 0;
    if (desktopSize(w, h)) {
      out.width = static_cast<UINT>(w);
      out.height = static_cast<UINT>(h);
    }
    out.format = D3DFMT_X8R8G8B8;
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
