/*
 * Creates shots, moves them and settles what they strike. update() first drops the shots marked
 * dead and then moves the rest; checkCells() and hitTest() test the resulting positions against
 * bubble cells and eel segments. What a hit means is left to each shot's hitsCells(),
 * killsSegment() and onTouch(), while sounds and effects are optional and skipped when null.
 */
#include "gameplay/ShotManager.h"

#include <cstdlib>

#include "gameplay/BubbleField.h"
#include "gameplay/EelSegment.h"
#include "gameplay/EffectSink.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/HeavyTorpedoShot.h"
#include "gameplay/SharkShot.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/VisualRandom.h"
#include "gameplay/SpikeShot.h"

namespace brinzel {

ShotManager::ShotManager(EffectSink* effects_, BubbleField* field_, SoundPlayer* sounds_, const GameplayArt* art)
    : effects(effects_), field(field_), sounds(sounds_) {
  if (art) {
    spikePicture = art->spikeShot;
    heavyPicture = art->heavyTorpedo;
    sharkPicture = art->sharkShot;
    torpedoPicture = art->torpedo;
  }
}

ShotManager::~ShotManager() = default;

// An unknown weapon name returns before the sound and the list are touched. The homing and spike
// shots receive eels as it is at this moment, so setEels() has to come before they are fired.
void ShotManager::fire(int x, int y, const std::string& weapon) {
  std::unique_ptr<Shot> shot;
  const char* sound = nullptr;
  float volume = 1.0f;
  if (weapon == "normal") {
    shot = std::make_unique<Shot>(x, y, torpedoPicture);
    sound = "shot";
    volume = 0.6f;
  } else if (weapon == "heavy") {
    shot = std::make_unique<HeavyTorpedoShot>(x, y, heavyPicture);
    sound = "heavy_shot";
  } else if (weapon == "shark_shot") {
    shot = std::make_unique<SharkShot>(x, y, sharkPicture, eels, effects);
    sound = "shark_attack";
  } else if (weapon == "spike_shot") {
    shot = std::make_unique<SpikeShot>(x, y, spikePicture, eels, effects);
    sound = "shot";
    volume = 0.6f;
  } else {
    return;
  }
  if (sounds) sounds->play(sound, volume, 1.0f);
  shots.push_back(std::move(shot));
}

void ShotManager::update(int tick, int interval) {
  shots.remove_if([](const std::unique_ptr<Shot>& s) { return s->dead; });
  if (interval < 1) interval = 1;
  // The position within the interval as a 16-bit fraction: tick 3 of 4 gives 49152. The clamp
  // above keeps an interval of 0 from dividing by zero.
  const int phase = (tick % interval) * 65536 / interval;
  for (auto& s : shots) {
    s->update(tick, phase);
    if (effects) effects->trail(static_cast<float>(s->x), static_cast<float>(s->y), s->angle);
  }
}

void ShotManager::hitEffects(const Shot& shot) {
  if (sounds) sounds->play("hit_eel" + std::to_string(std::rand() % 3), 1.0f, 1.0f);
  if (effects) effects->explosion(static_cast<float>(shot.x), static_cast<float>(shot.y), 8, 0.33f);
}

// True tells the caller that this segment is destroyed. Only the first overlapping shot in the
// list decides, even if its answer is false.
bool ShotManager::hitTest(const kestrune::Rectangle2D& bounds, EelSegment* segment) {
  for (auto it = shots.begin(); it != shots.end(); ++it) {
    Shot& s = **it;
    // The arguments run top, left, bottom, right: a box 14 pixels wide that reaches 5 above and 15
    // below the shot.
    kestrune::Rectangle2D box(s.y - 5, s.x - 7, s.y + 15, s.x + 7);
    if (!box.overlaps(bounds)) continue;
    if (s.killsSegment()) {
      // The effects read the shot's position, so they come before erase() destroys it. Returning
      // straight afterwards also means the erased iterator is not advanced.
      hitEffects(s);
      if (s.onTouch(segment)) shots.erase(it);
      return true;
    }
    // Shots that do not kill by contact act inside onTouch(). A spike shot marks its victims there
    // and is used up; a homing shot returns false and flies on without effects.
    if (s.onTouch(segment)) {
      hitEffects(s);
      shots.erase(it);
    }
    return false;
  }
  return false;
}

void ShotManager::checkCells() {
  if (!field) return;
  for (auto& sp : shots) {
    Shot& s = *sp;
    if (!s.hitsCells()) continue;
    const int c = s.x / 32;
    const int r = s.y / 32;
    if (c < 0 || !field->inside(c, r)) continue;
    // Read before hit() is called, so that the effect matches what the cell held when it was
    // struck.
    const int value = field->cell(c, r);
    if (value == BubbleField::Empty || value == BubbleField::Blocked) continue;
    if (sounds) sounds->play("hit_bubble", 1.0f, 1.0f);
    if (effects) {
      effects->explosion(static_cast<float>(s.x), static_cast<float>(s.y), 1, 0.33f);
      if (value == BubbleField::Bones || value == BubbleField::DoubleBones) {
        const float bx = static_cast<float>(c * 32 + field->left);
        const float by = static_cast<float>(r * 32 + field->top);
        for (int i = 0; i < 2; ++i) {
          float vy = visualUnit() * 10.0f - 15.0f;
          float vx = visualUnit() * 10.0f - 5.0f;
          effects->bone(bx, by, vx, vy, std::rand() % 32);
        }
      } else {
        effects->bubbles(static_cast<float>(32 * c), static_cast<float>(32 * r), 16);
      }
    }
    // hit() takes the row first, whereas cell() and inside() take the column first.
    field->hit(r, c);
    // Marked rather than erased, because the loop is still walking the list; the next update()
    // removes it.
    if (s.onTouch(nullptr)) s.dead = true;
  }
}

void ShotManager::render(SpriteDrawer& drawer, float fraction) const {
  for (const auto& s : shots) s->render(drawer, fraction);
}

}  // namespace brinzel
