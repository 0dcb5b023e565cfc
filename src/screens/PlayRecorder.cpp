/*
 * Packs samples into one text that opens with "10," and closes with ",0=0", sending it when the
 * batch is full, flushed or closed.
 */
#include "screens/PlayRecorder.h"

#include "screens/IGame.h"

namespace brinzel {

PlayRecorder::PlayRecorder(kestrune::IGame* app) : app(app) {}

void PlayRecorder::addSample(int x, int y, bool left, bool right, int points) {
  if (closed) return;
  batch << (count <= 0 ? "10," : "/");
  // Position is sent as previous minus new, so moving from x 100 to 103 writes -3. Buttons add up:
  // 1 left, 2 right, 3 both. The first sample is measured from (0, 0).
  batch << lastX - x << '/' << lastY - y << '/' << (right ? 2 : 0) + (left ? 1 : 0) << '/' << points;
  count += 1;
  lastX = x;
  lastY = y;
  if (count >= batchSize) flush();
}

void PlayRecorder::flush() {
  if (count == 0) return;
  batch << ",0=0";
  const std::string text = batch.str();
  count = 0;
  batch.str({});
  batch.clear();
  // The differences carry on into the next batch: lastX and lastY stay.
  if (app) app->sendHostEvent(eventName, text);
}

void PlayRecorder::close() {
  if (closed) return;
  flush();
  closed = true;
}

std::string PlayRecorder::quitText(int tickCount, int level, int score) {
  return "1979," + std::to_string(tickCount) + "," + std::to_string(level) + ",0=" + std::to_string(score);
}

std::string PlayRecorder::gameEndText(bool soundOn) { return std::string("1984,") + (soundOn ? "1" : "0") + ",0=0"; }

std::string PlayRecorder::preparationText(int milliseconds) {
  return "1,1.16," + std::to_string(milliseconds) + ",0=0";
}

}  // namespace brinzel
