// A device takes written pixels or vertices in at an unlock or an update: a
// failed one is a failed upload or draw, never a silent one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "support/RecordingDevice.h"
#include "render/DrawBuffer.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

using namespace kestrune;
using namespace platform;

namespace {

std::string failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const KestruneException& e) {
    return e.message();
  }
  return "no failure";
}

TEST(UnlockFailure, AFailedTextureUploadFailsTheBuildAndKeepsTheBitmapPending) {
  RecordingDevice device;
  TextureRepository repository(device);
  const std::vector<std::uint32_t> pixels(16 * 16, 0xFF00FF00u);
  repository.addBitmap(false, 16, pixels.data(), 16, 0, 0, 0, 0, false, 1);
  device.failNext("updateTextureRect", E_FAIL);
  EXPECT_NE(failure([&] { repository.build(); }).find("cannot lock texture"), std::string::npos);
  EXPECT_EQ(repository.pendingCount(), 1);
  repository.build();
  EXPECT_EQ(repository.pendingCount(), 0);
}

TEST(UnlockFailure, AFailedBufferUnlockIsReportedAndNothingIsDrawn) {
  RecordingDevice device;
  rendertest::applyDefaults(device);
  device.failNth("unlock", 1, E_OUTOFMEMORY);  // the index buffer's, while building
  EXPECT_NE(failure([&] { DrawBuffer broken(device); }).find("unlock index buffer failed"), std::string::npos);

  std::unique_ptr<Texture> texture;
  device.createTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture);
  DrawBuffer buffer(device);
  Quad q;
  q.texture = texture.get();
  buffer.addQuad(q);
  device.clearRecord();
  device.failNext("unlock", E_FAIL);
  EXPECT_NE(failure([&] { buffer.flush(); }).find("unlock vertex buffer failed"), std::string::npos);
  EXPECT_TRUE(device.draws().empty());  // the batch was not drawn from memory the device never took
}

}  // namespace
