/*
 * Builds in-memory PNG pictures and parcels for the render tests and puts a device into known draw
 * states. Pictures and parcels both take a detour over disk: a numbered file is written under one
 * temp directory, read back with fileBytes and removed.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/PngWriter.h"
#include "support/RecordingDevice.h"
#include "resources/Parcel.h"
#include "support/ZipWriter.h"

namespace rendertest {

using Pixel = std::function<std::uint32_t(int x, int y)>;

// The static local creates the directory once, on the first call. The process id in its name keeps
// test programs that run side by side out of each other's files.
inline std::string tempDir() {
  static const std::string dir = [] {
    auto path = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return dir;
}

// A path that cannot be opened gives an empty vector, not an exception.
inline std::vector<unsigned char> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG picture (with alpha) whose pixels come from fn.
inline std::vector<unsigned char> png(int w, int h, const Pixel& fn) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y * w + x)] = fn(x, y);
  static int serial = 0;
  const std::string path = tempDir() + "/p" + std::to_string(++serial) + ".png";
  // The pixels are packed without row padding, so a row takes w * 4 bytes, 40 for a picture 10
  // wide.
  platform::writePng(path, px.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), w * 4, true);
  auto bytes = fileBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

inline std::vector<unsigned char> solidPng(int w, int h, std::uint32_t argb = 0xFF336699u) {
  return png(w, h, [argb](int, int) { return argb; });
}

// A parcel holding the given entries.
inline kestrune::Parcel parcel(const std::map<std::string, std::vector<unsigned char>>& entries) {
  static int serial = 0;
  const std::string path = tempDir() + "/parcel" + std::to_string(++serial) + ".zip";
  testsupport::writeZip(path, entries);
  auto data = fileBytes(path);
  std::filesystem::remove(path);
  return kestrune::Parcel::fromMemory(data.data(), data.size());
}

// The states the frame owner sets after creating or resetting the device;
// the draw buffer's cache starts from them.
inline void applyDefaults(platform::Device& d) {
  using namespace platform;
  d.setRenderState(D3DRS_LIGHTING, 0);
  d.setRenderState(D3DRS_ZENABLE, 1);
  d.setRenderState(D3DRS_ALPHABLENDENABLE, 1);
  // With this pair a pixel of alpha 0xFF replaces what is on the target and one of alpha 0 leaves
  // it as it was.
  d.setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d.setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d.setTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d.setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  d.setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  // Clamping repeats the edge texel for coordinates outside 0 to 1, where wrapping would bring in
  // the opposite edge.
  d.setTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  d.setTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
}

inline std::vector<unsigned char> fontFile(const std::string& path) { return fileBytes(path); }

}  // namespace rendertest
