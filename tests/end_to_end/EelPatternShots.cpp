// The colour-blind mode, seen as the players it is for would see it: the
// eels of every palette colour drawn on the real device with the real game
// pack, plain and with their patterns, and each frame passed through a
// simulated deuteranopia and protanopia (the severity-1.0 matrices of
// Machado, Oliveira and Fernandes 2009, applied in linear RGB). Every pair
// of colours must stay told apart in pattern mode, in the head, a middle
// segment and the tail; the plain eels show what the mode is for. Writes the
// frames to the screenshot set and prints the figures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "text/I18n.h"
#include "common/KestruneException.h"
#include "system/WindowProcHandler.h"
#include "gameplay/BubbleField.h"
#include "gameplay/Eel.h"
#include "gameplay/EelManager.h"
#include "gameplay/EelSegment.h"
#include "gameplay/LevelObjects.h"
#include "gameplay/SpriteDrawer.h"
#include "gameplay/draw/DeviceEelRenderer.h"
#include "kestrune/platform/Device.h"
#include "kestrune/platform/FrameCapture.h"
#include "kestrune/platform/Picture.h"
#include "render/Graphics2D.h"
#include "render/ScreenFit.h"
#include "render/Viewport.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"
#include "support/FakeGame.h"

namespace {

using namespace kestrune;
using brinzel::Eel;

struct Ignore : WindowProcHandler {
  platform::LRESULT handleMessage(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) override {
    return 0;
  }
};

const char* const colourNames[5] = {"red", "yellow", "blue", "green", "magenta"};
constexpr std::uint32_t water = 0xFF143C50u;  // a level's water, about
constexpr int segments = 5;
constexpr int headColumn = 12;

// ---- colour vision ------------------------------------------------------------

using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char* name;
  Matrix m;
};
constexpr Vision visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
};

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

struct Lab {
  double l = 0, a = 0, b = 0;
};

// sRGB bytes -> the vision's linear RGB -> CIELAB (D65).
Lab seen(const Vision& v, int r8, int g8, int b8) {
  const double rgb[3] = {linear(r8 / 255.0), linear(g8 / 255.0), linear(b8 / 255.0)};
  double s[3];
  for (int i = 0; i < 3; ++i) s[i] = std::clamp(v.m[i][0] * rgb[0] + v.m[i][1] * rgb[1] + v.m[i][2] * rgb[2], 0.0, 1.0);
  const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
  const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// ---- frames -----------------------------------------------------------------------

struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // B, G, R, A
  void at(int x, int y, int& r, int& g, int& b) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    b = p[0];
    g = p[1];
    r = p[2];
  }
};

bool readFrame(const std::string& path, Frame& frame) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = platform::decodePicture(bytes.data(), bytes.size(), platform::D3DFMT_A8R8G8B8);
  if (!picture.ok) return false;
  frame.width = static_cast<int>(picture.width);
  frame.height = static_cast<int>(picture.height);
  frame.pixels = std::move(picture.pixels);
  return true;
}

// A segment's box on the screen: from its cell's centre back to the next.
struct Box {
  int x0, y0;
  static constexpr int w = 32, h = 42;
};
Box boxOf(int segment, int row) { return {(headColumn - segment) * 32 + 16 - 32, row * 32 + 16 - 21}; }

// A segment as seen: its pixels' lightness and colour where the eel covers.
struct Crop {
  std::vector<Lab> lab;
  std::vector<bool> body;
};

Crop crop(const Frame& f, const Box& box, const Vision& v) {
  Crop c;
  int wr = 0, wg = 0, wb = 0;
  for (int y = 0; y < Box::h; ++y)
    for (int x = 0; x < Box::w; ++x) {
      int r, g, b;
      f.at(box.x0 + x, box.y0 + y, r, g, b);
      c.lab.push_back(seen(v, r, g, b));
      wr = (water >> 16) & 0xff;
      wg = (water >> 8) & 0xff;
      wb = water & 0xff;
      c.body.push_back(std::abs(r - wr) + std::abs(g - wg) + std::abs(b - wb) > 24);
    }
  return c;
}

// Two segments told apart: by their mean colour (CIELAB distance), or by
// the structure of their pixels: the root mean square difference of each
// one's lightness about its own mean, over the body both cover. The second
// is what a pattern adds; a plain eel's segments differ in it only by how
// their colour scales the same shading.
struct Difference {
  double colour = 0;
  double structure = 0;
};

