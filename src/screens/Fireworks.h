#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/IFloat.h"
#include "render/DrawParams.h"

namespace kestrune {
class MillisecondClock;
}

namespace brinzel {

class LevelArt;

// Rockets over the good end picture. Motion follows a millisecond clock, not
// the ticks, so a long frame makes them jump; rand() picks every value.
class Fireworks {
public:
  struct Spark {
    float birth = 0.0f;
    float death = 0.0f;
    float x0 = 0.0f, y0 = 0.0f;
    float speed = 0.0f;
    float angle = 0.0f, cosine = 1.0f, sine = 0.0f;
    kestrune::IFloat x, y;
    bool first = true;
  };
  struct Star {
    float birth = 0.0f;
    float red = 1.0f, blue = 1.0f, green = 1.0f;
    bool fading = false;
    kestrune::IFloat opacity;
    float x0 = 0.0f, y0 = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    kestrune::IFloat x, y;
    bool first = true;
    float life = 4.0f;  // in units of 300 ms
  };
  struct Rocket {
    bool burst = false;
    bool justBurst = false;
    bool first = true;
    float burstHeight = 0.0f;
    float speed = 0.0f, angle = 0.0f, x0 = 0.0f, y0 = 0.0f;
    float birth = 0.0f;
    float nextSpark = 0.0f;
    float prevY = 0.0f;
    double start = 0.0;  // the clock's reading at creation
    float currentX = 0.0f, currentY = 0.0f;
    float previousX = 0.0f, previousY = 0.0f;
    kestrune::IFloat x, y;
    std::vector<std::unique_ptr<Star>> stars;
    std::vector<std::unique_ptr<Spark>> sparks;
  };
  using Draw = std::function<void(const kestrune::DrawParams&)>;

  // Launch speed, burst height and star speed: each a base and a spread a
  // rand() draw adds. They keep the flight's top, the burst and its bright
  // ring inside the 736 x 584 picture.
  static constexpr int launchSpeed = 52, launchSpeedSpread = 21;
  static constexpr float burstBase = 125.0f, burstSpread = 100.0f;
  static constexpr float starSpeed = 12.0f, starSpeedSpread = 23.0f;

  // clock: read in milliseconds; null uses the system's own.
  explicit Fireworks(LevelArt* art, kestrune::MillisecondClock* clock = nullptr);
  ~Fireworks();
  Fireworks(const Fireworks&) = delete;
  Fireworks& operator=(const Fireworks&) = delete;

  // Two rockets.
  void launch();
  // Moves everything and drops the rockets whose last star has died.
  void update();
  // With "firework_particle.jpg": frame 0 for heads, 1 for sparks and stars.
  void render() const;
  // The same frames through draw (tests).
  void render(const Draw& draw) const;

  const std::vector<std::unique_ptr<Rocket>>& rockets() const { return flying; }

private:
  void addRocket();
  void updateRocket(Rocket& rocket);

  LevelArt* art;
  std::unique_ptr<kestrune::MillisecondClock> ownClock;
  kestrune::MillisecondClock* clock;
  std::vector<std::unique_ptr<Rocket>> flying;
};

}  // namespace brinzel
