/*
 * Creates the output window, keeps a Direct3D device on it and passes the window's messages to the
 * game's handler. The setters only store settings; open() reads them together, makes or adapts the
 * window, fills the present parameters, then creates the device or resets the one it has. Messages
 * find their object through a pointer stored with the window, so it is set after creation and
 * cleared before destruction. Failing to make the window or the device throws; a failed reset does
 * not.
 */
#include "render/Viewport.h"

#include "common/KestruneException.h"
#include "system/WindowProcHandler.h"
#include "kestrune/platform/SdlWindow.h"
#include "render/ScreenFit.h"

namespace kestrune {

using namespace platform;

Viewport::Viewport() : Viewport(createDirect3D()) {}

// Reads the adapter's current display format once; open() later uses it for the back buffer. A
// null Direct3D object is refused before its first use.
Viewport::Viewport(std::unique_ptr<Direct3D> d3d) : direct3D(std::move(d3d)) {
  if (!direct3D) throw KestruneException("Viewport", 34, "create d3d failed");
  D3DDISPLAYMODE mode;
  const HRESULT hr = direct3D->getAdapterDisplayMode(mode);
  if (failed(hr)) throw KestruneException("Viewport", 43, "get display mode fail", hr);
  displayFormat = mode.format;
}

// The device goes first, then the Direct3D object, then the window. Left to the members' own
// destruction, direct3D would go before d3dDevice, since it is declared later. Clearing the user
// data first keeps messages sent during destroyWindow away from the handler.
Viewport::~Viewport() {
  d3dDevice.reset();
  direct3D.reset();
  if (windowHandle) {
    setWindowUserData(windowHandle, nullptr);
    confineCursor(windowHandle, false);
    destroyWindow(windowHandle);
    unregisterClass(kClassName);
  }
}

// Must come before the first open() if stretch is still on, because open() picks the window's size
// and its keep-or-recreate path from this flag. Repeating the call once stretch is off does no
// harm.
void Viewport::disableStretch() {
  if (windowCreated && stretch)
    throw KestruneException("Viewport", 144, "cannot change stretch-mode on opened viewport");
  stretch = false;
}

// Static, since a window procedure gets no object. Messages that arrive while the user data is
// null, such as those sent during createWindow, get the default treatment.
LRESULT Viewport::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* viewport = static_cast<Viewport*>(getWindowUserData(window));
  if (viewport && viewport->handler) return viewport->handler->handleMessage(window, message, wParam, lParam);
  return defWindowProc(window, message, wParam, lParam);
}