Difference compare(const Crop& a, const Crop& b) {
  Lab ma, mb;
  double la = 0, lb = 0;
  int n = 0;
  for (std::size_t i = 0; i < a.lab.size(); ++i) {
    if (!a.body[i] || !b.body[i]) continue;
    ma.l += a.lab[i].l, ma.a += a.lab[i].a, ma.b += a.lab[i].b;
    mb.l += b.lab[i].l, mb.a += b.lab[i].a, mb.b += b.lab[i].b;
    ++n;
  }
  if (n == 0) return {};
  for (Lab* m : {&ma, &mb}) m->l /= n, m->a /= n, m->b /= n;
  la = ma.l;
  lb = mb.l;
  double sum = 0;
  for (std::size_t i = 0; i < a.lab.size(); ++i) {
    if (!a.body[i] || !b.body[i]) continue;
    const double d = (a.lab[i].l - la) - (b.lab[i].l - lb);
    sum += d * d;
  }
  Difference d;
  d.colour = std::sqrt((ma.l - mb.l) * (ma.l - mb.l) + (ma.a - mb.a) * (ma.a - mb.a) + (ma.b - mb.b) * (ma.b - mb.b));
  d.structure = std::sqrt(sum / n);
  return d;
}

// Apart at a glance: a colour difference of 20 (the distance between, say,
// a mid green and a mid olive) or a structure difference of 10 lightness
// units, about what a dark mark over a quarter of a segment makes.
constexpr double colourApart = 20.0;
constexpr double structureApart = 10.0;

// ---- drawing ------------------------------------------------------------------------

struct NoSprites : brinzel::SpriteDrawer {
  void draw(const kestrune::FrameSet*, const brinzel::Sprite&) override {}
};

class PatternGame : public testsupport::FakeGame {
public:
  bool eelPatterns() override { return patterns; }
  bool patterns = false;
};

