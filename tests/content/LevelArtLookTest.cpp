// How the level art holds up where the game layers it: the sway textures
// laid over the whole scene, the eel's ribbon textures where strips and
// the wrapping texture addressing meet, the level signs where they land and
// the instruction picture behind its texts.
#include "ContentTable.h"
#include "kestrune/platform/Picture.h"
#include "resources/Parcel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace brinzel::content;
namespace fs = std::filesystem;

namespace {

struct Rgba {
  int r, g, b, a;
};

// A picture from the game pack with its alpha companion, if it has one.
class Picture {
public:
  Picture(kestrune::Parcel& pack, const std::string& name) {
    auto bytes = pack.read(name);
    auto colour = platform::decodePicture(bytes.data(), bytes.size(), platform::D3DFMT_A8R8G8B8);
    EXPECT_TRUE(colour.ok) << name << ": " << colour.error;
    width = static_cast<int>(colour.width);
    height = static_cast<int>(colour.height);
    pixels = std::move(colour.pixels);
    if (pack.contains(alphaName(name))) {
      auto alphaBytes = pack.read(alphaName(name));
      auto a = platform::decodePicture(alphaBytes.data(), alphaBytes.size(), platform::D3DFMT_L8);
      EXPECT_TRUE(a.ok) << name << ": " << a.error;
      alpha = std::move(a.pixels);
    }
  }
  Rgba at(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    int a = alpha.empty() ? 255 : alpha[static_cast<size_t>(y) * width + x];
    return {p[2], p[1], p[0], a};
  }

  int width = 0, height = 0;

private:
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> alpha;
};

class LevelArt : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    game = std::make_unique<kestrune::Parcel>((fs::path(BRINZEL_SITE_DIR) / gamePack).string());
  }
  static void TearDownTestSuite() { game.reset(); }
  static std::unique_ptr<kestrune::Parcel> game;
};

std::unique_ptr<kestrune::Parcel> LevelArt::game;

struct Mean {
  double c[3] = {0, 0, 0};
};

Mean meanOf(const Picture& p, int x0, int y0, int x1, int y1) {
  Mean m;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgba v = p.at(x, y);
      m.c[0] += v.r;
      m.c[1] += v.g;
      m.c[2] += v.b;
    }
  for (double& c : m.c) c /= static_cast<double>(x1 - x0) * (y1 - y0);
  return m;
}

// Two copies of the sway texture cover the whole scene at 15 % each: its
// colour must be the level's own water, its light faint, or the scene
// turns pale under a white web.
TEST_F(LevelArt, SwayTexturesAreTheirLevelsWaterWithFaintLight) {
  for (const char* stem : {"background_01", "background_02", "background_03", "background_04", "background_05"}) {
    SCOPED_TRACE(stem);
    Picture backdrop(*game, std::string(stem) + ".jpg");
    Picture sway(*game, std::string(stem) + "_sway.jpg");
    // the game shows the backdrop enlarged by 1.25 about its centre
    Mean water =
        meanOf(backdrop, backdrop.width / 10, backdrop.height / 10, backdrop.width * 9 / 10, backdrop.height * 9 / 10);
    Mean layer = meanOf(sway, 0, 0, sway.width, sway.height);
    int brightest[3] = {0, 0, 0};
    for (int y = 0; y < sway.height; ++y)
      for (int x = 0; x < sway.width; ++x) {
        Rgba v = sway.at(x, y);
        brightest[0] = std::max(brightest[0], v.r);
        brightest[1] = std::max(brightest[1], v.g);
        brightest[2] = std::max(brightest[2], v.b);
      }
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(layer.c[c], water.c[c], 12.0) << "channel " << c;
      EXPECT_LE(brightest[c] - layer.c[c], 80.0) << "channel " << c;
    }
  }
}

// Alpha down one column of a texture.
std::vector<int> alphaColumn(const Picture& p, int x) {
  std::vector<int> a;
  for (int y = 0; y < p.height; ++y) a.push_back(p.at(x, y).a);
  return a;
}

