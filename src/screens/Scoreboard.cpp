#include "screens/Scoreboard.h"

#include <algorithm>
#include <string>

#include "text/I18n.h"
#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/Text.h"
#include "screens/GameProgress.h"
#include "screens/LevelArt.h"

namespace brinzel {

namespace {

constexpr int fadeTicks = 20;
constexpr int centreX = 368;
constexpr int valuesRight = 534;

void drawText(const kestrune::Text* font, const std::string& text, int x, int y, float alpha) {
  if (font == nullptr) return;
  kestrune::DrawParams p;
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  p.alpha = alpha;
  font->draw(text, p);
}

void drawCentred(const kestrune::Text* font, const std::string& text, int y, float alpha) {
  if (font == nullptr) return;
  // Half the text's width goes left of the centre: a width of 100 starts at 318.
  drawText(font, text, centreX - font->measure(text, 1.0f) / 2, y, alpha);
}

void drawRightAligned(const kestrune::Text* font, const std::string& text, int y, float alpha) {
  if (font == nullptr) return;
  drawText(font, text, valuesRight - font->measure(text, 1.0f), y, alpha);
}

}  // namespace

Scoreboard::Scoreboard(GameProgress* progress, LevelArt* art, int countdownLength)
    : countdownLength(countdownLength), art(art), progress(progress) {}

void Scoreboard::update() {
  const int c = tick;
  // With the default values the panel shows at tick 150, is opaque at 170, starts to fade at 320
  // and is done at 340.
  if (c == showTick) {
    started = true;
    fadeInEnd = c + fadeTicks;
    countdownEnd = -1;
  }
  if (skip || c == countdownEnd) {
    // Cleared before the fade-in check below, so the countdown cannot start again on this tick.
    fadeInEnd = -1;
    fadeOutEnd = c + fadeTicks;
    fadingOut = true;
    skip = false;
    countingDown = false;
  }
  if (c == fadeInEnd) {
    countingDown = true;
    countdownEnd = c + countdownLength;
  }
  if (c == fadeOutEnd) done = true;
  tick = c + 1;
}

void Scoreboard::showNow() {
  if (started || done) return;
  started = true;
  // tick is the number the next update() will handle, so the fade-in begins there.
  showTick = tick;
}

bool Scoreboard::requestSkip() {
  if (!countingDown || fadingOut) return false;
  skip = true;
  // Set at once rather than in update(), so a second request before the next tick is refused.
  fadingOut = true;
  return true;
}

float Scoreboard::opacity(float fraction) const {
  const float now = static_cast<float>(tick) + fraction;
  float a = 0.0f;
  // After the fade-in the clamped remainder is 0 and the panel stays opaque. A set fadeOutEnd
  // overrides this value.
  if (fadeInEnd != -1) a = 1.0f - std::max(0.0f, static_cast<float>(fadeInEnd) - now) / fadeTicks;
  if (fadeOutEnd != -1) a = std::max(0.0f, static_cast<float>(fadeOutEnd) - now) / fadeTicks;
  return std::clamp(a, 0.0f, 1.0f);
}

std::string Scoreboard::titleText() const {
  const kestrune::I18n& texts = kestrune::I18n::instance();
  // A won game counts its levels; the other two name one.
  if (progress->won) return texts.formatCount("game_complete", progress->level);
  // A game quit before its first level has no level to name.
  if (progress->ended && progress->level == 0) return texts.lookup("game_over_start");
  return texts.format(progress->ended ? "game_over" : "level_complete", {std::to_string(progress->level)});
}

std::string Scoreboard::bonusText(int defenseBonus) {
  // A bonus of 500 counts as 100%. Multiplying first keeps the integer division useful: 333 gives
  // 66%, rounded down.
  return std::to_string(defenseBonus) + " (" + std::to_string(defenseBonus * 100 / 500) + "%)";
}

int Scoreboard::secondsLeft() const {
  if (countdownEnd < 0) return -1;
  // Thirty ticks count as one second, rounded down, so 149 ticks left read as 4.
  return std::max(0, (countdownEnd - tick) / 30);
}

std::string Scoreboard::countdownText() const {
  const char* key = progress->ended ? "end_level_countdown" : "next_level_countdown";
  return kestrune::I18n::instance().format(key, {std::to_string(std::max(0, secondsLeft()))});
}

void Scoreboard::render(float fraction) const {
  const float a = opacity(fraction);
  if (a <= 0.0f || art == nullptr) return;
  if (art->scoreboard != nullptr) {
    kestrune::DrawParams p;
    p.x = 116.0f;
    p.y = 50.0f;
    p.alpha = a;
    art->scoreboard->draw(p);
  }
  // Without all three fonts only the panel picture is drawn. Past this point progress is read and
  // must not be null.
  if (art->largeFont == nullptr || art->mediumFont == nullptr || art->smallFont == nullptr) return;
  const kestrune::I18n& texts = kestrune::I18n::instance();
  drawCentred(art->largeFont, titleText(), 178, a);
  const char* labels[] = {"best_chain", "defense_bonus", "current_score"};
  const std::string values[] = {std::to_string(progress->bestChain), bonusText(progress->defenseBonus),
                                std::to_string(progress->score)};
  for (int line = 0; line < 3; ++line) {
    const int y = 248 + 35 * line;
    drawText(art->mediumFont, texts.lookup(labels[line]), 204, y, a);
    drawRightAligned(art->mediumFont, values[line], y, a);
  }
  if (countdownEnd >= 0) drawCentred(art->smallFont, countdownText(), 388, a);
}

}  // namespace brinzel
