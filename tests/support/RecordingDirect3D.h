#pragma once

#include "kestrune/platform/Device.h"
#include "support/RecordingDevice.h"

namespace testsupport {

// A Direct3D object that makes recording devices: what a viewport or the
// game is drawn on in a test, with no GL behind it.
class RecordingDirect3D : public platform::Direct3D {
public:
  platform::HRESULT getAdapterDisplayMode(platform::D3DDISPLAYMODE& out) override;
  platform::HRESULT getDeviceCaps(platform::D3DCAPS& out) override;
  platform::HRESULT createDevice(platform::HWND window, platform::DWORD behaviour,
                                 platform::D3DPRESENT_PARAMETERS& params,
                                 std::unique_ptr<platform::Device>& out) override;

  platform::HRESULT modeResult = platform::D3D_OK;  // what the display mode query answers
  int created = 0;
  platform::D3DPRESENT_PARAMETERS createdWith;
  // Where the newest device is written (the device belongs to its viewport).
  platform::RecordingDevice** last = nullptr;
};

}  // namespace testsupport
