/*
 * Draws the dive computer panel and, on top of it, the score, clock, alarm and spare lives. The
 * constructor copies the picture and font pointers once, so the art must be loaded before. The
 * time is read from progress at each render, but score and lives are the Hud's own fields and must
 * be updated by its user.
 */
#include "screens/Hud.h"

#include <cstdio>

#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/Text.h"
#include "screens/GameProgress.h"
#include "screens/LevelArt.h"

namespace brinzel {

namespace {

constexpr int panelWidth = 133;
constexpr float inkRed = 0.22265625f, inkGreen = 0.2109375f, inkBlue = 0.14453125f;

void drawFrame(const kestrune::FrameSet* set, int frame, float x, float y, float scale) {
  if (!set) return;
  kestrune::DrawParams p;
  p.frame = frame;
  p.x = x;
  p.y = y;
  p.scaleX = p.scaleY = scale;
  set->draw(p);
}

void drawInk(const kestrune::Text* font, const std::string& text, int x, int y) {
  if (!font) return;
  kestrune::DrawParams p;
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  p.red = inkRed;
  p.green = inkGreen;
  p.blue = inkBlue;
  font->draw(text, p);
}

}  // namespace

// 0 up to 18 and back down to 1: the icons bob through their frames.
const std::array<int, 36> Hud::lifeSequence = [] {
  std::array<int, 36> s{};
  for (int i = 0; i < 36; ++i) s[static_cast<std::size_t>(i)] = i <= 18 ? i : 36 - i;
  return s;
}();

Hud::Hud(const GameProgress* progress, const LevelArt* art, int score, int lives)
    : score(score), lives(lives), progress(progress) {
  if (art) {
    submarine = art->submarineIcon;
    panel = art->diveComputer;
    alarm = art->diveAlarm;
    scoreFont = art->ledFont;
    timeFont = art->ledFontSmall;
  }
}

std::string Hud::scoreText(int score) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", score);
  return text;
}

std::string Hud::clockText(int ticks) {
  char text[32];
  // Runs at 30 ticks a second and rounds down: 2700 ticks give " 1:30", 299 give " 0:09".
  std::snprintf(text, sizeof text, " %d:%02d", ticks / 1800, (ticks / 30) % 60);
  return text;
}

int Hud::alarmFrame(int t) const {
  if (!progress || progress->timeLeft >= lowTime) return -1;
  // Frame 1 for half a second, then frame 0 for the next half.
  return t % 30 < 15 ? 1 : 0;
}

std::vector<Hud::Icon> Hud::lifeIcons(int t) const {
  std::vector<Icon> icons;
  for (int i = 0; i < lives; ++i) {
    // Each icon runs 4 ticks ahead of the one to its left. The second modulo keeps the index in
    // range for a negative t: t = -1 gives -1, then 35, which is frame 1.
    const int step = ((t + 4 * i) % 36 + 36) % 36;
    icons.push_back({x + 47 + 20 * i, y + 136, lifeSequence[static_cast<std::size_t>(step)]});
  }
  return icons;
}

void Hud::render(int tickNumber) const {
  drawFrame(panel, 0, static_cast<float>(x), static_cast<float>(y), 1.0f);
  if (scoreFont) {
    const std::string text = scoreText(score);
    // Centres the text on the panel: a width of 55 starts (133 - 55) / 2 = 39 pixels from x.
    drawInk(scoreFont, text, (panelWidth - scoreFont->measure(text, 1.0f)) / 2 + x, y + 69);
  }
  if (timeFont && progress) {
    const std::string text = clockText(progress->timeLeft);
    drawInk(timeFont, text, (panelWidth - timeFont->measure(text, 1.0f)) / 2 + x - 1, y + 46);
  }
  const int alarmAt = alarmFrame(tickNumber);
  if (alarmAt >= 0) drawFrame(alarm, alarmAt, static_cast<float>(x + 65), static_cast<float>(y + 84), 1.0f);
  // At half scale an icon is about 31 pixels wide but the spacing is 20, so each one overlaps its
  // left neighbour.
  for (const Icon& icon : lifeIcons(tickNumber))
    drawFrame(submarine, icon.frame, static_cast<float>(icon.x), static_cast<float>(icon.y), 0.5f);
}

}  // namespace brinzel