int largestDifference(const std::vector<int>& a, const std::vector<int>& b) {
  int d = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

bool clear(const std::vector<int>& column) {
  return std::all_of(column.begin(), column.end(), [](int a) { return a < 8; });
}

// The game draws the ribbon with texture addressing that wraps along the
// body, so a texture's first and last columns meet at both of its ends,
// and strips of different textures join end to end.
TEST_F(LevelArt, EelTexturesJoinWithoutSeams) {
  Picture head(*game, "moray_tex_head.jpg"), middle(*game, "moray_tex_middle.jpg"), tail(*game, "moray_tex_tail.jpg"),
      headTail(*game, "moray_tex_headtail.jpg");
  const int last = middle.width - 1, eighth = middle.width / 8;

  // middles repeat: the last column runs on into the first, colour too
  EXPECT_LE(largestDifference(alphaColumn(middle, 0), alphaColumn(middle, last)), 8);
  int colour = 0;
  for (int y = 0; y < middle.height; ++y)
    if (middle.at(0, y).a > 200) {
      Rgba a = middle.at(0, y), b = middle.at(last, y);
      colour = std::max({colour, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(colour, 24);

  // the neck meets the body, and the tail takes over from the middle an
  // eighth into the last segment
  EXPECT_LE(largestDifference(alphaColumn(head, last), alphaColumn(middle, 0)), 8);
  EXPECT_LE(largestDifference(alphaColumn(tail, eighth), alphaColumn(middle, eighth)), 8);

  // the ends that wrap onto nothing stay clear, or a line shows there
  EXPECT_TRUE(clear(alphaColumn(head, 0)));
  EXPECT_TRUE(clear(alphaColumn(tail, 0)));
  EXPECT_TRUE(clear(alphaColumn(tail, last)));
  EXPECT_TRUE(clear(alphaColumn(headTail, 0)));
  EXPECT_TRUE(clear(alphaColumn(headTail, last)));
}

// The segment colour is multiplied into the base: its middle must be
// near-white so colours stay true, and its skin faint.
TEST_F(LevelArt, EelBaseIsNearWhiteWithAFaintSkin) {
  for (const char* name :
       {"moray_tex_head.jpg", "moray_tex_middle.jpg", "moray_tex_tail.jpg", "moray_tex_headtail.jpg"}) {
    SCOPED_TRACE(name);
    Picture base(*game, name);
    int brightest = 0;
    for (int x = 0; x < base.width; ++x) {
      Rgba v = base.at(x, base.height / 2);
      if (v.a > 200) brightest = std::max(brightest, std::min({v.r, v.g, v.b}));
    }
    EXPECT_GE(brightest, 225);
  }
  // along the middle of the body, between the folds at the joins, the
  // skin varies only a little
  Picture middle(*game, "moray_tex_middle.jpg");
  double sum = 0, squares = 0, n = 0;
  for (int x = middle.width / 5; x < middle.width * 4 / 5; ++x, ++n) {
    Rgba v = middle.at(x, middle.height / 2);
    double light = (v.r + v.g + v.b) / 3.0;
    sum += light;
    squares += light * light;
  }
  EXPECT_LE(std::sqrt(squares / n - (sum / n) * (sum / n)), 10.0);
}

// The intermission lands a sign with its pivot (170, 328) at y 310 and rocks
// it by up to 0.07 radians about that point, which lifts the far corners of
// its 337-pixel width by about 12 pixels: the rows above that stay empty, or
// the board is cut off at the top of the screen.
TEST_F(LevelArt, LevelSignsStayBelowTheTopOfTheScreenWhenLanded) {
  const int clear = 328 - 310 + 12;
  for (const char* name : {"cardboard_industrial.jpg", "cardboard_coralisland.jpg", "cardboard_ruins.jpg",
                           "cardboard_wreck.jpg", "cardboard_depths.jpg"}) {
    SCOPED_TRACE(name);
    Picture sign(*game, name);
    int topmost = sign.height;
    for (int y = 0; y < sign.height && topmost == sign.height; ++y)
      for (int x = 0; x < sign.width; ++x)
        if (sign.at(x, y).a > 16) {
          topmost = y;
          break;
        }
    EXPECT_GE(topmost, clear);
    EXPECT_LT(topmost, 80);  // and the board is still there
  }
}

// With the map at rest the results panel (drawn at 116, 50) stands over it:
// the islands of levels 1, 2, 3 and 5 show beside it, so no pixel of the
// panel covers one of theirs. The wreck of level 4 lies where the rows of
// results are; its place on the map is fixed.
TEST_F(LevelArt, TheResultsPanelLeavesTheMapsIslandsInView) {
  const Picture panel(*game, "scoreboard.jpg");
  struct Island {
    const char* name;
    int x, y, width, height, pivotX, pivotY;
  };
  const Island islands[] = {{"island_factory.jpg", 458, 391, 57, 57, 28, 28},
                            {"island_tropical.jpg", 601, 480, 57, 57, 28, 28},
                            {"island_temple.jpg", 697, 355, 60, 54, 30, 27},
                            {"island_volcano.jpg", 580, 390, 76, 62, 28, 28}};
  for (const Island& island : islands) {
    SCOPED_TRACE(island.name);
    const Picture sheet(*game, island.name);
    int shown = 0, covered = 0;
    for (int v = 0; v < island.height; ++v)
      for (int u = 0; u < island.width; ++u) {
        if (sheet.at(u, v).a <= 16) continue;
        ++shown;
        const int px = island.x - island.pivotX + u - 116, py = island.y - island.pivotY + v - 50;
        if (px >= 0 && py >= 0 && px < panel.width && py < panel.height && panel.at(px, py).a > 16) ++covered;
      }
    EXPECT_GT(shown, 200);
    EXPECT_EQ(covered, 0);
  }
}

// White labels go over the instruction picture from x 76 to 656 between
// y 210 and 470 (page 2's icons and labels, page 1's text column): the water
// there stays dark, and no bright prop stands behind a label.
TEST_F(LevelArt, InstructionTextsHaveDarkWaterBehindThem) {
  Picture picture(*game, "intro_screen.jpg");
  int bright = 0;
  double sum = 0;
  int count = 0;
  for (int y = 210; y < 470; ++y)
    for (int x = 76; x < 656; ++x) {
      Rgba v = picture.at(x, y);
      const double luma = 0.299 * v.r + 0.587 * v.g + 0.114 * v.b;
      sum += luma;
      ++count;
      bright += luma > 140;
    }
  EXPECT_LT(sum / count, 90.0);
  EXPECT_LT(bright, count / 200) << bright << " bright pixels";
}

}  // namespace
