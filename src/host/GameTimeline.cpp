/*
 * Keeps the latest tick number and, for each name, the game times at which it was sighted. A
 * sighting takes the time of the tick current at that moment, so tick() must be fed before the
 * sightings that belong to it.
 */
#include "host/GameTimeline.h"

#include <algorithm>

namespace brinzel::host {

void GameTimeline::tick(int number) { current = std::max(current, number); }

void GameTimeline::sighted(const std::string& name) { seen[name].push_back(nowMs()); }

double GameTimeline::nowMs() const { return current * msPerTick; }

std::optional<double> GameTimeline::seenAt(const std::string& name, int occurrence) const {
  const auto it = seen.find(name);
  // Occurrences count from 1, so 0, negative numbers and ones not yet reached give no value.
  if (it == seen.end() || occurrence < 1 || static_cast<std::size_t>(occurrence) > it->second.size())
    return std::nullopt;
  return it->second[static_cast<std::size_t>(occurrence - 1)];
}

std::string GameTimeline::sceneName(kestrune::GameScene scene, int number) {
  using kestrune::GameScene;
  switch (scene) {
    case GameScene::title: return "title";
    case GameScene::titleButtons: return "titleButtons";
    case GameScene::instructions: return "page" + std::to_string(number);
    case GameScene::level: return "level" + std::to_string(number);
    case GameScene::intermission: return "intermission";
    case GameScene::gameOver: return "gameOver";
    case GameScene::downloadFailed: return "downloadFailed";
  }
  // Reached when the number cast to the enum matches no case, so even an unknown scene gets a
  // name.
  return "scene" + std::to_string(static_cast<unsigned>(scene));
}

}  // namespace brinzel::host
