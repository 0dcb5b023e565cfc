// The title and instruction screens over the shared fake core: what the
// screens ask of it is recorded, and they draw on a recording device.
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "text/I18n.h"
#include "kestrune/platform/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/RenderFixture.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"
#include "system/ClockSource.h"
#include "support/FakeGame.h"

namespace fronttest {

// A counter the test moves by hand, in milliseconds.
class ManualClock : public kestrune::ClockSource {
public:
  std::uint32_t tickCount() override { return static_cast<std::uint32_t>(ms); }
  bool performanceCounter(std::int64_t& counter) override {
    counter = ms;
    return true;
  }
  bool performanceFrequency(std::int64_t& frequency) override {
    frequency = 1000;
    return true;
  }
  std::int64_t ms = 1000000;
};

// The shared fake core as the title and instruction screens meet it: no
// level art yet, a Graphics2D on a recording device, and a clock that a load
// of the main resources moves on by loadMs.
class TitleGame : public testsupport::FakeGame {
public:
  TitleGame() : recorder(device) {
    rendertest::applyDefaults(device);
    shownArt = nullptr;
    graphics2D = &recorder;
    onLoad = [this] { clock.ms += loadMs; };
  }
  TitleGame(const TitleGame&) = delete;
  TitleGame& operator=(const TitleGame&) = delete;

  platform::RecordingDevice device;
  kestrune::Graphics2D recorder;
  ManualClock clock;
  std::int64_t loadMs = 0;  // how long loadMainResources takes
};

// The strings the screens look up, in the shape of the host's document.
class Strings {
public:
  Strings() {
    kestrune::I18n::initialise(R"(<gamedata randomseed="0" sfx="1">
      <text id="download_prepare">Preparing</text>
      <text id="downloading">Loading {0}%</text>
      <text id="download_ready">Ready</text>
      <text id="play_normal">Play</text>
      <text id="play_fullscreen">Full screen</text>
      <text id="instructions_1_time">Starts in {0} s</text>
    </gamedata>)");
  }
  ~Strings() { kestrune::I18n::destroy(); }
};

inline void writeZip(const std::string& path, const std::map<std::string, std::vector<unsigned char>>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);
}

inline const char* textFontFile() { return "/usr/share/fonts/X11/Type1/NimbusSans-Bold.pfb"; }

// A cache folder holding the smallest title and game packs the title screen
// accepts.
inline void writeTitlePacks(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const auto button = rendertest::solidPng(256, 58);
  writeZip(folder + "/brinzel_title.par", {{"intro_screen.jpg", rendertest::solidPng(64, 48)},
                                           {"button_normal.jpg", button},
                                           {"button_fullscreen.jpg", button},
                                           {"loading_bar.jpg", rendertest::solidPng(304, 28)},
                                           {"loading_pip.jpg", rendertest::solidPng(8, 16)},
                                           {"ERB_____.PFB", rendertest::fileBytes(textFontFile())}});
  writeZip(folder + "/brinzel_game.par", {{"bubble.jpg", rendertest::solidPng(40, 40)}});
}

}  // namespace fronttest