int run(const std::string& site, const std::string& out) {
  std::ifstream xmlFile(site + "/xml/brinzel_en.xml");
  const std::string xml((std::istreambuf_iterator<char>(xmlFile)), std::istreambuf_iterator<char>());
  I18n::initialise(xml);
  Ignore handler;
  std::unique_ptr<Viewport> view = Viewport::openForGame(handler, false, 800, 600, nullptr, platform::createDirect3D());
  platform::Device* device = view->device();
  if (device == nullptr) {
    std::fprintf(stderr, "eel patterns: no device here, skipped\n");
    return 0;
  }
  // One logical unit a pixel, so that every eel's boxes are the same pixels.
  ScreenFit fit(800, 600);
  view->applyGameState(fit);
  auto graphics = std::make_unique<Graphics2D>(*device);
  PatternGame game;
  game.parcelMap["main"] = std::make_unique<Parcel>(site + "/games/brinzel/brinzel_game.zip");
  graphics->setParcel(game.parcelMap["main"].get());
  game.art.load(*graphics);
  const brinzel::GameplayArt pictures = game.art.gameplayArt();

  brinzel::LevelObjects::Layout layout;
  layout.stepInterval = 1;
  brinzel::LevelObjects level(layout, {nullptr, &pictures, nullptr}, nullptr);
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 23; ++c) level.field()->clear(c, r);
  level.eels()->setMeshRenderer(std::make_unique<brinzel::DeviceEelRenderer>(
      graphics->renderDevice(), *graphics, pictures.eel, [&game] { return game.patterns; }));
  // Five eels crawling right, one row of each colour, all segments of it.
  std::array<Eel*, 5> eels{};
  for (int c = 0; c < 5; ++c)
    eels[static_cast<std::size_t>(c)] = level.eels()->adopt(std::make_unique<Eel>(
        level.eels(), headColumn - segments - 2, 2 + 3 * c, brinzel::EelDirection::Right, 1, segments, 7 + c));
  for (int t = 0; t < segments + 2; ++t) {
    level.eels()->checkHits();
    level.eels()->update();
  }
  for (int c = 0; c < 5; ++c)
    for (const auto& s : eels[static_cast<std::size_t>(c)]->segments()) s->colour = Eel::palette[c];
  auto rowOf = [&](int c) { return eels[static_cast<std::size_t>(c)]->segments()[0]->row; };
  for (int c = 0; c < 5; ++c) {
    if (eels[static_cast<std::size_t>(c)]->segments()[0]->col != headColumn) {
      std::fprintf(stderr, "eel patterns: eel %d did not come where it should (%d, %d)\n", c,
                   eels[static_cast<std::size_t>(c)]->segments()[0]->col,
                   eels[static_cast<std::size_t>(c)]->segments()[0]->row);
      return 1;
    }
  }
  // Drawn on their cells: the step still to go is none.
  const Eel& first = *eels[0];
  const float fraction = static_cast<float>(first.nextStep() - level.eels()->ticks());

  auto shoot = [&](const std::string& name) {
    const std::string path = out + "/" + name;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1 && !platform::requestFrameCapture(*device, path)) return false;
      if (device->beginScene() >= 0) {
        device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, water, 1.0f, 0);
        NoSprites none;
        level.eels()->render(none, fraction);
        graphics->flush();
        device->endScene();
      }
      device->present();
    }
    return true;
  };

  int failures = 0;
  Frame frames[2];
  for (int mode = 0; mode < 2; ++mode) {
    game.patterns = mode == 1;
    const std::string name = mode == 1 ? "eel_colours_patterns.png" : "eel_colours_plain.png";
    if (!shoot(name) || !readFrame(out + "/" + name, frames[mode])) {
      std::fprintf(stderr, "eel patterns: the device took no capture\n");
      return 1;
    }
  }
  // One picture of each colour's segments, large enough to look at.
  for (int c = 0; c < 5; ++c) {
    const Frame& f = frames[1];
    const int y0 = rowOf(c) * 32 + 16 - 24;
    const int x0 = (headColumn - segments) * 32;
    const int w = (segments + 1) * 32 + 8, h = 48, zoom = 4;
    std::vector<std::uint32_t> big(static_cast<std::size_t>(w * zoom * h * zoom));
    for (int y = 0; y < h * zoom; ++y)
      for (int x = 0; x < w * zoom; ++x) {
        int r, g, b;
        f.at(x0 + x / zoom, y0 + y / zoom, r, g, b);
        big[static_cast<std::size_t>(y * w * zoom + x)] = 0xFF000000u | static_cast<std::uint32_t>(r << 16) |
                                                          static_cast<std::uint32_t>(g << 8) |
                                                          static_cast<std::uint32_t>(b);
      }
    platform::writePng(out + "/eel_pattern_" + colourNames[c] + ".png", big.data(), static_cast<unsigned>(w * zoom),
                       static_cast<unsigned>(h * zoom), w * zoom * 4, false);
  }

  const struct {
    const char* name;
    int segment;
  } roles[] = {{"head", 0}, {"middle", 2}, {"tail", segments - 1}};
  for (const Vision& v : visions) {
    const bool colourBlind = &v != &visions[0];
    for (int mode = 0; mode < 2; ++mode) {
      double leastStructure = 1e9;
      double leastColour = 1e9;
      int confused = 0;
      for (const auto& role : roles) {
        Crop crops[5];
        for (int c = 0; c < 5; ++c) crops[c] = crop(frames[mode], boxOf(role.segment, rowOf(c)), v);
        for (int a = 0; a < 5; ++a)
          for (int b = a + 1; b < 5; ++b) {
            const Difference d = compare(crops[a], crops[b]);
            leastStructure = std::min(leastStructure, d.structure);
            leastColour = std::min(leastColour, d.colour);
            const bool apart = d.colour >= colourApart || d.structure >= structureApart;
            if (!apart) ++confused;
            if (!apart || std::getenv("BRINZEL_PRINT_PAIRS") != nullptr)
              std::printf("  %s %s %s: %s / %s colour %.1f structure %.1f%s\n", v.name,
                          mode == 1 ? "patterns" : "plain", role.name, colourNames[a], colourNames[b], d.colour,
                          d.structure, apart ? "" : "  confused");
            // With patterns every pair is apart by its pattern alone.
            if (mode == 1 && d.structure < structureApart) ++failures;
          }
      }
      std::printf(
          "eel patterns: %-12s %-8s least colour difference %.1f, least structure difference %.1f, %d of 30 "
          "pairs confused\n",
          v.name, mode == 1 ? "patterns" : "plain", leastColour, leastStructure, confused);
      // The plain eels are what the mode is for: a simulated colour-blind
      // player confuses some of their colours (else this measure sees nothing).
      if (mode == 0 && colourBlind && confused == 0) {
        std::fprintf(stderr, "eel patterns: no plain pair is confused under %s: the measure is blind\n", v.name);
        ++failures;
      }
    }
  }
  level.eels()->setMeshRenderer(nullptr);
  graphics.reset();
  view.reset();
  I18n::destroy();
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: eel_pattern_shots SITE_DIR OUT_DIR\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("KESTRUNE_NONINTERACTIVE", "1", 0);
  try {
    return run(argv[1], argv[2]);
  } catch (const KestruneException& e) {
    std::fprintf(stderr, "eel patterns: %s\n", e.message().c_str());
    return 1;
  }
}
