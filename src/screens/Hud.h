#pragma once

#include <array>
#include <string>
#include <vector>

namespace kestrune {
class FrameSet;
class Text;
}  // namespace kestrune

namespace brinzel {

struct GameProgress;
class LevelArt;

// The dive computer in the play field's top-left corner: score, game clock,
// low-time alarm and one small submarine per spare life.
class Hud {
public:
  struct Icon {
    int x, y, frame;
  };
  static constexpr int lowTime = 300;  // ticks left below which the alarm blinks

  // Missing pictures or fonts in art are skipped when drawing.
  Hud(const GameProgress* progress, const LevelArt* art, int score, int lives);

  void render(int tickNumber) const;

  // "%05d" of the score.
  static std::string scoreText(int score);
  // " m:ss" of a tick count.
  static std::string clockText(int ticks);
  // The alarm's frame at tick t, or -1 while it stays hidden.
  int alarmFrame(int t) const;
  // Where and with which frame each spare life's icon is drawn at tick t.
  std::vector<Icon> lifeIcons(int t) const;

  int x = 0;
  int y = 0;
  int score;
  int lives;

private:
  static const std::array<int, 36> lifeSequence;

  const GameProgress* progress;
  const kestrune::FrameSet* submarine = nullptr;
  const kestrune::FrameSet* panel = nullptr;
  const kestrune::FrameSet* alarm = nullptr;
  const kestrune::Text* scoreFont = nullptr;
  const kestrune::Text* timeFont = nullptr;
};

}  // namespace brinzel