void Viewport::open() {
  int width = windowedWidth, height = windowedHeight;
  const DWORD style = fullScreen ? WS_POPUP : WS_CHILD;
  if (fullScreen) {
    width = fullWidth;
    height = fullHeight;
    if (stretch) desktopSize(width, height);
  }

  // With stretch on, reopening builds a new window; with it off, the old one is kept and adapted
  // below. The handle is nulled before unregisterClass can throw, so the destructor won't destroy
  // the window twice.
  if (windowHandle && stretch) {
    setWindowUserData(windowHandle, nullptr);
    destroyWindow(windowHandle);
    windowHandle = nullptr;
    if (!unregisterClass(kClassName))
      throw KestruneException("Viewport", 237, "unregister class failed", static_cast<int>(getLastError()));
  }
  if (!windowHandle) {
    WindowClass windowClass;
    windowClass.name = kClassName;
    windowClass.procedure = &Viewport::procedure;
    windowClass.style = CS_OWNDC;
    if (!registerClass(windowClass))
      throw KestruneException("Viewport", 255, "register class failed", static_cast<int>(getLastError()));
    windowHandle = createWindow(kClassName, kTitle, style, WS_EX_VIEWPORT, 0, 0, width, height,
                                fullScreen ? nullptr : parentWindow);
    if (!windowHandle) {
      // The error code is read before unregisterClass, which could overwrite it. The class is
      // unregistered here because the destructor does so only when there is a window.
      const DWORD error = getLastError();
      unregisterClass(kClassName);
      throw KestruneException("Viewport", 264, "create window failed", static_cast<int>(error));
    }
    setWindowUserData(windowHandle, this);
    windowCreated = true;
  }
  // Detaches from (or returns to) the host's window along with the style.
  setWindowFullScreen(windowHandle, fullScreen);

  currentWidth = width;
  currentHeight = height;
  setWindowClientSize(windowHandle, width, height);

  params = D3DPRESENT_PARAMETERS{};
  params.backBufferWidth = static_cast<UINT>(currentWidth);
  params.backBufferHeight = static_cast<UINT>(currentHeight);
  params.backBufferFormat = displayFormat;
  params.backBufferCount = 1;
  params.multiSampleType = 0;
  params.swapEffect = D3DSWAPEFFECT_DISCARD;
  params.deviceWindow = windowHandle;
  params.windowed = true;
  params.enableAutoDepthStencil = true;
  params.autoDepthStencilFormat = D3DFMT_D16;
  // Stretch is off here, so width and height already hold the full-screen size and the real change
  // is windowed = false. With stretch on, full screen stays a windowed device at desktop size, for
  // example 1920x1080 instead of 800x600.
  if (fullScreen && !stretch) {
    params.backBufferWidth = static_cast<UINT>(fullWidth);
    params.backBufferHeight = static_cast<UINT>(fullHeight);
    params.windowed = false;
  }

  if (d3dDevice) {
    // A failed reset shows up in the frame loop's cooperative-level test.
    d3dDevice->reset(params);
  } else {
    D3DCAPS caps;
    HRESULT hr = direct3D->getDeviceCaps(caps);
    if (failed(hr)) throw KestruneException("Viewport", 313, "GetDeviceCaps err, adapter has no HAL-support", hr);
    const DWORD behaviour = (caps.devCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                            : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    hr = direct3D->createDevice(windowHandle, behaviour, params, d3dDevice);
    // A success code without a device counts as failure too. Dropping the pointer makes a later
    // open() create a device again instead of resetting one.
    if (failed(hr) || !d3dDevice) {
      d3dDevice.reset();
      throw KestruneException("Viewport", 333, "create device failed", hr);
    }
  }
  setBackBufferSize(windowHandle, static_cast<int>(params.backBufferWidth), static_cast<int>(params.backBufferHeight));
  showWindow(windowHandle, true);
  confineCursor(windowHandle, fullScreen);
}

// The settings go in before open(), which reads them, and stretch is turned off while that is
// still allowed. If open() throws, the unique_ptr destroys the half-opened viewport. The handler
// is held as a plain pointer and must outlive the viewport.
std::unique_ptr<Viewport> Viewport::openForGame(WindowProcHandler& handler, bool fullScreen, int width, int height,
                                                platform::HWND parent, std::unique_ptr<platform::Direct3D> direct3D) {
  auto viewport = std::make_unique<Viewport>(std::move(direct3D));
  viewport->setHandler(&handler);
  viewport->setFullScreen(fullScreen);
  viewport->setFullScreenSize(800, 600);
  viewport->setWindowedSize(width, height);
  viewport->disableStretch();
  viewport->setParent(parent);
  viewport->open();
  return viewport;
}

// Belongs after open(), which supplies the device and the current size; without a device it does
// nothing.
void Viewport::applyGameState(ScreenFit& screenFit) {
  platform::Device* device = d3dDevice.get();
  if (device == nullptr) return;
  using namespace platform;
  device->setRenderState(D3DRS_LIGHTING, 0);
  device->setRenderState(D3DRS_ZENABLE, 1);
  device->setRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->setTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device->setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  device->setTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  device->setTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  screenFit.fit(currentWidth, currentHeight);
  screenFit.applyProjection(*device);
}

}  // namespace kestrune
