/*
 * Answers adapter queries with preset values and gives the caller ownership of each new recording
 * device, leaving the test a count and the latest parameters.
 */
#include "support/RecordingDirect3D.h"

namespace testsupport {

platform::HRESULT RecordingDirect3D::getAdapterDisplayMode(platform::D3DDISPLAYMODE& out) {
  out.format = platform::D3DFMT_X8R8G8B8;
  return modeResult;
}

platform::HRESULT RecordingDirect3D::getDeviceCaps(platform::D3DCAPS& out) {
  out = platform::D3DCAPS{};
  return platform::D3D_OK;
}

platform::HRESULT RecordingDirect3D::createDevice(platform::HWND, platform::DWORD,
                                                  platform::D3DPRESENT_PARAMETERS& params,
                                                  std::unique_ptr<platform::Device>& out) {
  ++created;
  createdWith = params;
  auto device = std::make_unique<platform::RecordingDevice>();
  // Taken before the move empties device; the raw pointer is valid only while the new owner keeps
  // it.
  if (last != nullptr) *last = device.get();
  out = std::move(device);
  return platform::D3D_OK;
}

}  // namespace testsupport
