#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gameplay/GameplayArt.h"

namespace kestrune {
class FrameSet;
class Graphics2D;
class Image;
class Text;
class Texture;
}  // namespace kestrune

namespace brinzel {

// Every picture and font the game uses after the title screen, created once
// from the game pack. Only the containers are ours: the drawables belong to
// Graphics2D's load groups. Five-entry lists are indexed by level - 1, except
// the islands, which are in map order (factory, temple, tropical, volcano,
// wreck).
class LevelArt {
public:
  // Load groups: the level art keeps groups 1 to 5 for the whole game;
  // group 6 (the instruction pictures) goes after the first level's fade-in.
  enum Group {
    GroupGameplay = 1,
    GroupLevel = 2,
    GroupEnd = 3,
    GroupFonts = 4,
    GroupMap = 5,
    GroupIntro = 6,
  };
  static constexpr int batchCount = 5;

  LevelArt() = default;
  LevelArt(const LevelArt&) = delete;
  LevelArt& operator=(const LevelArt&) = delete;

  // Creates everything from the graphics' current parcel, in five batches
  // of one loadQueued (each batch's atlas built before the next one loads).
  // afterBatch (if set) runs after each batch with its number 1 to 5. A
  // missing entry throws out of Graphics2D.
  void load(kestrune::Graphics2D& graphics, const std::function<void(int)>& afterBatch);
  void load(kestrune::Graphics2D& graphics);

  // The gameplay's view of these pictures.
  GameplayArt gameplayArt() const;

  kestrune::Text* largeFont = nullptr;
  kestrune::Text* ledFont = nullptr;
  kestrune::Text* mediumFont = nullptr;
  kestrune::Text* ledFontSmall = nullptr;
  kestrune::Text* smallFont = nullptr;
  std::array<kestrune::Image*, 5> backgrounds{};
  kestrune::Texture* floatShadow = nullptr;
  std::array<kestrune::Texture*, 5> swayTextures{};
  kestrune::Image* introScreen = nullptr;
  kestrune::Image* endscreenBad = nullptr;
  kestrune::Image* endscreenGood = nullptr;
  kestrune::Image* introOverpiece = nullptr;
  kestrune::FrameSet* factorySmoke = nullptr;
  kestrune::FrameSet* fishJump = nullptr;
  kestrune::FrameSet* volcanoBlast = nullptr;
  kestrune::FrameSet* introButton = nullptr;
  kestrune::FrameSet* splash = nullptr;
  kestrune::FrameSet* mapStroke = nullptr;
  kestrune::FrameSet* mapCross = nullptr;
  kestrune::FrameSet* torpedoTrail = nullptr;
  std::array<kestrune::FrameSet*, 5> islands{};
  kestrune::FrameSet* diveComputer = nullptr;
  kestrune::FrameSet* diveAlarm = nullptr;
  kestrune::FrameSet* rings = nullptr;
  kestrune::FrameSet* fireworkLaunch = nullptr;
  kestrune::FrameSet* endPuff = nullptr;
  kestrune::FrameSet* fireworkParticle = nullptr;
  std::array<kestrune::FrameSet*, 5> levelSigns{};
  kestrune::FrameSet* scale = nullptr;
  kestrune::FrameSet* popFontSmall = nullptr;
  kestrune::FrameSet* popFont = nullptr;
  kestrune::FrameSet* submarineAnim = nullptr;
  kestrune::FrameSet* spikeExplosion = nullptr;
  kestrune::FrameSet* submarineIcon = nullptr;
  kestrune::FrameSet* bone = nullptr;
  kestrune::FrameSet* powerupSparkle = nullptr;
  kestrune::FrameSet* submarineSurface = nullptr;
  kestrune::FrameSet* bubble = nullptr;
  kestrune::FrameSet* sparkle = nullptr;
  kestrune::FrameSet* explosion = nullptr;
  kestrune::FrameSet* torpedo = nullptr;
  kestrune::FrameSet* scoreboard = nullptr;
  kestrune::FrameSet* heavyTorpedo = nullptr;
  kestrune::FrameSet* sharkShot = nullptr;
  kestrune::FrameSet* spikeShot = nullptr;
  kestrune::FrameSet* waterSkyGradient = nullptr;
  kestrune::FrameSet* smallButtons = nullptr;
  kestrune::FrameSet* timeUp = nullptr;
  // "heavy_torpedo", "slowdown", "spike_shot", "shark_shot".
  std::map<std::string, kestrune::FrameSet*> cursors;
  // "depthcharge", "vortex".
  std::map<std::string, kestrune::FrameSet*> pickups;
  // In load order: seashell_4, _3, _2, _1, _5.
  std::vector<kestrune::FrameSet*> seashells;
  // The eel ribbon's textures (moray_tex_*.jpg), created with batch 3.
  GameplayArt::EelTextures eelTextures;

private:
  // Queues the batch's loads and ends the batch.
  void queueBatch(kestrune::Graphics2D& graphics, int batch);
};

}  // namespace brinzel
