#pragma once

// Screens drawn for real: the generated game pack loaded into a fake
// application core's picture set on a recording device.

#include <filesystem>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "text/I18n.h"
#include "kestrune/platform/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/RenderFixture.h"
#include "resources/Parcel.h"

namespace brinzel::gametest {

inline const std::string gamePack = std::string(BRINZEL_SITE_DIR) + "/games/brinzel/brinzel_game.zip";

// Loads the game pack into game's level art and strings from textsXml;
// false (and nothing made) when the pack has not been built.
inline bool loadGamePack(platform::RecordingDevice& device, std::unique_ptr<kestrune::Graphics2D>& graphics,
                         FakeGame& game, const std::string& textsXml) {
  if (!std::filesystem::exists(gamePack)) return false;
  rendertest::applyDefaults(device);
  device.caps().maxTextureWidth = 2048;
  device.caps().maxTextureHeight = 2048;
  graphics = std::make_unique<kestrune::Graphics2D>(device);
  game.parcelMap["main"] = std::make_unique<kestrune::Parcel>(gamePack);
  graphics->setParcel(game.parcelMap["main"].get());
  game.art.load(*graphics);
  game.graphics2D = graphics.get();
  kestrune::I18n::initialise(textsXml);
  return true;
}

// The quads one drawing call leaves in the draw buffer.
template <class Draw>
int drawnQuads(kestrune::Graphics2D& graphics, Draw draw) {
  graphics.resetStatistics();
  draw();
  graphics.flush();
  return graphics.quadCount();
}

}  // namespace brinzel::gametest
